// The game in a web page: the files ready, the page's input taken, then the game's entry
// routine. When the program ends the page says so and offers to play again; the last screen
// (a fatal message, say) stays in the canvas to be read.
#include <emscripten.h>

#include <cstdio>

#include "platform/machine/platform.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_watch.h"
#include "platform/web/web_backend.h"

namespace {

EM_JS(void, pageGameEnded, (int status), { Module.page.gameEnded(status); });

[[noreturn]] void endProgram(int status) {
    webReplaysEnd(status);
    std::fflush(stdout);
    webPresentNow();
    webStopInput();
    pageGameEnded(status);
    // Ended straight after a wait on the browser's storage (the fatal message comes just after
    // the saves are read; the kept run's files are fsync'ed, and Emscripten's fsync stores the
    // whole save folder in IndexedDB and goes on from its callback), the end would be thrown
    // inside that promise or callback and reported as an uncaught error: one turn of the page's
    // own loop first.
    emscripten_sleep(0);
    emscripten_force_exit(status);
    __builtin_unreachable();
}

}  // namespace

// Whether leaving the page now would lose play under way: the page asks before it goes then.
extern "C" EMSCRIPTEN_KEEPALIVE int hoofstormPlayInProgress() {
    return platformPlayInProgress() ? 1 : 0;
}

void platformExit(int status) { endProgram(status); }

int main() {
    if (!webPrepareFiles()) return 1;
    if (!webStartReplays()) endProgram(2);
    webStartInput();
    if (replayPlayingBack()) watchBegin(webWallNanos());
    endProgram(runGameWatched());
}
