// The runner's command line: hoofstorm-headless [--seed N] [--script FILE] [--dir DIR]
// [--data DIR] [--save-dir DIR] [--max-seconds S]
// [--record FILE | --replay FILE [--force]] [--video OUT [--video-size WxH] [--video-fps N]
// [--from TICK] [--to TICK]].
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/options.h"

// The date and time the game sees when no seed is given, so that plain runs repeat exactly.
constexpr uint32_t kDefaultSeed = 19940501;
constexpr uint64_t kDefaultMaxSeconds = 3600;

struct RunnerOptions {
    uint32_t seed = kDefaultSeed;
    bool seedGiven = false;
    std::string scriptPath;  // empty: no script, the program runs on its own
    std::string directory;   // empty: the current directory
    std::string dataFolder;  // --data: where images.dat is looked for first
    std::string saveFolder;  // --save-dir: where ZOVI.DAT is kept
    uint64_t maxSeconds = kDefaultMaxSeconds;
    std::string recordPath;  // --record FILE: write a replay of the whole run
    std::string replayPath;  // --replay FILE: play a recorded run instead of taking input
    bool force = false;      // --force: play a replay made with another images.dat
    std::string videoPath;   // --video OUT: the run as a video (.webm, .mp4, .gif or .y4m)
    int videoWidth = 0;      // --video-size WxH; 0: the format's own default
    int videoHeight = 0;
    uint32_t fromTick = 0;   // --from TICK: the video's first tick
    uint32_t toTick = UINT32_MAX;  // --to TICK: its last
    double videoFps = 0;     // --video-fps N: at most N frames a second; 0: one a tick
};

extern const char* const kRunnerUsage;

// Fills `options` from the arguments; `bad` with a message in `error` for an unknown option,
// a missing value, a value that is not a number in range, or options that do not go together.
OptionsRead parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options,
                               std::string& error);
// What --help prints.
std::string runnerHelp();
