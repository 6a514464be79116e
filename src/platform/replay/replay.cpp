// The recording and playback of a run. A recording streams its tokens through zlib into the
// file as the game goes, so it costs a frame next to nothing and holds the whole run however
// long; a playback holds the whole checked file in memory and walks through it.
#include "platform/replay/replay.h"

#include <stdlib.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/host/command_line.h"
#include "platform/host/file_folders.h"
#include "platform/host/host_paths.h"
#include "platform/machine/machine_answers.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay_signals.h"

namespace {

enum class Mode { off, recording, playing, ended };
Mode mode = Mode::off;
std::string program = "hoofstorm";

void say(const std::string& message) { platformWarning(program + ": " + message); }
// What the player is shown when the recording of this run is lost.
const char* lostNotice = "";
void sayLost(const std::string& message) {
    platformTellPlayer(lostNotice, program + ": " + message);
}

// A file's problem as the host names it ("is a FIFO, not a file", or the system's reason),
// to follow "'PATH': ".
std::string asSaid(const std::string& problem) {
    return problem.rfind("is ", 0) == 0 ? "it " + problem : problem;
}

// ---- recording ----

constexpr size_t kTokensPerDeflate = 512;  // small steps: no frame ever pays for a big one

struct Recording {
    std::FILE* file = nullptr;
    std::string path;
    ReplayEncoder encoder;
    std::vector<uint8_t> tokens;
    z_stream deflater{};
    bool deflaterOpen = false;
    uLong crc = 0;
    uint8_t out[16384];
};
Recording recording;
void (*closedHook)(const std::string& path) = nullptr;

void stopRecording() {
    if (recording.deflaterOpen) deflateEnd(&recording.deflater);
    recording.deflaterOpen = false;
    if (recording.file != nullptr) std::fclose(recording.file);
    recording.file = nullptr;
    recording.tokens.clear();
    mode = Mode::off;
}

void recordingFailed(int error) {
    sayLost("cannot write the recording '" + recording.path + "': " + std::strerror(error) +
        "; the game goes on without it");
    stopRecording();
}

bool writeRecorded(const uint8_t* bytes, size_t count) {
    recording.crc = crc32(recording.crc, bytes, static_cast<uInt>(count));
    if (std::fwrite(bytes, 1, count, recording.file) == count) return true;
    recordingFailed(errno != 0 ? errno : EIO);
    return false;
}

// Puts the waiting tokens through zlib; `flush` Z_FINISH closes the stream.
bool deflateTokens(int flush) {
    z_stream& stream = recording.deflater;
    stream.next_in = recording.tokens.data();
    stream.avail_in = static_cast<uInt>(recording.tokens.size());
    int result;
    do {
        stream.next_out = recording.out;
        stream.avail_out = sizeof recording.out;
        result = deflate(&stream, flush);
        if (result == Z_STREAM_ERROR) {
            recordingFailed(EIO);
            return false;
        }
        size_t produced = sizeof recording.out - stream.avail_out;
        if (produced > 0 && !writeRecorded(recording.out, produced)) return false;
    } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    recording.tokens.clear();
    return true;
}

void finishRecording(int status) {
    if (mode != Mode::recording) return;
    encodeEnd(recording.encoder, status, recording.tokens);
    if (!deflateTokens(Z_FINISH)) return;
    uint8_t trailer[4];
    for (int i = 0; i < 4; ++i) trailer[i] = static_cast<uint8_t>(recording.crc >> (8 * i));
    if (std::fwrite(trailer, 1, sizeof trailer, recording.file) != sizeof trailer ||
        std::fflush(recording.file) != 0) {
        recordingFailed(errno != 0 ? errno : EIO);
        return;
    }
    deflateEnd(&recording.deflater);
    recording.deflaterOpen = false;
    std::FILE* file = recording.file;
    recording.file = nullptr;
    if (std::fclose(file) != 0) {
        recordingFailed(errno != 0 ? errno : EIO);
        return;
    }
    std::string path = recording.path;
    stopRecording();
    void (*hook)(const std::string&) = closedHook;
    closedHook = nullptr;
    if (hook != nullptr) hook(path);
}

// What the run starts from: the archive's digest and the save file's bytes.
ReplayHeader headerNow() {
    ReplayHeader header;
    header.gameVersion = kGameVersion;
    header.imagesPresent = sha256OfFile(platformDataPath(kDataFileName), header.imagesSha256);
    if (!header.imagesPresent) std::memset(header.imagesSha256, 0, kSha256Bytes);
    bool missing = false;
    std::string problem;
    std::FILE* save = platformOpenForReading(platformSavePath(kSaveFileName), missing, problem);
    if (save != nullptr) {
        header.savePresent = true;
        header.saveBytes.resize(kReplaySaveBytesMax);
        header.saveBytes.resize(std::fread(header.saveBytes.data(), 1, kReplaySaveBytesMax, save));
        std::fclose(save);
    }
    return header;
}

// ---- playback ----

Replay loaded;
std::string loadedPath;
ReplayCursor cursor;
std::filesystem::path saveFolder;  // the playback's own, with the rebuilt ZOVI.DAT

void removeSaveFolder() {
    if (saveFolder.empty()) return;
    replaySignalsForgetFolder();
    std::error_code ignored;
    std::filesystem::remove_all(saveFolder, ignored);
    saveFolder.clear();
}

// The playback's save folder stays until the process ends, so that whoever looks at the run's
// end (the replay suite) still finds its ZOVI.DAT there.
struct SaveFolderRemover {
    ~SaveFolderRemover() { removeSaveFolder(); }
} saveFolderRemover;

// The checked tokens cannot fail; should they all the same, the playback stops as at a
// question the recording does not hold.
ReplayItem readItem(ReplayCursor& from) {
    ReplayItem item;
    std::string error;
    if (!nextReplayItem(from, item, error)) {
        item.kind = ReplayItemKind::end;
        item.value = 3;
    }
    return item;
}

// Moves past the time marks before the next answer; gives that answer without taking it.
ReplayItem nextAnswer() {
    for (;;) {
        ReplayCursor ahead = cursor;
        ReplayItem item = readItem(ahead);
        if (item.kind != ReplayItemKind::mark) return item;
        cursor = ahead;
    }
}

bool tickReached() { return static_cast<int32_t>(pcTickCount() - cursor.mark) >= 0; }

bool due(const ReplayItem& next) {
    if (!tickReached()) return false;
    return next.kind != ReplayItemKind::answer || next.question != MachineQuestion::retrace ||
           pcInRetrace() == (next.value != 0);
}

[[noreturn]] void stopPlayback(int status, const std::string& message) {
    mode = Mode::ended;
    if (!message.empty()) say("replay: " + message);
    platformExit(status);
}

// What the recording holds where the game went another way.
std::string heldNext(const ReplayItem& next) {
    if (next.kind == ReplayItemKind::end) return "the recorded run ended there";
    return std::string("the recording's next answer is for ") + replayQuestionName(next.question);
}

}  // namespace

