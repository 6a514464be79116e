// An exclusive lock on a lock file, held until it is let go: two copies of the game that change
// the same file (the kept replays' index) take turns. file_lock.cpp is the version for Linux
// and other POSIX hosts (flock), file_lock_windows.cpp the one for Windows (LockFileEx).
#pragma once

#include <cstdint>
#include <string>

// Waits for the lock on `path` (made when missing); -1 when the file cannot be opened or is no
// file (a FIFO, a folder: never waited on), and then nothing is locked.
intptr_t hostLockFile(const std::string& path);
// Takes the lock on `path` only if nobody holds it, without waiting and without making the
// file: -1 when it is held, missing or not a plain file. A lock is let go when its holder ends
// in any way (a kill too), so a lock file that can be taken tells that its holder is gone.
intptr_t hostTryLockFile(const std::string& path);
// Lets go of a lock that hostLockFile gave (-1 is ignored).
void hostUnlockFile(intptr_t lock);
