// The playback's own save folder, where the recorded ZOVI.DAT is rebuilt: a new folder of the
// player's in the host's temporary folder, named hoofstorm-replay-..., holding a lock file for
// as long as the program that plays in it runs. A lock is let go however a program ends, a kill
// included, so a folder whose lock can be taken was left by a program that is gone: each new
// playback first removes those.
#pragma once

#include <string>

constexpr const char* kPlaybackFolderStart = "hoofstorm-replay-";

// A new folder, its lock held; "" with the reason in `why`.
std::string makePlaybackFolder(std::string& why);
// Lets go of the folder's lock and removes it with what it holds.
void removePlaybackFolder(const std::string& folder);
// Removes the folders of playbacks whose programs have ended without removing them; how many.
int clearDeadPlaybackFolders();
