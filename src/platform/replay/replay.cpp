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
#include "platform/replay/playback_folder.h"
#include "platform/replay/replay_signals.h"
#include "platform/replay/replay_watch.h"

namespace {

// A recording ends in off. A playback that stops or exits ends in ended, which keeps the cursor
// and the loaded replay for replayPlaybackWaiting to look at.
enum class Mode { off, recording, playing, ended };
Mode mode = Mode::off;
std::string program = "hoofstorm";

std::string lastSaid;
void say(const std::string& message) {
    lastSaid = program + ": " + message;
    platformWarning(lastSaid);
}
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
// What is on disk always ends where a reader may stop: the header, then the zlib stream up to
// a flush point, brought up to date every two seconds of play and closed with the trailer at
// the end. A program killed outright leaves its recording cut off at the last flush point,
// which plays back to there (docs/replay-format.md).

constexpr size_t kTokensPerDeflate = 512;  // small steps: no frame ever pays for a big one
constexpr uint64_t kFlushEveryNanos = 2000000000;

struct Recording {
    std::FILE* file = nullptr;
    std::string path;
    bool ownFile = false;  // made for the recording alone: removed when nothing of it is whole
    ReplayEncoder encoder;
    std::vector<uint8_t> tokens;
    std::vector<uint8_t> made;  // the stream's bytes not yet on disk
    z_stream deflater{};
    bool deflaterOpen = false;
    uLong crc = 0;
    uint64_t onDisk = 0;        // bytes written whole, all of them up to a flush point
    uint64_t flushedAt = 0;     // the machine's time of the last flush
    uint8_t out[16384];
};
Recording recording;
void (*closedHook)(const std::string& path) = nullptr;
void (*flushedHook)() = nullptr;
void (*failedHook)(const std::string& path, bool removed) = nullptr;

void stopRecording() {
    if (recording.deflaterOpen) deflateEnd(&recording.deflater);
    recording.deflaterOpen = false;
    if (recording.file != nullptr) std::fclose(recording.file);
    recording.file = nullptr;
    recording.tokens.clear();
    recording.made.clear();
    mode = Mode::off;
}

// A write that failed is taken back to the last flush point, so what stays is a recording cut
// off there; a file of the recording's own with nothing whole in it goes.
void recordingFailed(int error) {
    sayLost("cannot write the recording '" + recording.path + "': " + std::strerror(error) +
            "; the game goes on without it");
    std::string path = recording.path;
    bool removed = false;
    if (recording.file != nullptr) {
        hostCutFile(recording.file, recording.onDisk);
        if (recording.ownFile && recording.onDisk == 0) {
            std::fclose(recording.file);
            recording.file = nullptr;
            removed = platformRemoveFile(path);
        }
    }
    stopRecording();
    void (*hook)(const std::string&, bool) = failedHook;
    failedHook = nullptr;
    closedHook = nullptr;
    flushedHook = nullptr;
    if (hook != nullptr) hook(path, removed);
}

void keep(const uint8_t* bytes, size_t count) {
    recording.crc = crc32(recording.crc, bytes, static_cast<uInt>(count));
    recording.made.insert(recording.made.end(), bytes, bytes + count);
}

// What has been made goes to disk, whole.
bool writeMade() {
    std::vector<uint8_t>& made = recording.made;
    errno = 0;
    if (std::fwrite(made.data(), 1, made.size(), recording.file) != made.size() ||
        std::fflush(recording.file) != 0) {
        recordingFailed(errno != 0 ? errno : EIO);
        return false;
    }
    recording.onDisk += made.size();
    made.clear();
    return true;
}

// Puts the waiting tokens through zlib: Z_NO_FLUSH as the game goes, Z_SYNC_FLUSH for a flush
// point, Z_FINISH to close the stream.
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
        keep(recording.out, sizeof recording.out - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    recording.tokens.clear();
    return true;
}

// The recording on disk brought up to now, ending at a flush point.
bool flushRecording() {
    if (!deflateTokens(Z_SYNC_FLUSH) || !writeMade()) return false;
    recording.flushedAt = platformNowNanos();
    return true;
}

void finishRecording(int status) {
    if (mode != Mode::recording) return;
    encodeEnd(recording.encoder, status, recording.tokens);
    if (!deflateTokens(Z_FINISH)) return;
    uint8_t trailer[4];
    for (int i = 0; i < 4; ++i) trailer[i] = static_cast<uint8_t>(recording.crc >> (8 * i));
    recording.made.insert(recording.made.end(), trailer, trailer + sizeof trailer);
    if (!writeMade()) return;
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
    flushedHook = nullptr;
    failedHook = nullptr;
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
        // A save file that exists but is empty still counts as present, so the playback rebuilds
        // an empty file and not none.
        header.savePresent = true;
        header.saveBytes.resize(kReplaySaveBytesMax);
        // Makes room for the largest save, then shrinks to what was read: a file of 100 bytes
        // leaves 100, and a longer one is cut at the limit.
        header.saveBytes.resize(std::fread(header.saveBytes.data(), 1, kReplaySaveBytesMax, save));
        std::fclose(save);
    }
    return header;
}

