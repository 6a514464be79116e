// ZOVI.DAT: every operation reads or changes the file as it is on disk at that moment, so the
// file is always the latest word of every copy of the game that shares it, and is never held
// open across a screen.
//
// When the first start cannot make the file (a full disk, a folder that takes no new file),
// the record is kept in memory for the run: the table screens show it and a game's score goes
// into it; every later save tries to make the file again.
#include "shell/zovi_file.h"

#include <cstring>
#include <string>

#include "common/game_state.h"
#include "common/screen_layout.h"
#include "gfx/surface.h"
#include "platform/machine/platform.h"

namespace {

bool inMemory = false;
ZoviFile memoryRecord;

void defaultRecord(ZoviFile* record) {
    std::memset(record, 0, sizeof *record);
    record->speed = 2;
}

// The game goes on with what it has in memory; the player learns that it was not kept, in a
// line on standard error and in the few words of `notice` where the player looks.
void reportNotSaved(const char* what, const char* notice, const std::string& why) {
    platformTellPlayer(notice, std::string("hoofstorm: ") + what + " was not saved: " + why);
}

// "ZOVI.DAT is a folder, not a file" from a problem that names the file by its path.
std::string refusedNotice(const std::string& problem) {
    size_t at = problem.rfind(" is a");
    return std::string(kZoviFileName) + (at != std::string::npos ? problem.substr(at)
                                                                 : " cannot be read");
}

bool makeIfMissing(void*, bool fileWasThere, void*) { return !fileWasThere; }

struct TableChange {
    bool (*change)(ZoviFile* table, void* context);
    void* context;
};

bool changeTable(void* bytes, bool, void* context) {
    const TableChange& table = *static_cast<const TableChange*>(context);
    return table.change(static_cast<ZoviFile*>(bytes), table.context);
}

// After a change: the record as it stands now is the memory's too, and a file made at last
// ends the memory's part.
void afterChange(const ZoviFile& record, SaveChangeResult result) {
    if (!inMemory) return;
    memoryRecord = record;
    if (result != SaveChangeResult::kFailed) inMemory = false;
}

}  // namespace

void loadSettings() {
    inMemory = false;
    ZoviFile record;
    std::string problem;
    SaveReadResult read = platformReadSaveFile(kZoviFileName, &record, sizeof record, problem);
    if (read == SaveReadResult::kRefused) {
        // Something bears the name but cannot serve (a FIFO, a folder, no permission): it is
        // left alone, and the game plays at the usual speed.
        platformTellPlayer(refusedNotice(problem).c_str(), "hoofstorm: " + problem);
        defaultRecord(&record);
    } else if (read == SaveReadResult::kMissing) {
        platformConsoleWrite(" Unable to load ZOVI.DAT!\n Recreating...");
        defaultRecord(&record);
        std::string failure;
        // Another copy of the game starting at the same moment may make it first: its file is
        // then the one read.
        SaveChangeResult made = platformChangeSaveFile(kZoviFileName, &record, sizeof record,
                                                       makeIfMissing, nullptr, failure);
        platformConsoleWrite("\n");
        if (made == SaveChangeResult::kFailed) {
            reportNotSaved("the new ZOVI.DAT", "ZOVI.DAT cannot be made",
                           failure + "; the high scores are kept until the game ends");
            inMemory = true;
            memoryRecord = record;
        }
    }
    gameSpeed = record.speed;
}

void saveSpeed() {
    // One byte in place, on the file as it is: the table and the reserved bytes stay exactly as
    // another copy of the game may just have written them.
    if (inMemory) memoryRecord.speed = gameSpeed;
    std::string failure;
    SaveChangeResult result = platformPatchSaveFile(kZoviFileName, 0, &gameSpeed, 1, failure);
    if (result == SaveChangeResult::kUnchanged && inMemory) {
        // Still no file: a chance to make it at last, from the record in memory.
        ZoviFile record = memoryRecord;
        result = platformChangeSaveFile(kZoviFileName, &record, sizeof record, makeIfMissing,
                                        nullptr, failure);
        if (result == SaveChangeResult::kUnchanged)  // another copy has just made one
            result = platformPatchSaveFile(kZoviFileName, 0, &gameSpeed, 1, failure);
    }
    const bool wasInMemory = inMemory;
    if (result == SaveChangeResult::kWritten) inMemory = false;
    if (result == SaveChangeResult::kFailed && !wasInMemory)
        reportNotSaved("the speed setting", "Speed not saved", failure);
    else if (result == SaveChangeResult::kUnchanged)
        reportNotSaved("the speed setting", "Speed not saved",
                       platformSavePath(kZoviFileName) + " is not there");
}

void readZoviFile(ZoviFile* record) {
    std::string problem;
    SaveReadResult read = platformReadSaveFile(kZoviFileName, record, sizeof *record, problem);
    if (read == SaveReadResult::kRead) return;
    if (read == SaveReadResult::kMissing && inMemory) {
        *record = memoryRecord;
        return;
    }
    setVideoMode(kVideoModeText);
    platformConsoleWrite("Error Loading ZOVI.DAT!\n");
    if (read == SaveReadResult::kRefused)
        platformTellPlayer(refusedNotice(problem).c_str(), "hoofstorm: " + problem);
    platformExit(1);
}

void changeZoviFile(ZoviFile* record, bool (*change)(ZoviFile* table, void* context),
                    void* context) {
    // Without a file the change goes into the table as the game last knew it.
    if (inMemory) *record = memoryRecord;
    TableChange table{change, context};
    std::string failure;
    SaveChangeResult result = platformChangeSaveFile(kZoviFileName, record, sizeof *record,
                                                     changeTable, &table, failure);
    bool wasInMemory = inMemory;
    afterChange(*record, result);
    if (result == SaveChangeResult::kFailed && !wasInMemory)
        reportNotSaved("the high-score table", "High score not saved", failure);
}

bool zoviFileInMemory() { return inMemory; }

void forgetZoviFileInMemory() {
    inMemory = false;
    memoryRecord = ZoviFile{};
}

int placeInTable(const ZoviFile& table, uint32_t newScore) {
    for (int i = 0; i < kHighScoreRows; ++i)
        if (table.scores[i] < newScore) return i;
    return -1;
}

namespace {

// Copies a name as text up to and with its NUL, never more than the 20 bytes of an entry.
void copyName(char* destination, const char* source) {
    constexpr size_t kEntry = sizeof(ZoviFile::names[0]);
    size_t length = strnlen(source, kEntry);
    std::memmove(destination, source, length);
    if (length < kEntry) destination[length] = '\0';
}

}  // namespace

void insertIntoTable(ZoviFile* table, int place, const char* name, uint32_t newScore) {
    for (int j = kHighScoreRows - 2; j >= place; --j) {
        copyName(table->names[j + 1], table->names[j]);
        table->scores[j + 1] = table->scores[j];
    }
    copyName(table->names[place], name);
    table->scores[place] = newScore;
}

bool mergeTables(ZoviFile* table, const ZoviFile& former) {
    bool placed = false;
    for (int i = 0; i < kHighScoreRows; ++i) {
        int place = placeInTable(*table, former.scores[i]);
        if (place < 0) continue;
        insertIntoTable(table, place, former.names[i], former.scores[i]);
        placed = true;
    }
    return placed;
}

SaveMerge gameSaveMerge() {
    return {sizeof(ZoviFile), [](void* into, const void* former) {
                ZoviFile old;
                std::memcpy(&old, former, sizeof old);
                return mergeTables(static_cast<ZoviFile*>(into), old);
            }};
}
