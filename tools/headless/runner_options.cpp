#include "runner_options.h"

#include <charconv>

#include "platform/host/options.h"

const char* const kRunnerUsage =
    "usage: hoofstorm-headless [--seed N] [--script FILE] [--dir DIR] [--data DIR]\n"
    "                          [--save-dir DIR] [--max-seconds S]\n"
    "                          [--record FILE | --replay FILE [--force]]\n"
    "                          [--video OUT.webm|OUT.mp4|OUT.gif|OUT.y4m\n"
    "                           [--video-size WxH] [--video-fps N]\n"
    "                           [--from TICK] [--to TICK]]\n";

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

// .webm, .mp4, .gif or .y4m: the video's format goes by the name.
void readVideoPath(RunnerOptions& options, const std::string& value, std::string& error) {
    auto endsWith = [&](const char* end) {
        size_t n = std::char_traits<char>::length(end);
        return value.size() > n && value.compare(value.size() - n, n, end) == 0;
    };
    if (!endsWith(".webm") && !endsWith(".mp4") && !endsWith(".gif") && !endsWith(".y4m"))
        error = "--video makes .webm, .mp4, .gif or .y4m files, not '" + value + "'";
    else
        options.videoPath = value;
}

// Frames a second: a whole or decimal number from 1 to 1000 ("60", "29.97"). A rate at or above
// the run's own keeps every tick.
void readVideoFps(RunnerOptions& options, const std::string& value, std::string& error) {
    size_t point = value.find('.');
    std::string whole = value.substr(0, point);
    std::string part = point == std::string::npos ? "" : value.substr(point + 1);
    uint64_t number = 0, fraction = 0;
    bool fits = readNumber(whole, 0, 1000, number) &&
                (point == std::string::npos ||
                 (!part.empty() && part.size() <= 3 && readNumber(part, 0, 999, fraction)));
    double fps = static_cast<double>(number);
    if (fits && !part.empty()) {
        double scale = 1;
        for (size_t i = 0; i < part.size(); ++i) scale *= 10;
        fps += static_cast<double>(fraction) / scale;
    }
    if (!fits || fps < 1 || fps > 1000) {
        error = "--video-fps expects frames a second from 1 to 1000, not '" + value + "'";
        return;
    }
    options.videoFps = fps;
}

// "640x480": each side from 16 to 3840, even (the video formats halve the colour planes).
void readVideoSize(RunnerOptions& options, const std::string& value, std::string& error) {
    size_t x = value.find('x');
    uint64_t width = 0, height = 0;
    if (x == std::string::npos || !readNumber(value.substr(0, x), 16, 3840, width) ||
        !readNumber(value.substr(x + 1), 16, 3840, height) || width % 2 != 0 ||
        height % 2 != 0) {
        error = "--video-size expects WIDTHxHEIGHT, even numbers from 16 to 3840, not '" +
                value + "'";
        return;
    }
    options.videoWidth = static_cast<int>(width);
    options.videoHeight = static_cast<int>(height);
}

auto readTick(uint32_t RunnerOptions::*field, const char* name) {
    return [field, name](RunnerOptions& options, const std::string& value, std::string& error) {
        uint64_t tick = 0;
        if (!readNumber(value, 0, UINT32_MAX, tick))
            error = std::string(name) + " expects a tick from 0 to 4294967295, not '" + value + "'";
        else
            options.*field = static_cast<uint32_t>(tick);
    };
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
    {"--force", nullptr, "with --replay: play even when images.dat differs from the recording's",
     setTo(&RunnerOptions::force, true)},
    {"--video", "OUT", "write the run as a video: OUT.webm (VP9), OUT.mp4 (H.264), "
                       "OUT.gif, or OUT.y4m (the raw frames), a frame for every tick",
     readVideoPath},
    {"--video-fps", "N", "at most N frames a second, ticks dropped evenly (but never a "
                         "fade's last step or a deer brought down); default a frame a tick",
     readVideoFps},
    {"--video-size", "WxH", "the video's size (default 1280x960, 640x480 for a GIF)",
     readVideoSize},
    {"--from", "TICK", "with --video: start at this tick", readTick(&RunnerOptions::fromTick, "--from")},
    {"--to", "TICK", "with --video: end with this tick", readTick(&RunnerOptions::toTick, "--to")},
};

const ProgramHelp kProgramHelp = {
    kRunnerUsage,
    "Runs Hoofstorm in virtual time, without a window: its console text goes to standard "
    "output, its exit status is the program's.",
    "Status 124: the time limit came first; 2: a bad command line, script or replay; 3: a "
    "replay and the game parted ways.\n",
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
    bool cut = options.fromTick != 0 || options.toTick != UINT32_MAX;
    if ((cut || options.videoWidth != 0 || options.videoFps != 0) && options.videoPath.empty()) {
        error = "--video-size, --video-fps, --from and --to only go with --video";
        return OptionsRead::bad;
    }
    if (options.fromTick > options.toTick) {
        error = "--from comes after --to";
        return OptionsRead::bad;
    }
    if (options.seedGiven && replaying) {
        error = "--seed cannot go with --replay: the recording holds the time of day";
        return OptionsRead::bad;
    }
    return OptionsRead::run;
}

std::string runnerHelp() { return optionsHelp(kProgramHelp, kOptions); }