// ---- playback ----

Replay loaded;
std::string loadedPath;
ReplayProblem lastProblem = ReplayProblem::none;  // why the last load or start refused
ReplayCursor cursor;
std::filesystem::path saveFolder;  // the playback's own, with the rebuilt ZOVI.DAT

void removeSaveFolder() {
    if (saveFolder.empty()) return;
    replaySignalsForgetFolder();
    removePlaybackFolder(utf8FromPath(saveFolder));
    saveFolder.clear();
}

// The playback's save folder stays until the process ends, so that whoever looks at the run's
// end (the replay suite) still finds its ZOVI.DAT there.
struct SaveFolderRemover {
    // Declared after `saveFolder` and so destroyed before it: the path is still valid when this
    // runs at the end of the process.
    ~SaveFolderRemover() { removeSaveFolder(); }
} saveFolderRemover;

// The recorded ZOVI.DAT in the playback's folder, as the run found it (none when it had none).
bool rebuildSave() {
    std::string savePath = utf8FromPath(saveFolder / kSaveFileName);
    const ReplayHeader& header = loaded.header;
    if (!header.savePresent) {
        platformRemoveFile(savePath);
        return true;
    }
    std::FILE* save = platformOpenFile(savePath, "wb");
    bool written = save != nullptr &&
                   std::fwrite(header.saveBytes.data(), 1, header.saveBytes.size(), save) ==
                       header.saveBytes.size();
    if (save != nullptr && std::fclose(save) != 0) written = false;
    return written;
}

// A recording cut off holds no end: its answers simply stop.
bool atCut(const ReplayCursor& from) {
    return loaded.cut && from.runLeft == 0 && from.position == from.size;
}

// The checked tokens cannot fail; should they all the same, the playback stops as at a
// question the recording does not hold.
ReplayItem readItem(ReplayCursor& from) {
    ReplayItem item;
    std::string error;
    if (!nextReplayItem(from, item, error)) {
        item.kind = ReplayItemKind::end;
        item.value = atCut(from) ? 0 : 3;
    }
    return item;
}

// Moves past the time marks before the next answer; gives that answer without taking it.
ReplayItem nextAnswer() {
    for (;;) {
        // Reads ahead on a copy. Only a mark is written back to `cursor`, so calling this again
        // gives the same answer until readItem(cursor) takes it, and cursor.mark is by then the
        // tick at which that answer is due.
        ReplayCursor ahead = cursor;
        ReplayItem item = readItem(ahead);
        if (item.kind != ReplayItemKind::mark) return item;
        cursor = ahead;
    }
}

// The signed difference stays right when the 32-bit count wraps: tick 5 against mark 0xFFFFFFF0
// gives 21, which is reached. It holds while the two are less than 2^31 ticks apart.
bool tickReached() { return static_cast<int32_t>(pcTickCount() - cursor.mark) >= 0; }

// A retrace answer waits for more than its tick: the model's own retrace bit must also have the
// recorded value. A recorded 1 is held back until the model is in retrace, which keeps the game in
// step with the picture.
bool due(const ReplayItem& next) {
    if (!tickReached()) return false;
    return next.kind != ReplayItemKind::answer || next.question != MachineQuestion::retrace ||
           pcInRetrace() == (next.value != 0);
}

[[noreturn]] void stopPlayback(int status, const std::string& message) {
    // Set before platformExit, so that the exit path no longer sees a running playback.
    mode = Mode::ended;
    if (!message.empty()) say("replay: " + message);
    platformExit(status);
}

// Said once, when a run cut off is first played to its cut (not by a watcher's look ahead).
// The tick is where the playback stands: the game may go on past the recording's last mark
// without asking anything (a delay), to the first question the recording cannot answer, and
// there the run is held.
bool cutSaid = false;
void sayCut() {
    if (cutSaid || watchScanning()) return;
    cutSaid = true;
    uint32_t heldAt = tickReached() ? pcTickCount() : cursor.mark;
    say("replay: the run was cut off here, at tick " + std::to_string(heldAt) +
        ": its program was ended before it could close the recording");
}

