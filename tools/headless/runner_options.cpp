#include "runner_options.h"

#include <charconv>

#include "platform/host/options.h"

const char* const kRunnerUsage =
    "usage: hoofstorm-headless [--seed N] [--script FILE] [--dir DIR] [--data DIR]\n"
    "                          [--save-dir DIR] [--max-seconds S]\n"
    "                          [--record FILE | --replay FILE [--force]]\n";

namespace {

// A whole decimal number from `low` to `high`; no sign, no spaces, nothing after it.
bool readNumber(const std::string& text, uint64_t low, uint64_t high, uint64_t& value) {
    const char* end = text.data() + text.size();
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    auto [stop, fault] = std::from_chars(text.data(), end, value);
    return fault == std::errc() && stop == end && value >= low && value <= high;
}

void readSeed(RunnerOptions& options, const std::string& value, std::string& error) {
    uint64_t number = 0;
    if (!readNumber(value, 0, UINT32_MAX, number)) {
        error = "--seed expects a number from 0 to 4294967295, not '" + value + "'";
        return;
    }
    options.seed = static_cast<uint32_t>(number);
    options.seedGiven = true;
}

// A day of virtual time is far beyond any game; the bound keeps nanoseconds in range.
void readMaxSeconds(RunnerOptions& options, const std::string& value, std::string& error) {
    if (!readNumber(value, 1, 86400, options.maxSeconds))
        error = "--max-seconds expects a number of seconds from 1 to 86400, not '" + value + "'";
}

const Option<RunnerOptions> kOptions[] = {
    {"--seed", "N", "the time of day the game sees at its start (default 19940501)", readSeed},
    {"--script", "FILE", "feed the game from a script of input and state lines",
     textInto(&RunnerOptions::scriptPath)},
    {"--dir", "DIR", "run in DIR instead of the current folder",
     textInto(&RunnerOptions::directory)},
    {"--data", "DIR", "look for images.dat in DIR first", textInto(&RunnerOptions::dataFolder)},
    {"--save-dir", "DIR", "keep ZOVI.DAT in DIR", textInto(&RunnerOptions::saveFolder)},
    {"--max-seconds", "S", "stop after S seconds of virtual time with status 124 (default 3600)",
     readMaxSeconds},
    {"--record", "FILE", "record the whole run as a replay", textInto(&RunnerOptions::recordPath)},
    {"--replay", "FILE", "play a recorded run instead of taking input",
     textInto(&RunnerOptions::replayPath)},
    {"--force", nullptr, "with --replay: play even when images.dat differs from the\nrecording's",
     setTo(&RunnerOptions::force, true)},
};

const ProgramHelp kProgramHelp = {
    kRunnerUsage,
    "Runs Hoofstorm in virtual time, without a window: its console text goes to standard\n"
    "output, its exit status is the program's.",
    "Status 124: the time limit came first; 2: a bad command line, script or replay;\n"
    "3: a replay and the game parted ways.\n",
};

}  // namespace

OptionsRead parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options,
                               std::string& error) {
    OptionsRead read = readOptions(argc, argv, kOptions, options, nullptr, error);
    if (read != OptionsRead::run) return read;
    bool replaying = !options.replayPath.empty();
    if (replaying && !options.recordPath.empty()) {
        error = "--record and --replay cannot be used together";
        return OptionsRead::bad;
    }
    if (options.force && !replaying) {
        error = "--force only goes with --replay";
        return OptionsRead::bad;
    }
    if (options.seedGiven && replaying) {
        error = "--seed cannot go with --replay: the recording holds the time of day";
        return OptionsRead::bad;
    }
    return OptionsRead::run;
}

std::string runnerHelp() { return optionsHelp(kProgramHelp, kOptions); }
