// The headless runner as its own process: a script written to a file, the runner started on a
// play folder, its standard output, messages and exit status collected for the test to judge.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct RunnerResult {
    int status = -1;  // the exit status, or -1 when the runner did not end on its own
    std::string out;
    std::string err;
};

// The whole of a file as it is on disk; empty when it cannot be read.
std::string wholeFile(const std::filesystem::path& path);

// Runs the runner with `arguments` (already quoted where needed). Its output is caught in files
// in `captureFolder`, which are gone again when this returns. With `realSeconds`, a runner
// still going after that many seconds of real time is killed (status -1).
RunnerResult runRunner(const std::string& arguments, const std::filesystem::path& captureFolder,
                       int realSeconds = 0);

// Writes `script` to `scriptFile`; gives the arguments that play it in `folder`.
std::string scriptArguments(const std::filesystem::path& scriptFile, const std::string& script,
                            const std::filesystem::path& folder);

// Plays `script` in `folder` with the further `options` (seed, time limit); nothing of the
// script or the captured output is left behind in the folder.
RunnerResult runScript(const std::filesystem::path& folder, const std::string& script,
                       const std::string& options);

// One state line of the runner's output, as numbers.
struct StateLine {
    int level, score, hits, zoviLeft, speed, picture;
};

// Every state line in `out`, in order; a line may follow console text that ended without a
// newline.
std::vector<StateLine> stateLines(const std::string& out);

// Script lines that put the menu's click point on (px, py), and click there.
std::string mouseTo(int px, int py);
std::string clickAt(int px, int py);

// Answers the prompt and both intro slides, and waits for the menu.
extern const std::string kToTheMenu;
// Quits the menu with Escape and clicks through both ending slides.
extern const std::string kQuitAndEnd;

// Runs the runner once for each entry of `arguments`, all started at the same moment, and
// waits for every one; the results come back in the same order.
std::vector<RunnerResult> runRunnersTogether(const std::vector<std::string>& arguments,
                                             const std::filesystem::path& captureFolder);

// The code that the screen between levels shows for that level and score (the random part
// drawn as the game would after seeding with the score).
std::string levelCodeFor(int16_t codeLevel, uint32_t codeScore);

// From the start to the menu, a game ended at once by a code for level 0 with `entryScore`, the
// name typed into the table, and back at the menu.
std::string scoreEntryScript(const std::string& name, uint32_t entryScore);
