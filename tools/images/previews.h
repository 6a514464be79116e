// PNG previews of the drawn pictures, for looking at the art while it is made.
#pragma once

struct ArchiveEntry;

// Writes NN-name.png for every picture (seen through the colours the game shows it in), the
// title card through each table it meets, the sprite sheet enlarged, and the deer on every
// play field. Returns false (after saying why) when a file cannot be written.
bool writePreviews(const char* directory, const ArchiveEntry* entries);