// ---- the machine model's side: its answer hooks ----

namespace {

bool answerInstead(MachineQuestion question, uint32_t& answer) {
    if (mode != Mode::playing) return false;
    ReplayItem next = nextAnswer();
    if (next.kind == ReplayItemKind::end) {
        while (!tickReached()) platformIdle();
        stopPlayback(static_cast<int>(next.value), "");
    }
    if (next.question != question)
        stopPlayback(3, "at tick " + std::to_string(cursor.mark) + " the game asked for " +
                            replayQuestionName(question) + ", but " + heldNext(next));
    while (!due(next)) platformIdle();
    readItem(cursor);
    answer = next.value;
    return true;
}

void noteAnswer(MachineQuestion question, uint32_t answer) {
    if (mode != Mode::recording) return;
    // A tick count answer is the tick itself: the clock may have moved on since it was read.
    uint32_t tick = question == MachineQuestion::tickCount ? answer : pcTickCount();
    encodeAnswer(recording.encoder, tick, question, answer, recording.tokens);
    if (recording.tokens.size() >= kTokensPerDeflate) deflateTokens(Z_NO_FLUSH);
}

void viewerKey(uint8_t code) {
    if (mode == Mode::playing && code == 27) stopPlayback(0, "");
}

uint64_t nextDueNanos(uint64_t now) {
    if (mode != Mode::playing) return UINT64_MAX;
    ReplayItem next = nextAnswer();
    if (!tickReached()) return pcTickDueNanos(cursor.mark, now);
    if (!due(next)) return pcNextRetraceEdgeNanos(now);
    return now;
}

bool playingBack() { return mode == Mode::playing; }

void machineResets() { replayReset(); }

constexpr MachineAnswerHooks kHooks{answerInstead, noteAnswer, nextDueNanos, playingBack,
                                    viewerKey, machineResets};

}  // namespace

// ---- the backends' side ----

void replaySetClosedHook(void (*hook)(const std::string& path)) { closedHook = hook; }

