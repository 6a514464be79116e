#include "support/runner_process.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

namespace fs = std::filesystem;

std::string wholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RunnerResult runRunner(const std::string& arguments, const fs::path& captureFolder) {
    fs::path out = captureFolder / "runner-stdout.txt";
    fs::path err = captureFolder / "runner-stderr.txt";
    std::string command = std::string("'") + HOOFSTORM_HEADLESS_EXE + "' " + arguments + " >'" +
                          out.string() + "' 2>'" + err.string() + "'";
    int raw = std::system(command.c_str());
    RunnerResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = wholeFile(out);
    result.err = wholeFile(err);
    fs::remove(out);
    fs::remove(err);
    return result;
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
