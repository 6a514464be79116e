// Replays in the page. Every run is recorded, as in the window, and kept in the replays folder
// of the save folder, which the browser keeps in IndexedDB: the newest 20 runs and every run
// that entered the high-score table. The save folder is replaced by the browser's copy whenever
// the game reads a save (another tab may have changed it), so the run is recorded into a
// folder of the page's memory. Its file in the replays folder is made at the start, as a change
// to the saves, and the page's library.js stores what the recording holds into it in the
// background after each of the recording's flushes (every two seconds of play), so a tab
// closed in the middle of a run keeps the run so far, cut off there; at the end it is written
// whole, as a change to the saves again. A run the page was given to watch (a file picked or
// dropped on the page, ?replay=URL, ?replay=last or best, a kept run chosen in the list) is
// played back instead, for the watcher to take in hand (web_watch.cpp). When the program ends
// the page is handed the run's file for its Download replay button.
#include <emscripten.h>

#include <cstring>
#include <string>

#include "platform/machine/platform.h"
#include "platform/host/command_line.h"
#include "platform/replay/kept_replays.h"
#include "platform/replay/replay.h"
#include "platform/web/web_backend.h"

#ifndef HOOFSTORM_VERSION
#define HOOFSTORM_VERSION "0.0.0"
#endif

// What --version shows on the desktop, and what the page's replays record.
const char* const kGameVersion = HOOFSTORM_VERSION;

namespace {

constexpr const char* kWatchedReplay = "/watch.hfr";
constexpr const char* kRecordingFolder = "/recording";
constexpr size_t kKeptRunsNewest = 20;

// The replay the page was given, written where the program finds it: 1, or 0 when there is
// none, or 2 when it could not be had (the page has said why), or 3 for a kept run, named (or
// "last", "best") into `kept` (at most `keptSize` bytes with its end).
EM_ASYNC_JS(int, takeReplayToWatch, (const char* path, char* kept, int keptSize), {
    let bytes = null;
    try {
        bytes = await Module.replayToWatch;
    } catch (problem) {
        Module.page.replayProblem(problem);
        return 2;
    }
    if (!bytes) return 0;
    if (bytes.kept) {
        stringToUTF8(bytes.kept, kept, keptSize);
        return 3;
    }
    FS.writeFile(UTF8ToString(path), new Uint8Array(bytes));
    return 1;
});

// The page stores the recording so far into the run's file as the browser keeps it, with the
// run's line of the index, in the background (library.js).
EM_JS(void, pageKeepCopy, (const char* recording, const char* kept, const char* line), {
    Module.page.keepRunCopy(UTF8ToString(recording), UTF8ToString(kept), UTF8ToString(line));
});
// This run's file in the replays folder, for the list of kept runs; and that it is being
// closed, after which no copy of an earlier moment may be stored over it.
EM_JS(void, pageRunKept, (const char* kept), { Module.page.runKeptAs(UTF8ToString(kept)); });
EM_JS(void, pageRunClosing, (), { Module.page.runClosing(); });

// Hands the run to the page for its Download replay button.
EM_JS(void, tellReplayKept, (const char* path), {
    const where = UTF8ToString(path);
    try {
        Module.page.replayKept(FS.readFile(where), where.substring(where.lastIndexOf('/') + 1));
    } catch (problem) {
        console.info('No replay of this run: ' + problem);
    }
});

// The page says why in its own words (replays.js), from the name of the problem.
EM_JS(void, tellReplayRefused, (const char* problem), {
    Module.page.replayProblem({ kind: UTF8ToString(problem) });
});

EM_JS(void, tellReplayPlaying, (), { Module.page.replayPlaying(); });

const char* problemName(ReplayProblem problem) {
    switch (problem) {
    case ReplayProblem::unreadable: return "unreadable";
    case ReplayProblem::tooLarge: return "tooLarge";
    case ReplayProblem::foreign: return "foreign";
    case ReplayProblem::newerFormat: return "newerFormat";
    case ReplayProblem::truncated: return "truncated";
    case ReplayProblem::damaged: return "damaged";
    case ReplayProblem::otherImages: return "otherImages";
    case ReplayProblem::noSaveFolder: return "noSaveFolder";
    case ReplayProblem::none: break;
    }
    return "unreadable";
}

bool watching = false;

void keepCopy(const std::string& recording, const std::string& kept, const std::string& line) {
    pageKeepCopy(recording.c_str(), kept.c_str(), line.c_str());
}

// A kept run's name as the page gives it: a plain name of the replays folder.
bool plainName(const char* name) {
    return name[0] != '\0' && name[0] != '.' && std::strchr(name, '/') == nullptr;
}

// Where the kept run `which` ("last", "best", or a file's name) is; false when there is none.
bool findKept(const char* which, std::string& path) {
    std::string error;
    if (std::strcmp(which, "last") == 0 || std::strcmp(which, "best") == 0)
        return findKeptReplay(which, path, error);
    if (!plainName(which)) return false;
    path = keptReplaysFolder() + "/" + which;
    return true;
}

}  // namespace

bool webStartReplays() {
    char kept[256] = "";
    int given = takeReplayToWatch(kWatchedReplay, kept, sizeof kept);
    if (given == 2) return false;
    if (given == 1 || given == 3) {
        watching = true;
        std::string path = kWatchedReplay;
        if (given == 3 && !findKept(kept, path)) {
            tellReplayRefused("noKeptRun");
            return false;
        }
        if (!replayLoad(path, "hoofstorm") || !replayStartPlayback(false)) {
            tellReplayRefused(replayProblem() == ReplayProblem::unreadable && given == 3
                                  ? "keptRunGone"
                                  : problemName(replayProblem()));
            return false;
        }
        // The playback's saves are its own, in the page's memory: none of them is the
        // browser's to store.
        pcSetSaveStorageHooks(SaveStorageHooks{});
        tellReplayPlaying();
        return true;
    }
    KeptRunStorage storage;
    storage.recordingFolder = kRecordingFolder;
    storage.hooks = webSaveStorageHooks();
    storage.keepCopy = keepCopy;
    storage.closing = pageRunClosing;
    keepThisRun("hoofstorm", kKeptRunsNewest, gameRunSummary, &storage);
    if (!thisRunsKeptFile().empty()) pageRunKept(thisRunsKeptFile().c_str());
    return true;
}

// The recording so far into the run's file as the browser keeps it, at once (the page is being
// left, or hidden, where a phone may end it without a word).
extern "C" EMSCRIPTEN_KEEPALIVE void hoofstormKeepRunNow() {
    if (!watching && replayRecording()) replayFlushNow();
}

void webReplaysEnd(int status) {
    replayProgramExits(status);
    std::string path = thisRunsReplay();
    if (!watching && !path.empty()) tellReplayKept(path.c_str());
}
