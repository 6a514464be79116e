// The frames of a replay's checkpoints, kept beside its digests so that a difference can be
// shown as the picture the player saw then and the one the game shows now. Each frame is
// stored as its difference from the most alike earlier one (the same picture with the deer
// elsewhere costs little), the whole file put through zlib.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/headless.h"

bool writeFrames(const std::string& path, const std::vector<ScreenImage>& frames);
// False when the file cannot be read or is not a frame store.
bool readFrames(const std::string& path, std::vector<ScreenImage>& frames);
