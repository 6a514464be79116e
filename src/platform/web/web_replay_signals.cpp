// No signal ends a page from outside: a playback's save folder lives in the page's memory and
// goes with the tab, or is removed at the end as usual.
#include "platform/replay/replay_signals.h"

void replaySignalsRemoveFolder(const std::string&) {}
void replaySignalsForgetFolder() {}