void replayStartRecording(const std::string& path, const char* programName,
                          const char* notice) {
    replayReset();
    program = programName;
    lostNotice = notice;
    recording.path = path;
    std::string problem;
    recording.file = platformOpenForWriting(path, problem);
    if (recording.file == nullptr) {
        sayLost("cannot record to '" + path + "': " + asSaid(problem) +
            "; the game goes on without a recording");
        return;
    }
    recording.encoder = ReplayEncoder{};
    recording.crc = crc32(0L, Z_NULL, 0);
    recording.deflater = z_stream{};
    // A small memory level makes zlib close its blocks often, so that no single frame pays
    // for a big one (the files grow by a few per cent).
    if (deflateInit2(&recording.deflater, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 4,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        sayLost("cannot record to '" + path + "': zlib does not start");
        stopRecording();
        return;
    }
    recording.deflaterOpen = true;
    mode = Mode::recording;
    pcSetAnswerHooks(&kHooks);
    std::vector<uint8_t> header = encodeReplayHeader(headerNow());
    writeRecorded(header.data(), header.size());
}

bool replayLoad(const std::string& path, const char* programName) {
    replayReset();
    program = programName;
    bool missing = false;
    std::string problem;
    std::FILE* file = platformOpenForReading(path, missing, problem);
    if (file == nullptr) {
        say("cannot read the replay '" + path + "': " + asSaid(problem));
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    bool tooLarge = false;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes.size() + got > kReplayFileBytesMax) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed || tooLarge) {
        say("cannot play '" + path + "': " +
            (tooLarge ? "it is far too large to be a replay" : "it cannot be read"));
        return false;
    }
    std::string error;
    if (parseReplay(bytes.data(), bytes.size(), loaded, error) != ReplayRefusal::none) {
        say("cannot play '" + path + "': " + error);
        return false;
    }
    loadedPath = path;
    return true;
}

bool replayStartPlayback(bool force) {
    if (loadedPath.empty()) return false;
    const ReplayHeader& header = loaded.header;
    uint8_t images[kSha256Bytes] = {};
    bool imagesHere = sha256OfFile(platformDataPath(kDataFileName), images);
    bool sameImages = imagesHere == header.imagesPresent &&
                      (!imagesHere || std::memcmp(images, header.imagesSha256, kSha256Bytes) == 0);
    if (!sameImages && !force) {
        std::string recorded = header.imagesPresent
                                   ? "one with SHA-256 " + hexOf(header.imagesSha256, kSha256Bytes)
                                   : "none";
        std::string here = imagesHere ? "this one's is " + hexOf(images, kSha256Bytes)
                                      : "here there is none";
        say("cannot play '" + loadedPath + "': it was recorded with another " + kDataFileName +
            " (" + recorded + "; " + here + "); --force plays it all the same");
        return false;
    }
    if (header.gameVersion != kGameVersion)
        say("note: '" + loadedPath + "' was recorded by version " + header.gameVersion +
            ", this is version " + kGameVersion);

    std::string why;
    std::string folder = platformMakeTemporaryFolder("hoofstorm-replay-", why);
    if (folder.empty()) {
        say("cannot play '" + loadedPath + "': no folder for its " + kSaveFileName + ": " + why);
        return false;
    }
    saveFolder = pathFromUtf8(folder);
    if (header.savePresent) {
        std::string savePath = utf8FromPath(saveFolder / kSaveFileName);
        std::FILE* save = platformOpenFile(savePath, "wb");
        bool written = save != nullptr &&
                       std::fwrite(header.saveBytes.data(), 1, header.saveBytes.size(), save) ==
                           header.saveBytes.size();
        if (save != nullptr && std::fclose(save) != 0) written = false;
        if (!written) {
            say("cannot play '" + loadedPath + "': cannot rebuild its " + kSaveFileName);
            removeSaveFolder();
            return false;
        }
    }
    pcSetSaveFolder(folder);
    cursor = replayCursor(loaded.answers);
    mode = Mode::playing;
    pcSetAnswerHooks(&kHooks);
    return true;
}

void replayCleanUpOnSignals() {
    if (mode == Mode::playing && !saveFolder.empty()) replaySignalsRemoveFolder(saveFolder.string());
}

bool replayPlaybackWaiting(uint32_t* tick) {
    if (loadedPath.empty() || cursor.data == nullptr) return false;
    nextAnswer();
    if (tickReached()) return false;
    *tick = cursor.mark;
    return true;
}

bool replayRecording() { return mode == Mode::recording; }
bool replayPlayingBack() { return mode == Mode::playing; }

void replayProgramExits(int status) {
    if (mode == Mode::recording) finishRecording(status);
    if (mode == Mode::playing) mode = Mode::ended;
}

int replayGameReturned(int status) {
    if (mode == Mode::playing) {
        ReplayItem next = nextAnswer();
        std::string where = "at tick " + std::to_string(cursor.mark) + " the game ended";
        if (next.kind != ReplayItemKind::end) {
            say("replay: " + where + " (status " + std::to_string(status) + "), but " +
                heldNext(next));
            status = 3;
        } else if (static_cast<int>(next.value) != status) {
            say("replay: " + where + " with status " + std::to_string(status) +
                ", the recorded run with status " + std::to_string(next.value));
            status = 3;
        }
    }
    replayProgramExits(status);
    return status;
}

void replayReset() {
    if (mode == Mode::recording) stopRecording();
    closedHook = nullptr;
    mode = Mode::off;
    removeSaveFolder();
    loaded = Replay{};
    loadedPath.clear();
    cursor = ReplayCursor{};
}
