// Placeholder until the headless runner lands: runs the program in virtual time.
#include "platform/headless/headless.h"
#include "platform/platform.h"

int main() {
    headlessReset();
    return gameMain();
}
