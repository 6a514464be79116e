// The window program's command line: hoofstorm [options]. Parsed before anything opens, so a
// mistake is reported on standard error with the usage line (exit 2) before any window shows.
#pragma once

#include <optional>
#include <string>

enum class Aspect { fourByThree, square };

struct CommandLine {
    std::string dataFolder;             // --data DIR: where images.dat is looked for first
    std::string saveFolder;             // --save-dir DIR: where ZOVI.DAT is kept
    // Choices that the window's settings file also remembers: unset means "as remembered".
    std::optional<bool> fullscreen;     // --fullscreen (true) or --window (false)
    std::optional<bool> integerScale;   // --integer: whole multiples only, letterboxed;
                                        // --no-integer: smooth
    std::optional<Aspect> aspect;       // --aspect 4:3|square
    std::optional<double> stickSpeed;   // --stick-speed N: a controller's stick, N times the
                                        // usual speed (0.25 ... 4)
    bool autoPause = true;              // --no-autopause: keep running without focus
    std::string recordFile;             // --record FILE: write a replay of the whole run
    bool keepRun = true;                // --no-record: keep no replay of this run
    std::string replayFile;             // --replay FILE|last|best: show a recorded run
    bool listReplays = false;           // --list-replays: print the kept runs and exit
    bool force = false;                 // --force: replay even with another images.dat
};

enum class CommandLineAction { run, help, version, bad };

// Reads the arguments into `options`. On `bad`, `error` says what was wrong (one line, no
// newline). Options take their value as the next argument or after '=' (--data=DIR).
CommandLineAction parseCommandLine(int argc, const char* const* argv, CommandLine& options,
                                   std::string& error);

// "usage: hoofstorm [options]\n", and the whole help text for --help (made from the table of
// options in command_line.cpp: adding an option there is one entry).
extern const char* const kUsageLine;
extern const std::string kHelpText;
// The game's version, as --version prints it and replays record it.
extern const char* const kGameVersion;
