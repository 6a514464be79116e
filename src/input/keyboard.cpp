// The keyboard as DOS offered it: a test for a waiting code, and a read without echo. An
// extended key arrives as 0 and then its scan code, two reads.
#include "input/input.h"
#include "platform/platform.h"

// DOS answered the status check with FFh in AL when a code was waiting.
int16_t keyWaiting() { return platformKeyWaiting() ? 0xFF : 0; }

uint8_t readKey() { return platformReadKey(); }
