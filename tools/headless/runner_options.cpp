#include "runner_options.h"

#include <charconv>
#include <cstring>

const char* const kRunnerUsage =
    "usage: hoofstorm-headless [--seed N] [--script FILE] [--dir DIR] [--data DIR]\n"
    "                          [--save-dir DIR] [--max-seconds S]\n"
    "                          [--record FILE | --replay FILE [--force]]\n";

namespace {

// A whole decimal number from `low` to `high`; no sign, no spaces, nothing after it.
bool readNumber(const char* text, uint64_t low, uint64_t high, uint64_t& value) {
    const char* end = text + std::strlen(text);
    if (text == end || *text < '0' || *text > '9') return false;
    auto [stop, fault] = std::from_chars(text, end, value);
    return fault == std::errc() && stop == end && value >= low && value <= high;
}

}  // namespace

bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options,
                        std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--force") {
            options.force = true;
            continue;
        }
        bool known = name == "--seed" || name == "--script" || name == "--dir" ||
                     name == "--data" || name == "--save-dir" || name == "--max-seconds" ||
                     name == "--record" || name == "--replay";
        if (!known) {
            error = "unknown argument '" + name + "'";
            return false;
        }
        if (i + 1 == argc) {
            error = name + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        uint64_t number = 0;
        if (name == "--seed") {
            if (!readNumber(value, 0, UINT32_MAX, number)) {
                error = "--seed expects a number from 0 to 4294967295, not '" +
                        std::string(value) + "'";
                return false;
            }
            options.seed = static_cast<uint32_t>(number);
            options.seedGiven = true;
        } else if (name == "--max-seconds") {
            // A day of virtual time is far beyond any game; the bound keeps nanoseconds in range.
            if (!readNumber(value, 1, 86400, number)) {
                error = "--max-seconds expects a number of seconds from 1 to 86400, not '" +
                        std::string(value) + "'";
                return false;
            }
            options.maxSeconds = number;
        } else if (*value == '\0') {
            error = name + " needs a value";
            return false;
        } else if (name == "--script") {
            options.scriptPath = value;
        } else if (name == "--data") {
            options.dataFolder = value;
        } else if (name == "--save-dir") {
            options.saveFolder = value;
        } else if (name == "--record") {
            options.recordPath = value;
        } else if (name == "--replay") {
            options.replayPath = value;
        } else {
            options.directory = value;
        }
    }
    bool replaying = !options.replayPath.empty();
    if (replaying && !options.recordPath.empty()) {
        error = "--record and --replay cannot be used together";
        return false;
    }
    if (options.force && !replaying) {
        error = "--force only goes with --replay";
        return false;
    }
    if (options.seedGiven && replaying) {
        error = "--seed cannot go with --replay: the recording holds the time of day";
        return false;
    }
    return true;
}
