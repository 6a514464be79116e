// A save file that the earlier rule of where saves go left elsewhere, taken into the one in use
// once, by the game's own rule. An installed Windows copy kept its ZOVI.DAT in its own folder
// when it was started there (from its Start-menu entry or the installer's last page) and in
// %APPDATA%\Hoofstorm otherwise, so a player may have two tables; now it keeps one.
#pragma once

#include <string>

#include "platform/machine/platform.h"

// The first start that finds `name` in `formerFolder` merges it into the save file of that
// name in the save folder, all under the save file's lock (two copies starting at once merge
// it once), and takes the former file out of the way so that no later start merges it again:
// renamed beside itself (ZOVI.DAT to ZOVI-merged.DAT, or ZOVI-merged-2.DAT and on where that
// is taken), or, where that folder takes no change from the player, left there with a copy of
// it as ZOVI-merged.DAT in the save folder, whose bytes tell a later start it was merged.
// Nothing is ever deleted. Says on standard error what it merged; why it could not, the player
// is told where they look (platformTellPlayer). "" or the save folder itself as
// `formerFolder`: nothing to do.
void mergeFormerSaveFile(const std::string& formerFolder, const char* name, const SaveMerge& rule);
