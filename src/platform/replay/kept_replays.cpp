#include "platform/replay/kept_replays.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "platform/host/file_lock.h"
#include "platform/host/host_paths.h"
#include "platform/host/local_time.h"
#include "platform/host/replace_file.h"
#include "platform/machine/pc_model.h"
#include "platform/replay/replay.h"

namespace {

constexpr const char* kIndexHeading =
    "# Hoofstorm's kept replays, oldest first: started, score, level, speed, seconds, "
    "in the high-score table, file\n";
constexpr const char* kLockName = ".index.lock";
constexpr uint32_t kLevelsWon = 21;

bool readWhole(const std::string& text, uint64_t high, uint64_t& value) {
    if (text.empty() || text.size() > 10) return false;
    auto [stop, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    return fault == std::errc() && stop == text.data() + text.size() && value <= high;
}

bool plainName(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// "2026-12-26 00:37:05": digits where digits go.
bool readStarted(const std::string& text) {
    const char* shape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != std::strlen(shape)) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (shape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i]) return false;
    return true;
}

std::string levelText(int level) {
    if (level >= static_cast<int>(kLevelsWon)) return "won";
    if (level <= 0) return "-";
    return std::to_string(level);
}

std::string lengthText(uint32_t seconds) {
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    else
        std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
    return text;
}

// ---- the run being kept ----

std::string program = "hoofstorm";
size_t keptNewest = 50;
GameRunSummary (*summaryOf)() = nullptr;
uint64_t startedNanos = 0;
std::string startedText;
std::tm startedLocal{};
// Recorded into a folder of its own, its copy in the replays folder brought up to it as it goes
// and made whole once it is closed.
bool staged = false;
SaveStorageHooks storage;
void (*keepCopy)(const std::string&, const std::string&, const std::string&) = nullptr;
void (*closing)() = nullptr;
std::string runPath;
std::string keptPath;  // a staged run's file in the replays folder

// The run is lost, or kept where it cannot be found by --replay last: the player is told.
constexpr const char* kNotKept = "This run is not kept";
constexpr const char* kNotListed = "This run is kept but not listed";
void sayLost(const char* notice, const std::string& message) {
    platformTellPlayer(notice, program + ": " + message);
}
// The run's line is written at its start, between levels and at its end: a list that cannot
// take it is said once a run, when the run ends (or its recording fails), as its last word.
bool listingQuietly = false;
bool notListedSaid = false;
void sayNotListed(const std::string& message) {
    if (listingQuietly || notListedSaid) return;
    notListedSaid = true;
    sayLost(kNotListed, message);
}

// With the host's own separator ("\\" on Windows).
std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : utf8FromPath(pathFromUtf8(folder) / pathFromUtf8(name));
}

// A list of kept runs is a line of under a hundred bytes a run: this is some 40,000 of them.
constexpr size_t kLargestIndex = 4u << 20;

// The whole file, read without ever waiting on something that only bears its name. False with
// `problem` (to follow the file's name: "is a FIFO, not a file", or the system's reason) when
// it is missing (`missing`), no file, unreadable, or longer than `largest`.
bool readWholeFile(const std::string& path, std::string& bytes, size_t largest, bool& missing,
                   std::string& problem) {
    std::FILE* file = platformOpenForReading(path, missing, problem);
    if (file == nullptr) return false;
    char chunk[65536];
    size_t got;
    bytes.clear();
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= largest)
        bytes.append(chunk, got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) problem = "cannot be read";
    else if (bytes.size() > largest)
        problem = "is larger than " + std::to_string(largest >> 20) + " MiB, more than it can be";
    return !failed && bytes.size() <= largest;
}

// The index as text, "" when there is none yet. False, with `problem` (one line naming it),
// when something bears its name that cannot serve as one; it is then left as it is.
bool readIndexText(const std::string& folder, std::string& text, std::string& problem) {
    const std::string path = inFolder(folder, kKeptReplaysIndex);
    bool missing = false;
    std::string why;
    text.clear();
    if (readWholeFile(path, text, kLargestIndex, missing, why) || missing) return true;
    problem = "the list of kept replays '" + path + "' " +
              (why.rfind("is ", 0) == 0 ? why : "cannot be read: " + why);
    text.clear();
    return false;
}

