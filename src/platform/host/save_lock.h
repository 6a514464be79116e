// The lock every copy of the game takes on a save file, so that two copies (two windows, a
// window and the headless runner) that change it at about the same time never write over each
// other: a change is made to the file as it is under the lock, not to a copy read earlier.
// Readers take it shared, a copy that changes the file exclusive; it is held only while a copy
// reads or writes the file, never while a player types.
//
// Where the lock sits is the host's affair. On POSIX hosts it is on the save file itself
// (save_lock_posix.cpp). On Windows it is on a lock file beside it (save_lock_windows.cpp):
// Windows cannot put a new file in the place of one that any program holds open, and the
// holder of a lock on the file would hold it open. Either way a copy whose lock was granted
// checks that the name still names what it locked, and starts again when another copy
// replaced or removed it meanwhile.
//
// save_write.cpp builds the reading and changing of save files on it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/host/regular_file.h"

// A save file held open under a lock.
struct HeldSaveFile {
    HostFile file = kNoHostFile;  // the save file, open
    HostFile lock = kNoHostFile;  // what the lock is on: the file itself, or a lock file
};

enum class SaveHold {
    kHeld,     // open and locked; the name still names this very file
    kMissing,  // nothing bears the name (and nothing is held)
    kRefused,  // `problem` says why (one line): not a file, no permission, ...
};

// Opens `path` and locks it: shared for a reader, exclusive (and open for writing) for a copy
// that will change it. Never waits on a FIFO or a device, and refuses anything that is not a
// regular file. Waits for the lock as long as another copy holds it.
SaveHold holdSaveFile(const std::string& path, bool exclusive, HeldSaveFile& held,
                      std::string& problem);

// The file's first `count` bytes; what a short file does not hold reads as zeros. False with
// the reason in `why` when the read failed.
bool readHeldSaveFile(const HeldSaveFile& held, void* bytes, size_t count, std::string& why);

// Writes `count` bytes into the held file at `offset`, cuts it there when `endsThere`, and
// flushes it to disk. False with the reason in `why`.
bool writeHeldSaveFile(const HeldSaveFile& held, size_t offset, const void* bytes, size_t count,
                       bool endsThere, std::string& why);

// Whether a new file may take the held file's name while the lock is held (not where the lock
// is on a file that Windows would then have to replace while it is open).
bool heldSaveFileMayBeReplaced(const HeldSaveFile& held);

// Unlocks and closes.
void releaseSaveFile(HeldSaveFile& held);
