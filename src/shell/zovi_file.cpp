// ZOVI.DAT: every operation opens the file, does its one transfer and closes it again, so the
// file on disk is always the game's latest word and never held open across a screen.
#include "shell/zovi_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/game_state.h"
#include "gfx/surface.h"
#include "platform/machine/platform.h"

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

// The game goes on with what it has in memory; the player learns that it was not kept.
void reportNotSaved(const char* what, const std::string& why) {
    platformWarning(std::string("hoofstorm: ") + what + " was not saved: " + why);
}

}  // namespace

void loadSettings() {
    ZoviFile record;
    std::FILE* file = platformOpenFile(platformSavePath(kZoviFileName), "rb");
    if (file == nullptr) {
        platformConsoleWrite(" Unable to load ZOVI.DAT!\n Recreating...");
        defaultRecord(&record);
        std::string failure;
        bool created = platformWriteSaveFile(kZoviFileName, kZoviTempName, &record,
                                             sizeof record, failure);
        if (created) platformSaveWritten();
        platformConsoleWrite("\n");
        if (!created) reportNotSaved("the new ZOVI.DAT", failure);
        if (created) file = platformOpenFile(platformSavePath(kZoviFileName), "rb");
        if (file == nullptr) {
            // The folder takes no new file (read-only, full): play on with the default speed.
            // The table views will report the missing file when they need it.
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
    std::string path = platformSavePath(kZoviFileName);
    std::FILE* file = platformOpenFile(path, "r+b");
    if (file == nullptr) {
        reportNotSaved("the speed setting", path + ": " + std::strerror(errno));
        return;
    }
    std::fseek(file, 0, SEEK_SET);
    bool written = std::fwrite(&gameSpeed, 1, 1, file) == 1;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        reportNotSaved("the speed setting", path + ": " + std::strerror(errno));
        return;
    }
    platformSaveWritten();
}

void readZoviFile(ZoviFile* record) {
    std::FILE* file = platformOpenFile(platformSavePath(kZoviFileName), "rb");
    if (file == nullptr) {
        setVideoMode(kVideoModeText);
        platformConsoleWrite("Error Loading ZOVI.DAT!\n");
        platformExit(1);
    }
    readRecord(file, record);
    std::fclose(file);
}

// The new table replaces the old one only once it is wholly on disk, so a crash or a full disk
// mid-write costs the new entry, never the old table.
void writeZoviFile(const ZoviFile* record) {
    std::string failure;
    if (!platformWriteSaveFile(kZoviFileName, kZoviTempName, record, sizeof *record, failure)) {
        reportNotSaved("the high-score table", failure);
        return;
    }
    platformSaveWritten();
}
