// ZOVI.DAT as the game reads and writes it: the settings at start-up, the table read for the
// high-score view and the game-over screen, a score placed and a name typed into the table,
// and the speed byte rewritten. Input: 4 bytes of score, a byte with the name's length, the
// name's key codes, then the file.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "common/game_state.h"
#include "common/screen_layout.h"
#include "fuzz_support.h"
#include "gfx/picture.h"
#include "platform/machine/pc_model.h"
#include "shell/menu_screens.h"
#include "shell/progression.h"
#include "shell/zovi_file.h"

namespace {

std::string fileNow() {
    std::ifstream in(kZoviFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The record as the game reads it: the file's first 266 bytes, zeros where it is shorter.
ZoviFile recordOf(const std::string& file) {
    ZoviFile record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, file.data(), file.size() < sizeof record ? file.size() : sizeof record);
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    FreshMachine machine;
    uint32_t newScore = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
                        (static_cast<uint32_t>(data[2]) << 16) |
                        (static_cast<uint32_t>(data[3]) << 24);
    size_t nameKeys = data[4] % 32;
    if (size < 5 + nameKeys) return 0;
    const uint8_t* name = data + 5;
    const std::string original(reinterpret_cast<const char*>(data + 5 + nameKeys),
                               size - 5 - nameKeys);
    fuzzWriteFile(kZoviFileName, reinterpret_cast<const uint8_t*>(original.data()),
                  original.size());
    const ZoviFile expected = recordOf(original);

    loadSettings();
    FUZZ_CHECK(gameSpeed == expected.speed);
    ZoviFile record;
    readZoviFile(&record);
    FUZZ_CHECK(std::memcmp(&record, &expected, sizeof record) == 0);
    for (int row = 0; row < kHighScoreRows; ++row) {
        char shownName[21];
        char scoreText[13];
        formatHighScoreRow(record, row, shownName, scoreText);
        FUZZ_CHECK(std::strlen(shownName) <= 20);
        FUZZ_CHECK(std::strncmp(shownName, record.names[row], std::strlen(shownName)) == 0);
        FUZZ_CHECK(std::strlen(scoreText) == 12);
    }

    // The game-over screen: a key for its picture, then the name and Enter (twice, in case
    // the name ends in the 0 of an extended key).
    score = newScore;
    level = static_cast<int16_t>(1 + data[0] % 21);
    pcPushKey(' ');
    for (size_t i = 0; i < nameKeys; ++i) pcPushKey(name[i]);
    pcPushKey(13);
    pcPushKey(13);
    gameOver();

    int place = -1;
    for (int i = 0; i < kHighScoreRows && place < 0; ++i)
        if (expected.scores[i] < newScore) place = i;
    std::string after = fileNow();
    if (place < 0) {
        FUZZ_CHECK(after == original);  // nothing placed, nothing written
    } else {
        FUZZ_CHECK(after.size() == sizeof(ZoviFile));
        ZoviFile table = recordOf(after);
        FUZZ_CHECK(table.speed == expected.speed);
        FUZZ_CHECK(std::memcmp(table.reserved1, expected.reserved1, sizeof table.reserved1) == 0);
        FUZZ_CHECK(std::memcmp(table.reserved2, expected.reserved2, sizeof table.reserved2) == 0);
        FUZZ_CHECK(std::memcmp(table.reserved3, expected.reserved3, sizeof table.reserved3) == 0);
        FUZZ_CHECK(table.scores[place] == newScore);
        FUZZ_CHECK(std::memchr(table.names[place], 0, 16) != nullptr);  // 15 letters at most
        for (int i = 0; i < place; ++i) {
            FUZZ_CHECK(table.scores[i] == expected.scores[i]);
            FUZZ_CHECK(std::memcmp(table.names[i], expected.names[i], 20) == 0);
        }
        for (int i = place + 1; i < kHighScoreRows; ++i)
            FUZZ_CHECK(table.scores[i] == expected.scores[i - 1]);
    }

    // The options screen's write: byte 0 alone.
    std::string before = fileNow();
    gameSpeed = static_cast<int8_t>(data[1]);
    saveSpeed();
    std::string saved = fileNow();
    FUZZ_CHECK(saved.size() == (before.empty() ? 1 : before.size()));
    FUZZ_CHECK(saved[0] == static_cast<char>(data[1]));
    if (!before.empty())
        FUZZ_CHECK(saved.compare(1, std::string::npos, before, 1, std::string::npos) == 0);
    return 0;
}
