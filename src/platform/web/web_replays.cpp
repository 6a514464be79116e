// The page neither records nor plays back replays (there is no command line to ask for one,
// and no zlib in the browser's toolchain here), so the machine model's replay calls always
// find nothing running: every answer is the live one and nothing is written down.
#include <cstdint>

#include "platform/replay/replay.h"

bool replayGives(ReplayQuestion, uint32_t&) { return false; }
void replayNote(ReplayQuestion, uint32_t) {}
bool replayRecording() { return false; }
bool replayPlayingBack() { return false; }
void replayViewerKey(uint8_t) {}
uint64_t replayWakeNanos(uint64_t) { return UINT64_MAX; }
void replayProgramExits(int) {}
void replayReset() {}
