// Host input handed to the machine in the order it came. A click sent in one burst (press and
// release together, as from a quick tap or a test tool) would come and go between two of the
// game's looks at the mouse, so each change of the buttons stays in force until the tick after
// next: every frame loop reads the mouse once a tick. Input behind a held-back button change
// waits with it, so nothing overtakes anything.
#pragma once

#include <cstdint>

// The pointer at driver position (x, y) (clamped as the driver does) with this button word.
void hostMouse(int x, int y, int buttons);
// One DOS key code.
void hostKey(uint8_t code);
// Hands on what has waited long enough; true when anything was handed on.
bool hostInputApplyDue();
// When the next held-back input is due, or UINT64_MAX when nothing waits.
uint64_t hostInputDueNanos();
// Forgets what waits (for tests that start many programs).
void hostInputReset();
