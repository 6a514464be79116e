// The end of the program, from wherever it comes: the game's own exit, a fatal message, the
// window's close button seen inside a wait. A recording is closed, the last words on the text
// screen are held, the window's settings written and the window closed.
#include <cstdio>
#include <cstdlib>

#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay.h"
#include "platform/sdl/sdl_backend.h"

// The game never idles in the middle of a file write, so leaving from inside a wait (the
// window's close button) loses nothing already saved.
void platformExit(int status) {
    replayProgramExits(status);
    pcFinishStdoutLine();
    std::fflush(stdout);
    // The settings written first: a failure to is shown with the other notices.
    sdlWriteSettingsIfDue(true);
    if (!sdlHoldLastWords(status) && !sdlClosedByPlayer()) sdlHoldNotices();
    sdlStop();
    std::exit(status);
}
