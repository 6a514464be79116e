// The keyboard as DOS offered it: a test for a waiting code, and a read without echo. An
// extended key (arrows, function keys, PageDown ...) arrives as 0 and then its scan code, two
// reads. A scan code is no character: PageDown's is 81, a "Q", and Alt+]'s is 27, an Escape.
// So every code read is tracked here, and the screens ask for whole keys instead of codes.
#include "input/input.h"
#include "platform/machine/platform.h"

bool scanCodeDue = false;

// DOS answered the status check with FFh in AL when a code was waiting.
int16_t keyWaiting() { return platformKeyWaiting() ? 0xFF : 0; }

namespace {
bool lastWasScanCode = false;
}  // namespace

uint8_t readKey() {
    uint8_t code = platformReadKey();
    lastWasScanCode = scanCodeDue;
    scanCodeDue = !lastWasScanCode && code == 0;
    return code;
}

int16_t readPlainKey() {
    uint8_t code = readKey();
    return scanCodeDue || lastWasScanCode ? kPartOfExtendedKey : code;
}

bool takeAnyKey() {
    readKey();
    if (lastWasScanCode) return false;
    if (scanCodeDue && keyWaiting() != 0) readKey();
    return true;
}

void resetKeyboardState() {
    scanCodeDue = false;
    lastWasScanCode = false;
}
