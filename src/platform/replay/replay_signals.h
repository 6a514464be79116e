// Removing a playback's save folder when a signal ends the program.
#pragma once

#include <string>

// From now on, SIGINT, SIGTERM, SIGHUP and SIGPIPE, where nothing else handles them (each still
// at its default, which ends the program), remove `folder` and its files before they end the
// program as before. A backend with handlers of its own sets them up first.
void replaySignalsRemoveFolder(const std::string& folder);
// The folder has gone by other means: a signal leaves it alone.
void replaySignalsForgetFolder();