// The new index beside the old, then put in its place: a crash leaves one or the other whole.
bool writeIndexText(const std::string& folder, const std::string& text, std::string& failure) {
    return hostReplaceFile(inFolder(folder, kKeptReplaysIndex), text.data(), text.size(), failure);
}

// Two copies of the game may end a run at the same moment: each changes the index under a lock.
// A host whose storage keeps the other copies out of a change by itself (the page's tabs) needs
// no lock file, and one that an older version left in the folder goes.
struct IndexLock {
    intptr_t lock = -1;
    explicit IndexLock(const std::string& folder) {
        if (storage.begin == nullptr)
            lock = hostLockFile(inFolder(folder, kLockName));
        else if (hostExists(inFolder(folder, kLockName)))
            platformRemoveFile(inFolder(folder, kLockName));
    }
    ~IndexLock() { hostUnlockFile(lock); }
};

// The run's file, made new under a name no other file holds: two copies of the game starting
// in the same second each get a file of their own, whichever makes its file first.
std::FILE* makeRunFile(const std::string& folder, const std::tm& local, std::string& name,
                       std::string& why) {
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "hoofstorm-%Y-%m-%d-%H%M%S", &local);
    for (int n = 1; n <= 1000; ++n) {
        name = stamp;
        if (n > 1) {
            name += '-';
            name += std::to_string(n);
        }
        name += ".hfr";
        bool taken = false;
        std::FILE* file = hostCreateNewFile(inFolder(folder, name), taken, why);
        if (file != nullptr || !taken) return file;
    }
    why = "a thousand runs of that second are kept already";
    return nullptr;
}

// The run goes into the index, and the runs beyond the newest go. False when the index cannot
// be written (said).
bool addToIndex(const std::string& folder, const KeptRun& run) {
    IndexLock lock(folder);
    std::string text, problem;
    if (!readIndexText(folder, text, problem)) {
        sayNotListed("this run is kept as '" + inFolder(folder, run.file) + "' but not listed: " +
                     problem);
        return false;
    }
    std::vector<KeptRun> runs = readKeptRunIndex(text);
    // A run whose file the player has removed goes from the index too, and so does an old line
    // that names this run's file (its own was removed, and the name given again).
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [&](const KeptRun& kept) {
                                  return kept.file == run.file ||
                                         !hostExists(inFolder(folder, kept.file));
                              }),
               runs.end());
    runs.push_back(run);
    std::vector<KeptRun> removed;
    pruneKeptRuns(runs, keptNewest, removed);
    std::string failure;
    if (!writeIndexText(folder, keptRunIndexText(runs), failure)) {
        sayNotListed("cannot write the list of kept replays in '" + folder + "': " + failure);
        return false;
    }
    for (const KeptRun& gone : removed) {
        platformRemoveFile(inFolder(folder, gone.file));
        if (hostExists(inFolder(folder, keptRunPictureName(gone.file))))
            platformRemoveFile(inFolder(folder, keptRunPictureName(gone.file)));
    }
    return true;
}

// The run as it stands now, for its line of the index.
KeptRun runNow(const std::string& path) {
    KeptRun run;
    run.started = startedText;
    GameRunSummary summary = summaryOf != nullptr ? summaryOf() : GameRunSummary{};
    run.score = summary.bestScore;
    run.level = summary.levelReached;
    run.speed = summary.speed;
    run.placedInTable = summary.placedInTable;
    run.seconds = static_cast<uint32_t>((platformNowNanos() - startedNanos) / 1000000000u);
    run.file = utf8FromPath(pathFromUtf8(path).filename());
    return run;
}

// A run kept in the replays folder has its line from its start, brought up to date between
// levels as the recording reaches the disk: a run whose program is killed stays listed, with
// what it came to by then, and plays back to where it was cut off.
KeptRun lineWritten;

