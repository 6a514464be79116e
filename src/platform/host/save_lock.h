// The lock every copy of the game takes on a save file, so that two copies (two windows, a
// window and the headless runner) that change it at about the same time never write over each
// other: a change is made to the file as it is under the lock, not to a copy read earlier.
//
// The lock is on the save file itself, not on a lock file beside it: a folder that takes no new
// file (a shared install) still lets every copy lock the one file it may write in place, and
// there is no lock file to leave behind. A copy that replaces the file (a new file renamed over
// it) holds the lock on the old one until the new one has its name; a copy that was waiting
// then finds that the name now belongs to another file, and locks that one instead.
//
// This is the part of the saving that depends on the host's system calls; save_write.cpp builds
// the reading and changing of save files on it. save_lock_posix.cpp holds the POSIX version.
#pragma once

#include <cstddef>
#include <string>

// A save file held open under a lock.
struct HeldSaveFile {
    int handle = -1;  // the open file (a file descriptor here)
};

enum class SaveHold {
    kHeld,     // open and locked; the name still names this very file
    kMissing,  // nothing bears the name
    kRefused,  // `problem` says why (one line): not a file, no permission, ...
};

// Opens `path` and locks it: shared for a reader, exclusive (and open for writing) for a copy
// that will change it. Never waits on a FIFO or a device, and refuses anything that is not a
// regular file. Waits for the lock as long as another copy holds it (only while that copy
// reads or writes the file, never while a player types).
SaveHold holdSaveFile(const std::string& path, bool exclusive, HeldSaveFile& held,
                      std::string& problem);

// The file's first `count` bytes; what a short file does not hold reads as zeros. False when
// the read failed (errno says why).
bool readHeldSaveFile(const HeldSaveFile& held, void* bytes, size_t count);

// Writes `count` bytes into the held file at `offset`, cuts it there when `endsThere`, and
// flushes it to disk. False with errno when that failed.
bool writeHeldSaveFile(const HeldSaveFile& held, size_t offset, const void* bytes, size_t count,
                       bool endsThere);

// The permission bits of the held file, for a new file that takes its place.
unsigned heldSaveFileMode(const HeldSaveFile& held);

// Unlocks and closes.
void releaseSaveFile(HeldSaveFile& held);
