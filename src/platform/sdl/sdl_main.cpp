// The game as people play it: the command line, the folders of its files, one window, then the
// game's entry routine.
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/host/command_line.h"
#include "platform/host/file_folders.h"
#include "platform/host/former_save.h"
#include "platform/host/options.h"
#include "platform/machine/console_wrap.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/kept_replays.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_watch.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// Before any window opens: the mistake and the usage line, status 2.
int refuseCommandLine(const std::string& error) {
    std::fprintf(stderr, "hoofstorm: %s\n%s", error.c_str(), kUsageLine);
    return 2;
}

// A run to watch that cannot be watched (none kept yet, a file refused), already said on
// standard error: said on the window's text screen too, and held there as a failing program's
// last words, as a player who started it from a desktop menu has no terminal to read it in.
// Status 2, as before.
int refuseReplayInWindow(const CommandLine& options, const std::string& said) {
    if (!sdlStart(options)) return 2;
    // the text screen only (standard error has it already), broken at spaces
    pcSetConsoleCopy(false);
    platformConsoleWrite((wrapForTextScreen(said, 0) + "\n").c_str());
    pcSetConsoleCopy(true);
    sdlHoldLastWords(2);
    sdlStop();
    return 2;
}

// How many runs the window keeps besides those that placed in the high-score table.
constexpr size_t kKeptRunsNewest = 50;

}  // namespace

int main(int argc, char** argv) {
    // A write into a closed pipe or a cut connection to the display fails like any other
    // write, and is handled where it is made; it must not end the game by a signal.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    CommandLine options;
    std::string error;
    switch (parseCommandLine(argc, argv, options, error)) {
        case CommandLineAction::help: std::fputs(kHelpText.c_str(), stdout); return 0;
        case CommandLineAction::version:
            std::fputs(versionLine("hoofstorm").c_str(), stdout);
            return 0;
        case CommandLineAction::bad: return refuseCommandLine(error);
        case CommandLineAction::run: break;
    }
    if (!setUpFileFolders({options.dataFolder, options.saveFolder}, error))
        return refuseCommandLine(error);
    // Before anything reads the table (a recording starts from it): one table, not two.
    mergeFormerSaveFile(chosenFileFolders().formerSave, kSaveFileName, gameSaveMerge());
    if (options.listReplays) {
        if (printKeptReplays(stdout, error)) return 0;
        std::fprintf(stderr, "hoofstorm: %s\n", error.c_str());
        return 1;
    }
    // 'last' and 'best' name kept runs; a file of that name is ./last.
    if ((options.replayFile == "last" || options.replayFile == "best") &&
        !findKeptReplay(options.replayFile, options.replayFile, error)) {
        std::fprintf(stderr, "hoofstorm: %s\n", error.c_str());
        return refuseReplayInWindow(options, "hoofstorm: " + error);
    }
    // Screenshots go beside the player's saves, also while a replay plays with saves of its own.
    sdlKeepScreenshotsIn(platformSavePath("screenshots"));
    // A replay that cannot be played is refused before the game starts.
    if (!options.replayFile.empty() &&
        !(replayLoad(options.replayFile, "hoofstorm") && replayStartPlayback(options.force)))
        return refuseReplayInWindow(options, replayLastSaid());
    if (!sdlStart(options)) return 1;
    // After the window's own handling of Ctrl+C and kills, which ends the game cleanly.
    replayCleanUpOnSignals();
    if (!options.recordFile.empty())
        replayStartRecording(options.recordFile, "hoofstorm");
    else if (options.replayFile.empty() && options.keepRun)
        keepThisRun("hoofstorm", kKeptRunsNewest, gameRunSummary);
    if (replayPlayingBack()) watchBegin(sdlWallNanos());
    int status = runGameWatched();
    pcFinishStdoutLine();
    std::fflush(stdout);
    sdlWriteSettingsIfDue(true);
    if (!sdlHoldLastWords(status) && !sdlClosedByPlayer()) sdlHoldNotices();
    sdlStop();
    return status;
}
