// hoofstorm-replay-check: plays a recorded game in virtual time and takes its digests (the
// screen, the colour table, ZOVI.DAT and the runner's state line) every 512 ticks and at the
// end. It either writes them down as the expected run, with the frames, or compares them
// with the expected run and, at the first difference, names the tick and writes the frame
// the expected run showed there and the one the game shows now as PNG files.
//   hoofstorm-replay-check --data DIR [--write] [--diffs DIR] REPLAY EXPECTED
// EXPECTED is a path without extension: EXPECTED.digests and EXPECTED.frames.
// Exit status: 0 as expected (or written), 1 a difference, 2 a bad command line or replay.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../headless/state_line.h"
#include "frame_store.h"
#include "platform/host/file_folders.h"
#include "platform/host/host_paths.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/host/options.h"
#include "platform/host/png_file.h"
#include "platform/replay/replay.h"
#include "platform/replay/sha256.h"

namespace {

constexpr const char* kProgram = "hoofstorm-replay-check";
constexpr const char* kUsage =
    "usage: hoofstorm-replay-check --data DIR [--write] [--diffs DIR]\n"
    "                              REPLAY EXPECTED\n";
constexpr uint32_t kCheckpointTicks = 512;
constexpr uint64_t kTimeLimitNanos = 24ull * 3600 * 1000000000ull;

struct Options {
    std::string data;
    std::string diffs = ".";
    bool write = false;
    std::string replay;
    std::string expected;
};

struct ProgramEnded {
    int status;
};

struct Checkpoint {
    std::string line;
    ScreenImage frame;
};

std::vector<Checkpoint> checkpoints;
uint32_t nextCheckpoint = kCheckpointTicks;

// The first 8 bytes of the SHA-256, enough to tell runs apart.
std::string shortDigest(const void* data, size_t bytes) {
    uint8_t digest[kSha256Bytes];
    sha256Of(data, bytes, digest);
    return hexOf(digest, 8);
}

std::string screenDigest() {
    if (platformVideoMode() == kVideoModeGraphics)
        return shortDigest(platformVideoRam, kScreenBytes);
    // The text screen's memory is its characters and cursor.
    std::string cells(platformConsoleCells(), kConsoleRows * kConsoleColumns);
    cells += static_cast<char>(platformConsoleCursorRow());
    cells += static_cast<char>(platformConsoleCursorColumn());
    return shortDigest(cells.data(), cells.size());
}

std::string saveDigest() {
    std::ifstream in(pathFromUtf8(platformSavePath(kSaveFileName)), std::ios::binary);
    if (!in) return "none";
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return shortDigest(bytes.data(), bytes.size());
}

void takeCheckpoint(const std::string& label) {
    Checkpoint checkpoint;
    checkpoint.line = label + " screen=" + screenDigest() +
                      " dac=" + shortDigest(platformDacTable(), 768) + " zovi=" + saveDigest() +
                      " " + stateLine();
    headlessScreenImage(checkpoint.frame);
    checkpoints.push_back(std::move(checkpoint));
}

// Called at every wait of the game: a checkpoint whenever the tick count passes one.
uint64_t watch(uint64_t now) {
    while (static_cast<int32_t>(pcTickCount() - nextCheckpoint) >= 0) {
        takeCheckpoint(std::to_string(nextCheckpoint));
        nextCheckpoint += kCheckpointTicks;
    }
    return pcTickDueNanos(nextCheckpoint, now);
}

const Option<Options> kOptions[] = {
    {"--data", "DIR", "the folder of images.dat to play with", textInto(&Options::data)},
    {"--write", nullptr, "write the run down as the expected one instead of comparing",
     setTo(&Options::write, true)},
    {"--diffs", "DIR", "where the frames of a difference go (default: here)",
     textInto(&Options::diffs)},
};

const ProgramHelp kProgramHelp = {
    kUsage,
    "Plays a recorded game in virtual time and compares its digests every 512 ticks with "
    "EXPECTED.digests (or writes them, with EXPECTED.frames).",
    "Status 0: as expected (or written); 1: a difference; 2: a bad command line or replay.\n",
};

// The command line read into `options`; a status to end with when there is nothing to play.
std::optional<int> parseOptions(int argc, char** argv, Options& options) {
    std::vector<std::string> operands;
    std::string error;
    OptionsRead read = readOptions(argc, argv, kOptions, options, &operands, error);
    if (answeredHelpOrVersion(read, kProgram, optionsHelp(kProgramHelp, kOptions))) return 0;
    if (read == OptionsRead::run) {
        if (options.data.empty()) error = "--data is needed";
        else if (operands.size() != 2) error = "needs a REPLAY and an EXPECTED";
        else {
            options.replay = operands[0];
            options.expected = operands[1];
            return std::nullopt;
        }
    }
    std::fprintf(stderr, "%s: %s\n%s", kProgram, error.c_str(), kUsage);
    return 2;
}

std::vector<std::string> readDigestLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(pathFromUtf8(path));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

bool writeExpected(const Options& options) {
    std::ofstream out(pathFromUtf8(options.expected + ".digests"));
    out << "# The expected run of " << utf8FromPath(pathFromUtf8(options.replay).filename())
        << ": at every 512 ticks and at the end, the first 16 hex digits of the SHA-256 of\n"
           "# the screen memory, the colour table and ZOVI.DAT, then the runner's state line.\n"
           "# Written by `make refresh-replays`; a change here is a change of how the game "
           "plays.\n";
    for (const Checkpoint& checkpoint : checkpoints) out << checkpoint.line << "\n";
    out.close();
    std::vector<ScreenImage> frames;
    for (const Checkpoint& checkpoint : checkpoints) frames.push_back(checkpoint.frame);
    if (!out || !writeFrames(options.expected + ".frames", frames)) {
        std::fprintf(stderr, "%s: cannot write %s.digests and .frames\n", kProgram,
                     options.expected.c_str());
        return false;
    }
    std::fprintf(stderr, "%s: %zu digests written\n", options.expected.c_str(),
                 checkpoints.size());
    return true;
}

std::string labelOf(const std::string& line) { return line.substr(0, line.find(' ')); }

// Compares with the expected run; at the first difference writes both frames.
bool compareWithExpected(const Options& options) {
    std::string name = utf8FromPath(pathFromUtf8(options.expected).filename());
    std::vector<std::string> expected = readDigestLines(options.expected + ".digests");
    if (expected.empty()) {
        std::fprintf(stderr, "%s: no expected digests in %s.digests\n", kProgram,
                     options.expected.c_str());
        return false;
    }
    size_t count = expected.size() > checkpoints.size() ? expected.size() : checkpoints.size();
    size_t first = 0;
    while (first < count && first < expected.size() && first < checkpoints.size() &&
           expected[first] == checkpoints[first].line)
        ++first;
    if (first == count) {
        std::fprintf(stderr, "%s: all %zu digests as expected, to the end at tick %u\n",
                     name.c_str(), count, pcTickCount());
        return true;
    }
    std::string wanted = first < expected.size() ? expected[first] : "(nothing: the run ended)";
    std::string got = first < checkpoints.size() ? checkpoints[first].line : "(nothing)";
    std::string tick = labelOf(first < expected.size() ? expected[first] : got);
    // A playback that parted from its recording stops where it did, often before the next
    // checkpoint: the end line says where.
    if (labelOf(got) == "end" && tick != "end")
        got = "(the playback ended before this checkpoint) " + got;
    std::fprintf(stderr,
                 "%s: the run differs from the expected run first at tick %s\n"
                 "  expected: %s\n  actual:   %s\n",
                 name.c_str(), tick.c_str(), wanted.c_str(), got.c_str());

    std::error_code ignored;
    std::filesystem::create_directories(pathFromUtf8(options.diffs), ignored);
    std::string base = utf8FromPath(pathFromUtf8(options.diffs) / pathFromUtf8(name + "-" + tick));
    std::vector<ScreenImage> frames;
    if (readFrames(options.expected + ".frames", frames) && first < frames.size()) {
        const ScreenImage& frame = frames[first];
        if (writePng((base + "-expected.png").c_str(), frame.pixels.data(), frame.width,
                     frame.height, frame.colours))
            std::fprintf(stderr, "  expected frame: %s-expected.png\n", base.c_str());
    } else {
        std::fprintf(stderr, "  (no expected frame: %s.frames does not hold it)\n",
                    options.expected.c_str());
    }
    const ScreenImage& now = checkpoints[first < checkpoints.size() ? first
                                                                    : checkpoints.size() - 1]
                                 .frame;
    if (writePng((base + "-actual.png").c_str(), now.pixels.data(), now.width, now.height,
                 now.colours))
        std::fprintf(stderr, "  actual frame:   %s-actual.png\n", base.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    hostUtf8Arguments(argc, argv);
    Options options;
    if (std::optional<int> status = parseOptions(argc, argv, options)) return *status;
    // The game's console text is not the judge's to show: only its own lines are printed.
    std::fflush(stdout);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 2;
    headlessReset();
    pcSetDataFolder(options.data);
    headlessSetTimeLimit(kTimeLimitNanos);
    if (!replayLoad(options.replay, kProgram)) return 2;
    if (!replayStartPlayback(false)) {
        std::fprintf(stderr, "%s: after a change to the pictures, `make refresh-replays` "
                             "records the games anew\n", kProgram);
        return 2;
    }
    headlessSetExitHandler([](int status) { throw ProgramEnded{status}; });
    headlessSetDriver(watch);
    int status;
    try {
        status = replayGameReturned(gameMain());
    } catch (const ProgramEnded& ended) {
        status = ended.status;
    }
    std::fflush(stdout);
    takeCheckpoint("end status=" + std::to_string(status));
    if (options.write) return writeExpected(options) ? 0 : 2;
    return compareWithExpected(options) ? 0 : 1;
}
