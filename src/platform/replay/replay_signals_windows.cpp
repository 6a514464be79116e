// Windows has none of the signals that end a program from outside on other hosts (a console's
// Ctrl+C reaches the window as a close request): the playback's folder goes at the end as usual.
#include "platform/replay/replay_signals.h"

void replaySignalsRemoveFolder(const std::string&) {}
void replaySignalsForgetFolder() {}
