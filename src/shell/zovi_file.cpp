// ZOVI.DAT: every operation opens the file, does its one transfer and closes it again, so the
// file on disk is always the game's latest word and never held open across a screen.
#include "shell/zovi_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/game_state.h"
#include "gfx/surface.h"
#include "platform/platform.h"

namespace {

void defaultRecord(ZoviFile* record) {
    std::memset(record, 0, sizeof *record);
    record->speed = 2;
}

// One block of 266 bytes. A file cut short reads as what it holds followed by zeros.
void readRecord(std::FILE* file, ZoviFile* record) {
    std::memset(record, 0, sizeof *record);
    std::fread(record, sizeof *record, 1, file);
}

}  // namespace

void loadSettings() {
    ZoviFile record;
    std::FILE* file = std::fopen(platformSavePath(kZoviFileName).c_str(), "rb");
    if (file == nullptr) {
        platformConsoleWrite(" Unable to load ZOVI.DAT!\n Recreating...");
        file = std::fopen(platformSavePath(kZoviFileName).c_str(), "w+b");
        defaultRecord(&record);
        if (file != nullptr) {
            std::fwrite(&record, sizeof record, 1, file);
            std::fflush(file);
            platformSaveWritten();
        }
        platformConsoleWrite("\n");
        if (file == nullptr) {
            // The directory takes no new file (read-only, full): play on with the default
            // speed. The table views will report the missing file when they need it.
            gameSpeed = record.speed;
            return;
        }
    }
    std::fseek(file, 0, SEEK_SET);
    readRecord(file, &record);
    gameSpeed = record.speed;
    std::fclose(file);
}

void saveSpeed() {
    // One byte in place: the table and the reserved bytes stay exactly as they are.
    std::FILE* file = std::fopen(platformSavePath(kZoviFileName).c_str(), "r+b");
    if (file == nullptr) return;
    std::fseek(file, 0, SEEK_SET);
    std::fwrite(&gameSpeed, 1, 1, file);
    std::fclose(file);
    platformSaveWritten();
}

void readZoviFile(ZoviFile* record) {
    std::FILE* file = std::fopen(platformSavePath(kZoviFileName).c_str(), "rb");
    if (file == nullptr) {
        setVideoMode(kVideoModeText);
        platformConsoleWrite("Error Loading ZOVI.DAT!\n");
        platformExit(1);
    }
    readRecord(file, record);
    std::fclose(file);
}

// The new table goes to a temporary beside ZOVI.DAT and replaces it only once it is wholly
// written, so a crash or a full disk mid-write costs the new entry, never the old table.
void writeZoviFile(const ZoviFile* record) {
    std::string temporary = platformSavePath(kZoviTempName);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return;
    bool written = std::fwrite(record, sizeof *record, 1, file) == 1;
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    // std::rename replaces an existing ZOVI.DAT in one step on the hosts we build for.
    if (!written || std::rename(temporary.c_str(), platformSavePath(kZoviFileName).c_str()) != 0) {
        std::remove(temporary.c_str());
        return;
    }
    platformSaveWritten();
}
