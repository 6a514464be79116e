// Placeholder until the start-up routine lands.
#include "platform/platform.h"

int gameMain() { return 0; }
