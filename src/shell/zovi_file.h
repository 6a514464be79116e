// ZOVI.DAT: the speed setting and the eight-place high-score table, one 266-byte record in the
// save folder (the current folder unless the backend chose another).
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct ZoviFile {
    int8_t speed;
    uint8_t reserved1[45];
    char names[8][20];       // NUL-terminated when shorter than 20 bytes
    uint8_t reserved2[12];
    uint32_t scores[8];      // little-endian
    uint8_t reserved3[16];
};
#pragma pack(pop)
static_assert(sizeof(ZoviFile) == 266);

constexpr const char* kZoviFileName = "ZOVI.DAT";

void loadSettings();                      // gameSpeed from the file, recreating it if missing
void saveSpeed();                         // gameSpeed to byte 0, the rest unchanged
void readZoviFile(ZoviFile* record);      // a missing file is fatal

// Another copy of the game may have written the table since it was read: `change` is made to
// the table as the file holds it at the moment of writing (it returns false when it leaves
// nothing to write), and `record` receives the table as it now stands. `record` comes in as the
// table the caller last read, which is what is changed if the file has gone meanwhile.
void changeZoviFile(ZoviFile* record, bool (*change)(ZoviFile* table, void* context),
                    void* context);

// Whether the table lives only in memory for this run: the first start could not make the file.
bool zoviFileInMemory();
// Forgets a record kept in memory, as at the program's start.
void forgetZoviFileInMemory();

// The table's own rule: a score takes the place before the first strictly smaller one (so
// among equal scores the one already there stays above), -1 when it has none.
int placeInTable(const ZoviFile& table, uint32_t newScore);
// Puts the row at `place`, moving those below it down one; the last falls off.
void insertIntoTable(ZoviFile* table, int place, const char* name, uint32_t newScore);
// Places every row of `former` in `table` by that rule, best first (an empty row, score 0,
// has no place). The speed and the reserved bytes stay the table's. False when none placed.
bool mergeTables(ZoviFile* table, const ZoviFile& former);