// The recording's end, met where the game asks for more: a watcher may hold the run there or
// play it again; otherwise the program ends with the recorded status.
[[noreturn]] void endOfRecording(int status) {
    bool cut = atCut(cursor);
    if (cut) sayCut();
    watchEndMet(status, cut);
    stopPlayback(status, "");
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
        endOfRecording(static_cast<int>(next.value));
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
    if (recording.tokens.size() >= kTokensPerDeflate && !deflateTokens(Z_NO_FLUSH)) return;
    if (platformNowNanos() - recording.flushedAt >= kFlushEveryNanos && flushRecording() &&
        flushedHook != nullptr)
        flushedHook();
}

// Escape ends a playback (held at its end: with the run's own status).
void viewerKey(uint8_t code) {
    int status = 0;
    watchHeldAtEnd(&status);
    if (mode == Mode::playing && code == 27) stopPlayback(status, "");
}

// Tells when the playback can next go on, in the order `due` checks: first the tick of the mark,
// then the next change of the retrace bit, and `now` when nothing is left to wait for. UINT64_MAX
// means that no playback sets a time.
uint64_t nextDueNanos(uint64_t now) {
    if (mode != Mode::playing) return UINT64_MAX;
    ReplayItem next = nextAnswer();
    if (!tickReached()) return pcTickDueNanos(cursor.mark, now);
    if (!due(next)) return pcNextRetraceEdgeNanos(now);
    return now;
}

bool playingBack() { return mode == Mode::playing; }

void machineResets() { replayReset(); }

// One table serves recording and playback. It may stay installed after either has ended, because
// the hooks that answer or note look at `mode` first and then do nothing.
constexpr MachineAnswerHooks kHooks{answerInstead, noteAnswer, nextDueNanos, playingBack,
                                    viewerKey, machineResets};

// The header goes to disk at once, and with it the start of the stream: from the first moment
// the file is a recording cut off before its first answer, never an empty file.
void startRecordingInto(std::FILE* file, const std::string& path, bool ownFile) {
    recording.file = file;
    recording.path = path;
    recording.ownFile = ownFile;
    recording.onDisk = 0;
    recording.made.clear();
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
    keep(header.data(), header.size());
    flushRecording();
}

}  // namespace

// ---- the backends' side ----

void replaySetClosedHook(void (*hook)(const std::string& path)) { closedHook = hook; }

void replaySetFlushedHook(void (*hook)()) { flushedHook = hook; }
void replaySetFailedHook(void (*hook)(const std::string& path, bool removed)) { failedHook = hook; }

void replayStartRecording(const std::string& path, const char* programName,
                          const char* notice) {
    replayReset();
    program = programName;
    lostNotice = notice;
    std::string problem;
    std::FILE* file = platformOpenForWriting(path, problem);
    if (file == nullptr) {
        sayLost("cannot record to '" + path + "': " + asSaid(problem) +
                "; the game goes on without a recording");
        return;
    }
    startRecordingInto(file, path, false);
}

void replayStartRecordingInto(std::FILE* file, const std::string& path, const char* programName,
                              const char* notice) {
    replayReset();
    program = programName;
    lostNotice = notice;
    startRecordingInto(file, path, true);
}

bool replayLoad(const std::string& path, const char* programName) {
    replayReset();
    program = programName;
    bool missing = false;
    std::string problem;
    std::FILE* file = platformOpenForReading(path, missing, problem);
    if (file == nullptr) {
        say("cannot read the replay '" + path + "': " + asSaid(problem));
        lastProblem = ReplayProblem::unreadable;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    bool tooLarge = false;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        // What does not begin as a replay is none, however long it goes on.
        size_t seen = bytes.size() < sizeof kReplayMagic ? bytes.size() : sizeof kReplayMagic;
        if (std::memcmp(bytes.data(), kReplayMagic, seen) != 0) break;
        if (bytes.size() > kReplayFileBytesMax) {
            tooLarge = true;
            break;
        }
    }
    bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed || tooLarge) {
        say("cannot play '" + path + "': " +
            (tooLarge ? "it is far too large to be a replay" : "it cannot be read"));
        lastProblem = tooLarge ? ReplayProblem::tooLarge : ReplayProblem::unreadable;
        return false;
    }
    std::string error;
    ReplayRefusal refusal = parseReplay(bytes.data(), bytes.size(), loaded, error);
    if (refusal != ReplayRefusal::none) {
        say("cannot play '" + path + "': " + error);
        lastProblem = refusal == ReplayRefusal::foreign       ? ReplayProblem::foreign
                  : refusal == ReplayRefusal::newerFormat ? ReplayProblem::newerFormat
                  : refusal == ReplayRefusal::truncated   ? ReplayProblem::truncated
                                                          : ReplayProblem::damaged;
        return false;
    }
    loadedPath = path;
    return true;
}