bool sameSummary(const KeptRun& a, const KeptRun& b) {
    return a.score == b.score && a.level == b.level && a.speed == b.speed &&
           a.placedInTable == b.placedInTable;
}

void runFlushed() {
    if (staged) {
        if (keepCopy != nullptr && !keptPath.empty())
            keepCopy(runPath, keptPath, keptRunLine(runNow(keptPath)));
        return;
    }
    if (platformPlayInProgress()) return;  // a level's frames are never held up by the index
    KeptRun run = runNow(runPath);
    if (sameSummary(run, lineWritten)) return;
    listingQuietly = true;
    if (addToIndex(keptReplaysFolder(), run)) lineWritten = run;
    listingQuietly = false;
}

// The recording could not be written on: what reached the disk stays listed as a run cut off
// there; a run of which nothing was kept leaves the index. (A staged run's copy in the
// replays folder stays as it was last brought up, cut off there.)
void runFailed(const std::string& path, bool removed) {
    if (staged) {
        if (removed) runPath = keptPath;
        return;
    }
    std::string folder = keptReplaysFolder();
    if (!removed) {
        addToIndex(folder, runNow(path));
        return;
    }
    IndexLock lock(folder);
    std::string text, problem;
    if (!readIndexText(folder, text, problem)) return;
    std::vector<KeptRun> runs = readKeptRunIndex(text);
    std::string file = utf8FromPath(pathFromUtf8(path).filename());
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [&](const KeptRun& kept) { return kept.file == file; }),
               runs.end());
    std::string failure;
    writeIndexText(folder, keptRunIndexText(runs), failure);
    runPath.clear();
}

// What the recording at `from` holds, written whole over `to`.
bool copyRecording(const std::string& from, const std::string& to) {
    std::string bytes, why;
    bool missing = false;
    return readWholeFile(from, bytes, kReplayFileBytesMax, missing, why) &&
           hostReplaceFile(to, bytes.data(), bytes.size(), why);
}

// A staged run's file in the replays folder, made new under a name no other copy of the game
// holds (false, with `why`, when it cannot be).
bool makeKeptFile(const std::string& folder, std::string& why) {
    std::string name;
    std::FILE* file = makeRunFile(folder, startedLocal, name, why);
    if (file == nullptr) return false;
    std::fclose(file);
    keptPath = inFolder(folder, name);
    return true;
}

// The staged recording at `path` copied whole over its file in the replays folder (made now if
// it could not be at the start).
bool keepWhole(const std::string& path, const std::string& folder) {
    std::string bytes, why;
    if (!hostMakeFolders(folder, false, why)) {
        sayLost(kNotKept, "cannot make the replays folder '" + folder + "': " + why +
                              "; this run is not kept");
        return false;
    }
    bool missing = false;
    if (!readWholeFile(path, bytes, kReplayFileBytesMax, missing, why)) {
        sayLost(kNotKept,
                "cannot read this run's replay '" + path + "': " + why + "; it is not kept");
        return false;
    }
    if ((keptPath.empty() && !makeKeptFile(folder, why)) ||
        !hostReplaceFile(keptPath, bytes.data(), bytes.size(), why)) {
        sayLost(kNotKept, "cannot keep this run's replay in '" + folder + "': " + why);
        return false;
    }
    platformRemoveFile(path);
    runPath = keptPath;
    return true;
}

void runClosed(const std::string& path) {
    std::string folder = keptReplaysFolder();
    if (!staged) {
        addToIndex(folder, runNow(path));
        return;
    }
    if (closing != nullptr) closing();
    // Like a change to a save: the others kept out and the latest copy brought in first.
    if (storage.begin != nullptr) storage.begin();
    bool kept = keepWhole(path, folder);
    bool indexed = kept && addToIndex(folder, runNow(keptPath));
    if (storage.end != nullptr) storage.end(kept || indexed);
}

