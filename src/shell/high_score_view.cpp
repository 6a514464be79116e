// The high-score table as ZOVI.DAT holds it, written over picture 4 until a key or a click.
#include <cstdio>
#include <cstring>

#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/surface.h"
#include "gfx/text.h"
#include "gfx/transitions.h"
#include "input/input.h"
#include "shell/menu.h"
#include "shell/menu_screens.h"
#include "shell/zovi_file.h"

void formatHighScoreRow(const ZoviFile& record, int row, char name[21], char scoreText[13]) {
    // A name entry is 20 bytes; one that fills them without a NUL ends with the entry.
    const char* entry = record.names[row];
    size_t length = 0;
    while (length < sizeof record.names[row] && entry[length] != '\0') ++length;
    std::memcpy(name, entry, length);
    name[length] = '\0';
    std::snprintf(scoreText, 13, "%12lu", static_cast<unsigned long>(record.scores[row]));
}

void showHighScores() {
    loadPicture(&picture, kPictureHighScores, 0);
    ZoviFile record;
    readZoviFile(&record);
    constexpr int16_t kRowsFromCentre = 0;
    splitOpen(0, 0, 319, 199, kRowsFromCentre, picture.pixels, screen);
    for (int row = 0; row < kHighScoreRows; ++row) {
        char name[21];
        char scoreText[13];
        formatHighScoreRow(record, row, name, scoreText);
        auto y = static_cast<int16_t>(kHighScoreTop + kHighScoreRowStep * row);
        drawTextTall(kHighScoreNameX, y, kColourText, name, 1);
        drawTextTall(kHighScoreScoreX, y, kColourText, scoreText, 1);
    }
    waitClickOrKey();
    closeIn(0, 0, 319, 199, kRowsFromCentre, backBuffer, screen);
}
