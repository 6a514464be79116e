// The host's part in giving a save file new contents in one step: a temporary of this copy's
// own beside it, written and flushed to disk, then given the file's name. save_write.cpp says
// when each step is taken; save_replace_posix.cpp (rename, link, fsync) and
// save_replace_windows.cpp (MoveFileEx, FlushFileBuffers) take them.
#pragma once

#include <cstddef>
#include <string>

#include "platform/host/regular_file.h"
#include "platform/host/save_lock.h"

// What follows the save file's name in its temporaries' names: a dot and six letters or
// digits that no other copy's temporary has. Only names of exactly that form are ever taken
// for a dead copy's temporary.
constexpr size_t kTemporaryLetters = 6;

struct SaveTemporary {
    HostFile file = kNoHostFile;
    std::string path;
};

// The file a chain of symbolic links in `path` finally names (which need not exist yet), so
// that a link stays as the player made it. False with `why` for links that go round in a
// circle. (Windows: the path as it is.)
bool followSaveLinks(std::string& path, std::string& why);

// A new, empty file "TARGET.XXXXXX" beside `target`, made exclusively (never through a link,
// never over another file). False with `why` when the folder takes no new file; the path is
// then the name's pattern, "TARGET.XXXXXX".
bool makeSaveTemporary(const std::string& target, SaveTemporary& temporary, std::string& why);

// Writes the temporary whole, flushes it to disk and closes it; it gets the held file's
// permissions, or a new file's when `like` is null. False with `why` (the temporary is closed,
// still there).
bool fillSaveTemporary(SaveTemporary& temporary, const HeldSaveFile* like, const void* bytes,
                       size_t count, std::string& why);

// The filled temporary takes the held file's name in one step, and that reaches the disk.
// False with `why`, the held file as it was.
bool replaceHeldSaveFile(const SaveTemporary& temporary, const std::string& target,
                         HeldSaveFile& held, std::string& why);

enum class NameTaking { kTaken, kTakenByAnother, kFailed };
// The filled temporary takes `target`'s name only if nothing has it yet. kTakenByAnother when
// another copy made the file first (or cleared this temporary away as a dead copy's).
NameTaking giveSaveTemporaryFreeName(const SaveTemporary& temporary, const std::string& target,
                                     std::string& why);
