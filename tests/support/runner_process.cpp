#include "support/runner_process.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

#include "common/game_state.h"
#include "common/random.h"
#include "common/screen_layout.h"
#include "shell/level_code.h"

namespace fs = std::filesystem;

std::string wholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RunnerResult runRunner(const std::string& arguments, const fs::path& captureFolder,
                       int realSeconds) {
    fs::path out = captureFolder / "runner-stdout.txt";
    fs::path err = captureFolder / "runner-stderr.txt";
    std::string limit = realSeconds > 0 ? "timeout -s KILL " + std::to_string(realSeconds) + " " : "";
    std::string command = limit + "'" + HOOFSTORM_HEADLESS_EXE + "' " + arguments + " >'" +
                          out.string() + "' 2>'" + err.string() + "'";
    int raw = std::system(command.c_str());
    RunnerResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (result.status > 128) result.status = -1;  // killed
    result.out = wholeFile(out);
    result.err = wholeFile(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

std::vector<RunnerResult> runRunnersTogether(const std::vector<std::string>& arguments,
                                             const fs::path& captureFolder) {
    // One shell starts them all in the background, then collects each exit status in turn.
    std::string command;
    auto capture = [&](size_t i, const char* what) {
        return (captureFolder / ("runner" + std::to_string(i) + "-" + what + ".txt")).string();
    };
    for (size_t i = 0; i < arguments.size(); ++i)
        command += std::string("'") + HOOFSTORM_HEADLESS_EXE + "' " + arguments[i] + " >'" +
                   capture(i, "stdout") + "' 2>'" + capture(i, "stderr") + "' & p" +
                   std::to_string(i) + "=$!; ";
    for (size_t i = 0; i < arguments.size(); ++i)
        command += "wait $p" + std::to_string(i) + "; echo $? >'" + capture(i, "status") + "'; ";
    std::system(command.c_str());
    std::vector<RunnerResult> results(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string status = wholeFile(capture(i, "status"));
        results[i].status = status.empty() ? -1 : std::stoi(status);
        if (results[i].status > 128) results[i].status = -1;  // ended by a signal
        results[i].out = wholeFile(capture(i, "stdout"));
        results[i].err = wholeFile(capture(i, "stderr"));
        for (const char* what : {"stdout", "stderr", "status"}) fs::remove(capture(i, what));
    }
    return results;
}

std::string scriptArguments(const fs::path& scriptFile, const std::string& script,
                            const fs::path& folder) {
    std::ofstream(scriptFile, std::ios::binary) << script;
    return "--script '" + scriptFile.string() + "' --dir '" + folder.string() + "'";
}

RunnerResult runScript(const fs::path& folder, const std::string& script,
                       const std::string& options) {
    fs::path scriptFile = folder / "script.txt";
    RunnerResult result = runRunner(options + " " + scriptArguments(scriptFile, script, folder), folder);
    fs::remove(scriptFile);
    return result;
}

std::vector<StateLine> stateLines(const std::string& out) {
    static const std::regex line(
        "state level=(-?[0-9]+) score=([0-9]+) hits=(-?[0-9]+) zoviLeft=(-?[0-9]+) "
        "speed=(-?[0-9]+) picture=(-?[0-9]+) tick=[0-9]+");
    std::vector<StateLine> states;
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        states.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]),
                          std::stoi((*it)[4]), std::stoi((*it)[5]), std::stoi((*it)[6])});
    return states;
}

// The menu's click point is (mouseX / 2 + 1, mouseY + 1) in driver units.
std::string mouseTo(int px, int py) {
    return "mouse " + std::to_string(2 * (px - 1)) + " " + std::to_string(py - 1) + "\n";
}

std::string clickAt(int px, int py) { return mouseTo(px, py) + "click left\n"; }

const std::string kToTheMenu =
    "wait 300\nkey 32\nuntil picture 0\nwait 1000\nclick left\nuntil picture 1\n"
    "wait 1000\nkey 13\nuntil picture 2\nwait 1500\n";

const std::string kQuitAndEnd =
    "key 27\nuntil picture 9\nwait 1000\nclick left\nwait 1000\nclick left\nuntil exit\n";

std::string levelCodeFor(int16_t codeLevel, uint32_t codeScore) {
    seedRandom(codeScore);
    level = codeLevel;
    score = codeScore;
    char code[20] = {};
    encodeLevelCode(code);
    return std::string(code, kLevelCodeChars);
}

std::string scoreEntryScript(const std::string& name, uint32_t entryScore) {
    // Level 0 has no routine: the code leads straight to the game-over picture.
    const ClickArea& codes = kMenuAreas[kMenuLevelCode];
    return kToTheMenu + clickAt((codes.left + codes.right) / 2, (codes.top + codes.bottom) / 2) +
           "until picture 6\nwait 1500\ntype " + levelCodeFor(0, entryScore) +
           "\nuntil picture 11\nwait 1500\nkey 32\nuntil picture 14\nwait 1500\ntype " + name +
           "\nkey 13\nuntil picture 2\nwait 1500\n";
}