// A staged run: its file in the replays folder made and listed at once, holding the
// recording's start, as a change to the saves; the recording itself goes into a folder of the
// host's own. When the replays folder cannot take it, the run is recorded all the same and
// kept there at its end, if it can be by then.
void startStagedRun(const std::string& recordingFolder) {
    std::string folder = keptReplaysFolder();
    std::string why;
    if (!hostMakeFolders(recordingFolder, false, why)) {
        sayLost(kNotKept, "cannot make the folder '" + recordingFolder + "' to record in: " + why +
                              "; this run is not kept");
        return;
    }
    if (storage.begin != nullptr) storage.begin();
    std::string keptWhy;
    if (!hostMakeFolders(folder, false, keptWhy) || !makeKeptFile(folder, keptWhy)) keptPath.clear();
    std::string name;
    std::FILE* file = makeRunFile(recordingFolder, startedLocal, name, why);
    if (file == nullptr) {
        sayLost(kNotKept, "cannot keep this run in '" + recordingFolder + "': " + why);
    } else {
        std::string path = inFolder(recordingFolder, name);
        replayStartRecordingInto(file, path, program.c_str(), kNotKept);
        if (replayRecording()) runPath = path;
    }
    bool changed = !keptPath.empty();
    if (!keptPath.empty() && (runPath.empty() || !copyRecording(runPath, keptPath))) {
        platformRemoveFile(keptPath);
        keptPath.clear();
    }
    if (!keptPath.empty()) {
        lineWritten = runNow(keptPath);
        listingQuietly = true;
        addToIndex(folder, lineWritten);
        listingQuietly = false;
    }
    if (storage.end != nullptr) storage.end(changed);
    if (runPath.empty()) return;
    replaySetClosedHook(runClosed);
    replaySetFlushedHook(runFlushed);
    replaySetFailedHook(runFailed);
}

}  // namespace

std::string keptRunLine(const KeptRun& run) {
    return run.started + "\t" + std::to_string(run.score) + "\t" + std::to_string(run.level) +
           "\t" + std::to_string(run.speed) + "\t" + std::to_string(run.seconds) + "\t" +
           (run.placedInTable ? "1" : "0") + "\t" + run.file + "\n";
}

bool readKeptRunLine(const std::string& line, KeptRun& run) {
    if (line.empty() || line.front() == '#') return false;
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? tab : tab - from));
        if (tab == std::string::npos) break;
        from = tab + 1;
    }
    if (fields.size() != 7) return false;
    uint64_t score, level, speed, seconds, placed;
    if (!readStarted(fields[0]) || !readWhole(fields[1], UINT32_MAX, score) ||
        !readWhole(fields[2], 999, level) || !readWhole(fields[3], 9, speed) ||
        !readWhole(fields[4], UINT32_MAX, seconds) || !readWhole(fields[5], 1, placed) ||
        !plainName(fields[6]))
        return false;
    run = KeptRun{fields[0],
                  static_cast<uint32_t>(score),
                  static_cast<int>(level),
                  static_cast<int>(speed),
                  static_cast<uint32_t>(seconds),
                  placed == 1,
                  fields[6]};
    return true;
}

std::vector<KeptRun> readKeptRunIndex(const std::string& text) {
    std::vector<KeptRun> runs;
    std::istringstream lines(text);
    std::string line;
    KeptRun run;
    while (std::getline(lines, line))
        if (readKeptRunLine(line, run)) runs.push_back(run);
    return runs;
}

std::string keptRunIndexText(const std::vector<KeptRun>& runs) {
    std::string text = kIndexHeading;
    for (const KeptRun& run : runs) text += keptRunLine(run);
    return text;
}

void pruneKeptRuns(std::vector<KeptRun>& runs, size_t newest, std::vector<KeptRun>& removed) {
    std::vector<KeptRun> kept;
    for (size_t i = 0; i < runs.size(); ++i) {
        bool isNewest = runs.size() - i <= newest;
        (isNewest || runs[i].placedInTable ? kept : removed).push_back(runs[i]);
    }
    runs = kept;
}

const KeptRun* pickKeptRun(const std::vector<KeptRun>& runs, const std::string& which) {
    if (runs.empty()) return nullptr;
    if (which == "last") return &runs.back();
    if (which != "best") return nullptr;
    const KeptRun* best = &runs.front();
    for (const KeptRun& run : runs)
        if (run.score >= best->score) best = &run;
    return best;
}

