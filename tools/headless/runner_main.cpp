// hoofstorm-headless: the whole program in virtual time, fed from a script or from a replay.
// Its standard output is the program's console text (plus the script's state lines, and with
// a replay a last state line at the end); its exit status is the program's, or 124 when the
// time limit comes first, 2 for a bad command line, script or replay, 3 when a replay and the
// game part ways.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/host/file_folders.h"
#include "platform/host/host_paths.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay.h"
#include "runner_options.h"
#include "script.h"
#include "script_driver.h"
#include "video/tick_video.h"

namespace {

constexpr const char* kProgram = "hoofstorm-headless";

// Paths given on the command line mean what they meant to the caller, whatever --dir says.
std::string fromCaller(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(pathFromUtf8(path), ignored);
    return absolute.empty() ? path : utf8FromPath(absolute);
}

std::string videoPath;

// Writes the video's last frame and closes it; false after a message when it failed, or when
// no tick of the run fell within --from and --to (the file is removed then).
bool finishVideo() {
    if (!tickVideoRunning()) return true;
    std::string error;
    if (!finishTickVideo(error)) {
        std::fprintf(stderr, "%s: the video is not whole: %s\n", kProgram, error.c_str());
        return false;
    }
    if (tickVideoFrames() > 0) return true;
    platformRemoveFile(videoPath);
    std::fprintf(stderr,
                 "%s: no tick of the run came within --from and --to (it ended at tick %u): "
                 "no video was written\n",
                 kProgram, static_cast<unsigned>(pcTickCount()));
    return false;
}

// Whether two paths name one file: the same name, or a link (symbolic or hard) to it.
bool sameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code failed;
    std::filesystem::path first = pathFromUtf8(a), second = pathFromUtf8(b);
    if (std::filesystem::weakly_canonical(first, failed) ==
        std::filesystem::weakly_canonical(second, failed) && !failed)
        return true;
    return std::filesystem::equivalent(first, second, failed) && !failed;
}

// The video must never be written over what the run reads or records.
bool videoTakesNoInput(const std::string& video, const std::string& replay,
                       const std::string& script, const std::string& record) {
    const char* what = sameFile(video, replay)   ? "the replay it plays"
                       : sameFile(video, script) ? "the script it runs"
                       : sameFile(video, record) ? "the recording it makes"
                                                 : nullptr;
    if (what == nullptr) return true;
    std::fprintf(stderr, "%s: --video '%s' is %s: it would be written over\n", kProgram,
                 video.c_str(), what);
    return false;
}

// However the program ends before the game returns (the time limit, a fatal message): the
// shots of the tick it ended in, what a script or a playback was still waiting for, the video
// closed, and in a playback the game's state at its end last.
bool replaying = false;
void atProgramEnd(int status) {
    if (!finishTickShots()) std::exit(2);
    if (status == 124) {
        std::string unreached = scriptUnreachedLine();
        if (!unreached.empty()) std::fprintf(stderr, "%s\n", unreached.c_str());
        uint32_t waitingFor = 0;
        if (replaying && replayPlaybackWaiting(&waitingFor))
            std::fprintf(stderr,
                         "%s: replay: the time limit came at tick %u, with the playback "
                         "waiting for tick %u, where the recording's next answer is due\n",
                         kProgram, static_cast<unsigned>(pcTickCount()),
                         static_cast<unsigned>(waitingFor));
    }
    if (!finishVideo()) std::exit(1);
    if (replaying) printStateLine();
}

}  // namespace

int main(int argc, char** argv) {
    hostUtf8Arguments(argc, argv);
    RunnerOptions options;
    std::string error;
    OptionsRead read = parseRunnerOptions(argc, argv, options, error);
    if (answeredHelpOrVersion(read, kProgram, runnerHelp())) return 0;
    if (read == OptionsRead::bad) {
        std::fprintf(stderr, "%s: %s\n%s", kProgram, error.c_str(), kRunnerUsage);
        return 2;
    }
    replaying = !options.replayPath.empty();
    // The whole script is read and checked before the program starts.
    Script script;
    if (!options.scriptPath.empty() && !loadScript(options.scriptPath, script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (replaying && !scriptFitsReplay(script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // The folders and files named on the command line mean what they meant to the caller.
    options.dataFolder = fromCaller(options.dataFolder);
    options.saveFolder = fromCaller(options.saveFolder);
    std::string recordPath = fromCaller(options.recordPath);
    std::string replayPath = fromCaller(options.replayPath);
    std::string scriptPath = fromCaller(options.scriptPath);
    videoPath = fromCaller(options.videoPath);
    if (!options.directory.empty()) {
        std::error_code failed;
        std::filesystem::current_path(pathFromUtf8(options.directory), failed);
        if (failed) {
            std::fprintf(stderr, "%s: cannot enter '%s': %s\n", kProgram,
                         options.directory.c_str(), failed.message().c_str());
            return 2;
        }
    }

    headlessReset();
    // A playback keeps its ZOVI.DAT in a folder of its own: no save folder is chosen or made.
    if (!setUpFileFolders({options.dataFolder, options.saveFolder, replaying}, error)) {
        std::fprintf(stderr, "%s: %s\n%s", kProgram, error.c_str(), kRunnerUsage);
        return 2;
    }
    headlessSetTimeOfDay(options.seed);
    headlessSetTimeLimit(options.maxSeconds * 1000000000ull);
    if (!videoPath.empty() && !videoTakesNoInput(videoPath, replayPath, scriptPath, recordPath))
        return 2;
    uint64_t videoTicks = 0;
    if (replaying) {
        if (!replayLoad(replayPath, kProgram)) return 2;
        uint32_t last = replayLastTick();
        if (!videoPath.empty() && options.fromTick > last) {
            std::fprintf(stderr,
                         "%s: --from %u is past the end of the replay, which %s at tick %u: no "
                         "video is written\n",
                         kProgram, static_cast<unsigned>(options.fromTick),
                         replayCutOff() ? "is cut off" : "ends", static_cast<unsigned>(last));
            return 2;
        }
        videoTicks = std::min<uint64_t>(options.toTick, last) - options.fromTick + 1;
        if (!replayStartPlayback(options.force)) return 2;
        replayCleanUpOnSignals();
    }
    headlessSetExitHandler(atProgramEnd);
    if (!videoPath.empty()) {
        TickVideoRequest request{videoPath, options.videoWidth, options.videoHeight,
                                 options.fromTick, options.toTick, options.videoFps, videoTicks};
        if (!startTickVideo(request, error)) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
            return 2;
        }
        setWaitWatcher(tickVideoAtWait);
    }
    if (!recordPath.empty()) replayStartRecording(recordPath, kProgram);
    startScript(script);
    int status = replayGameReturned(gameMain());
    if (!finishTickShots()) status = 2;
    if (!finishVideo()) status = 1;
    if (replaying) printStateLine();
    pcFinishStdoutLine();
    std::fflush(stdout);
    return status;
}
