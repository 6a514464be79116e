// Replays in the page. Every run is recorded, as in the window, and kept in the replays folder
// of the save folder, which the browser keeps in IndexedDB: the newest 20 runs and every run
// that entered the high-score table. The save folder is replaced by the browser's copy whenever
// the game reads a save (another tab may have changed it), so the run is recorded into a
// folder of the page's memory and moved into the replays folder at the end, as a change to the
// saves. A run the page was given to watch (a file picked or dropped
// on the page, or ?replay=URL) is played back instead, at its recorded pace. When the program
// ends the page is handed the run's file for its Download replay button.
#include <emscripten.h>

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
// none, or 2 when it could not be had (the page has said why).
EM_ASYNC_JS(int, takeReplayToWatch, (const char* path), {
    let bytes = null;
    try {
        bytes = await Module.replayToWatch;
    } catch (problem) {
        Module.page.replayProblem(problem);
        return 2;
    }
    if (!bytes) return 0;
    FS.writeFile(UTF8ToString(path), new Uint8Array(bytes));
    return 1;
});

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

}  // namespace

bool webStartReplays() {
    int given = takeReplayToWatch(kWatchedReplay);
    if (given == 2) return false;
    if (given == 1) {
        watching = true;
        if (!replayLoad(kWatchedReplay, "hoofstorm") || !replayStartPlayback(false)) {
            tellReplayRefused(problemName(replayProblem()));
            return false;
        }
        tellReplayPlaying();
        return true;
    }
    KeptRunStorage storage;
    storage.recordingFolder = kRecordingFolder;
    storage.hooks = webSaveStorageHooks();
    keepThisRun("hoofstorm", kKeptRunsNewest, gameRunSummary, &storage);
    return true;
}

void webReplaysEnd(int status) {
    replayProgramExits(status);
    std::string path = thisRunsReplay();
    if (!watching && !path.empty()) tellReplayKept(path.c_str());
}
