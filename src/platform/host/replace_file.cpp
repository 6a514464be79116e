// Every host: a temporary "NAME.XXXXXX" beside the file, written and flushed, then put in its
// place (rename and fsync on POSIX hosts, MoveFileEx on Windows: save_replace.h).
#include "platform/host/replace_file.h"

#include "platform/host/save_replace.h"
#include "platform/machine/platform.h"

bool hostReplaceFile(const std::string& path, const void* bytes, size_t count, std::string& why) {
    SaveTemporary temporary;
    if (!makeSaveTemporary(path, temporary, why)) return false;
    HeldSaveFile nothingHeld;
    if (fillSaveTemporary(temporary, nullptr, bytes, count, why) &&
        replaceHeldSaveFile(temporary, path, nothingHeld, why))
        return true;
    platformRemoveFile(temporary.path);
    return false;
}
