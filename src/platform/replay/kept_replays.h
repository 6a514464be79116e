// The runs a host keeps by itself: every run recorded into the replays folder beside the saves,
// one file a run named by the date and time it started, and a small index (index.txt) with
// what each run came to. The newest runs are kept, and every run whose score earned a place in
// the high-score table, so a high score's replay is never pruned.
//
// index.txt is text, one run a line, oldest first, fields apart by tabs:
//   started (YYYY-MM-DD HH:MM:SS, local time)  best score  level reached  speed  seconds played
//   placed in the table (0 or 1)  file name (in the replays folder)
// Lines starting with '#' and lines that do not read as a run are passed over.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"

constexpr const char* kKeptReplaysFolder = "replays";
constexpr const char* kKeptReplaysIndex = "index.txt";

struct KeptRun {
    std::string started;  // "2026-12-26 00:37:05"
    uint32_t score = 0;
    int level = 0;
    int speed = 0;
    uint32_t seconds = 0;
    bool placedInTable = false;
    std::string file;     // a plain name inside the replays folder
};

// ---- the index as text (no files) ----

std::string keptRunLine(const KeptRun& run);
// False for a line that is not a run: a comment, a field missing or out of range, a file name
// that is not a plain name of the folder (no '/', not starting with '.').
bool readKeptRunLine(const std::string& line, KeptRun& run);
std::vector<KeptRun> readKeptRunIndex(const std::string& text);
std::string keptRunIndexText(const std::vector<KeptRun>& runs);

// Which runs of `runs` (oldest first) go: all but the newest `newest` and those placed in the
// table. The order of both lists is kept.
void pruneKeptRuns(std::vector<KeptRun>& runs, size_t newest, std::vector<KeptRun>& removed);

// "last": the newest run; "best": the highest score, the newest of equals. Null when there is
// no such run (or `which` is neither).
const KeptRun* pickKeptRun(const std::vector<KeptRun>& runs, const std::string& which);

// One line of the list the player reads: date and time, score, level, speed, length, file.
std::string keptRunListLine(const KeptRun& run, const std::string& folder);

// ---- the folder on the host ----

// The replays folder inside the save folder now in force.
std::string keptReplaysFolder();
// The kept runs of the folder, oldest first (none when there is no index). False, with
// `problem` (one line), when the index cannot be read: no file (a FIFO, a folder: never waited
// on), unreadable, or larger than a list of kept runs can be.
bool keptRuns(std::vector<KeptRun>& runs, std::string& problem);
// The same, none when the index cannot be read.
std::vector<KeptRun> keptRuns();

// For a host that keeps the save folder elsewhere as well and brings that copy in whenever a
// save is read (the browser page): a file there that the other copy does not have yet would go.
// The run is recorded into `recordingFolder`, which that storage leaves alone. Its file in the
// replays folder is made at the start, under a name no other copy holds, as a change to the
// saves (between `hooks.begin` and `hooks.end`), holding the recording's start and listed;
// `keepCopy` then brings it up to the recording after each of the recording's flushes, with the
// run's line of the index as it stands (the host does it in the background: the game never
// waits for it); once the recording is closed whole, `closing` is called (no copy of an earlier
// moment may land over it from then on) and it is copied there whole, as a change to the saves
// again.
struct KeptRunStorage {
    std::string recordingFolder;
    SaveStorageHooks hooks;
    void (*keepCopy)(const std::string& recording, const std::string& kept,
                     const std::string& indexLine) = nullptr;
    void (*closing)() = nullptr;
};

// The picture a host may keep beside a run (the page's list of kept runs shows it): the run's
// file name with ".png" for ".hfr". It goes when its run goes.
std::string keptRunPictureName(const std::string& file);

// Starts recording this run into a new file of the replays folder (made when missing); once the
// recording has been closed whole, the run goes into the index with what `summary` says then,
// and the runs beyond the newest `newest` that never placed in the table are removed. Nothing is
// said unless something cannot be written. `program` prefixes the messages. With `storage`
// the run is recorded as it says.
void keepThisRun(const char* program, size_t newest, GameRunSummary (*summary)(),
                 const KeptRunStorage* storage = nullptr);
// Where this run's recording is now: in the replays folder once kept there, else where it was
// recorded; empty when nothing is recorded.
std::string thisRunsReplay();
// This run's file in the replays folder (made at its start), empty when it has none.
std::string thisRunsKeptFile();

// For --replay last|best: the path of that kept run; false with `error` (one line) when there
// is none or the index cannot be read.
bool findKeptReplay(const std::string& which, std::string& path, std::string& error);

// For --list-replays: the kept runs, newest first, one a line; a line saying there are none
// when the folder holds none. False, printing nothing, with `problem` as keptRuns says it.
bool printKeptReplays(std::FILE* out, std::string& problem);