std::string keptRunListLine(const KeptRun& run, const std::string& folder) {
    char line[160];
    std::snprintf(line, sizeof line, "%s  score %8u  level %-3s  speed %d  %8s  ",
                  run.started.c_str(), run.score, levelText(run.level).c_str(), run.speed,
                  lengthText(run.seconds).c_str());
    return line + inFolder(folder, run.file);
}

std::string keptReplaysFolder() { return platformSavePath(kKeptReplaysFolder); }

bool keptRuns(std::vector<KeptRun>& runs, std::string& problem) {
    std::string text;
    bool read = readIndexText(keptReplaysFolder(), text, problem);
    runs = readKeptRunIndex(text);
    return read;
}

std::vector<KeptRun> keptRuns() {
    std::vector<KeptRun> runs;
    std::string ignored;
    keptRuns(runs, ignored);
    return runs;
}

void keepThisRun(const char* programName, size_t newest, GameRunSummary (*summary)(),
                 const KeptRunStorage* storedElsewhere) {
    program = programName;
    notListedSaid = false;
    keptNewest = newest;
    summaryOf = summary;
    staged = storedElsewhere != nullptr;
    storage = staged ? storedElsewhere->hooks : SaveStorageHooks{};
    keepCopy = staged ? storedElsewhere->keepCopy : nullptr;
    closing = staged ? storedElsewhere->closing : nullptr;
    runPath.clear();
    keptPath.clear();
    startedLocal = hostLocalTimeNow();
    char started[32];
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S", &startedLocal);
    startedText = started;
    startedNanos = platformNowNanos();
    if (staged) return startStagedRun(storedElsewhere->recordingFolder);
    std::string folder = keptReplaysFolder();
    std::string why;
    if (!hostMakeFolders(folder, false, why)) {
        sayLost(kNotKept, "cannot make the replays folder '" + folder + "': " + why +
                              "; this run is not kept");
        return;
    }
    std::string name;
    std::FILE* file = makeRunFile(folder, startedLocal, name, why);
    if (file == nullptr) {
        sayLost(kNotKept, "cannot keep this run in '" + folder + "': " + why);
        return;
    }
    std::string path = inFolder(folder, name);
    replayStartRecordingInto(file, path, programName, kNotKept);
    if (!replayRecording()) return;
    runPath = path;
    replaySetClosedHook(runClosed);
    replaySetFlushedHook(runFlushed);
    replaySetFailedHook(runFailed);
    lineWritten = runNow(path);
    listingQuietly = true;
    addToIndex(folder, lineWritten);
    listingQuietly = false;
}

std::string thisRunsReplay() { return runPath; }

std::string thisRunsKeptFile() { return keptPath; }

std::string keptRunPictureName(const std::string& file) {
    const std::string ending = ".hfr";
    bool replayName = file.size() > ending.size() &&
                      file.compare(file.size() - ending.size(), ending.size(), ending) == 0;
    return (replayName ? file.substr(0, file.size() - ending.size()) : file) + ".png";
}

bool findKeptReplay(const std::string& which, std::string& path, std::string& error) {
    std::vector<KeptRun> runs;
    if (!keptRuns(runs, error)) return false;
    const KeptRun* run = pickKeptRun(runs, which);
    if (run == nullptr) {
        error = "there is no kept replay in '" + keptReplaysFolder() + "' yet";
        return false;
    }
    path = inFolder(keptReplaysFolder(), run->file);
    return true;
}

bool printKeptReplays(std::FILE* out, std::string& problem) {
    std::vector<KeptRun> runs;
    if (!keptRuns(runs, problem)) return false;
    // Whole paths, to be copied into another command.
    std::error_code ignored;
    std::string folder =
        utf8FromPath(std::filesystem::absolute(pathFromUtf8(keptReplaysFolder()), ignored));
    if (runs.empty()) std::fprintf(out, "No kept replays in %s yet.\n", folder.c_str());
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        std::fprintf(out, "%s\n", keptRunListLine(*run, folder).c_str());
    return true;
}