const std::string& replayLastSaid() { return lastSaid; }

ReplayProblem replayProblem() { return lastProblem; }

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
        lastProblem = ReplayProblem::otherImages;
        return false;
    }
    if (header.gameVersion != kGameVersion)
        say("note: '" + loadedPath + "' was recorded by version " + header.gameVersion +
            ", this is version " + kGameVersion);

    std::string why;
    std::string folder = makePlaybackFolder(why);
    if (folder.empty()) {
        say("cannot play '" + loadedPath + "': no folder for its " + kSaveFileName + ": " + why);
        lastProblem = ReplayProblem::noSaveFolder;
        return false;
    }
    saveFolder = pathFromUtf8(folder);
    if (!rebuildSave()) {
        say("cannot play '" + loadedPath + "': cannot rebuild its " + kSaveFileName);
        lastProblem = ReplayProblem::noSaveFolder;
        removeSaveFolder();
        return false;
    }
    pcSetSaveFolder(folder);
    cursor = replayCursor(loaded.answers);
    mode = Mode::playing;
    pcSetAnswerHooks(&kHooks);
    return true;
}

bool replayRewind() {
    if (loadedPath.empty() || saveFolder.empty()) return false;
    bool rebuilt = rebuildSave();
    pcSetSaveFolder(utf8FromPath(saveFolder));
    cursor = replayCursor(loaded.answers);
    mode = Mode::playing;
    pcSetAnswerHooks(&kHooks);
    return rebuilt;
}

uint64_t replayFlushDueNanos() {
    if (mode != Mode::recording || recording.tokens.empty()) return UINT64_MAX;
    return recording.flushedAt + kFlushEveryNanos;
}

void replayFlushIfDue() {
    if (mode != Mode::recording || recording.tokens.empty() ||
        platformNowNanos() - recording.flushedAt < kFlushEveryNanos)
        return;
    if (flushRecording() && flushedHook != nullptr) flushedHook();
}

void replayFlushNow() {
    if (mode == Mode::recording && flushRecording() && flushedHook != nullptr) flushedHook();
}

uint32_t replayLastTick() { return loaded.endTick; }
bool replayCutOff() { return loaded.cut; }

void replayCleanUpOnSignals() {
    if (mode == Mode::playing && !saveFolder.empty()) replaySignalsRemoveFolder(saveFolder.string());
}

bool replayPlaybackWaiting(uint32_t* tick) {
    // A replay that is loaded but not yet started has no cursor data. `tick` is written only when
    // the result is true.
    if (loadedPath.empty() || cursor.data == nullptr) return false;
    nextAnswer();
    if (tickReached()) return false;
    *tick = cursor.mark;
    return true;
}

bool replayRecording() { return mode == Mode::recording; }
bool replayPlayingBack() { return mode == Mode::playing; }

void replayProgramExits(int status) {
    // finishRecording leaves the mode off, so a second call, as when platformExit follows
    // replayGameReturned, does nothing.
    if (mode == Mode::recording) finishRecording(status);
    if (mode == Mode::playing) mode = Mode::ended;
}

int replayGameReturned(int status) {
    if (mode == Mode::playing) {
        ReplayItem next = nextAnswer();
        std::string where = "at tick " + std::to_string(cursor.mark) + " the game ended";
        bool cut = atCut(cursor);
        if (next.kind == ReplayItemKind::end && (cut || static_cast<int>(next.value) == status)) {
            if (cut) sayCut();
            watchEndMet(status, cut);
        } else if (next.kind != ReplayItemKind::end) {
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
    watchStop();
    if (mode == Mode::recording) stopRecording();
    closedHook = nullptr;
    flushedHook = nullptr;
    failedHook = nullptr;
    mode = Mode::off;
    cutSaid = false;
    removeSaveFolder();
    loaded = Replay{};
    loadedPath.clear();
    lastProblem = ReplayProblem::none;
    cursor = ReplayCursor{};
}
