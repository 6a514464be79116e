/*
 * Turns a highlighted row and column into a key code, a label and a rectangle, and paints the
 * whole board from them. keyboardMove wraps the position into range; the lookups index their
 * tables unchecked, so they rely on that. The bottom row leaves the grid: its columns are looked
 * up in a table of wide keys. Places are laid out in 320 x 200 units and scaled to the picture.
 * Nothing here switches the letter case or types a code; that is left to whoever calls
 * keyboardKey.
 */
#include "platform/controller/onscreen_keyboard.h"

#include <algorithm>
#include <cstring>

namespace {

// The character rows, capitals and small letters. The level codes are made of 'A' ... 'c', so
// the brackets and their neighbours are there too.
constexpr const char* kCapitalRows[4] = {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ[\\]^", "0123456789"};
// Each string needs exactly kKeyboardColumns characters, since a column indexes it directly, and
// both tables need the same four rows.
constexpr const char* kSmallRows[4] = {"abcdefghij", "klmnopqrst", "uvwxyz_`.-", "0123456789"};

// The bottom row: each key spans columns [first, first + span).
struct WideKey {
    int first;
    int span;
    int code;
    const char* capitals;
    const char* small;
};
// The spans must cover columns 0 to 9 without a gap or overlap: 0-1, 2-5, 6-7, 8-9. The case key's
// label names the letters it would switch to, not those showing.
constexpr WideKey kBottomRow[] = {
    {0, 2, kKeyboardCaseKey, "abc", "ABC"},
    {2, 4, ' ', "Space", "Space"},
    {6, 2, 8, "Del", "Del"},
    {8, 2, 13, "End", "End"},
};
constexpr int kBottomKeys = sizeof kBottomRow / sizeof kBottomRow[0];

const WideKey& bottomKeyAt(int column) {
    for (const WideKey& key : kBottomRow)
        if (column >= key.first && column < key.first + key.span) return key;
    // Reached only for a column outside 0 to 9; the first key then stands in, as index 0 does in
    // bottomIndexAt.
    return kBottomRow[0];
}

int bottomIndexAt(int column) {
    for (int i = 0; i < kBottomKeys; ++i)
        if (column >= kBottomRow[i].first && column < kBottomRow[i].first + kBottomRow[i].span) return i;
    return 0;
}

// The keyboard in the game's 320 x 200 picture: below the name field (which ends at row 111).
constexpr int kBoardLeft = 16, kBoardTop = 113, kBoardWidth = 288, kBoardHeight = 86;
// Ten keys of 28 fill x 20 to 300 inside the board's 16 to 304; five rows of 14 end at y 185,
// which leaves 14 rows for the legend above the board's end at 199.
constexpr int kKeyLeft = 20, kKeyTop = 115, kKeyWidth = 28, kKeyHeight = 14;
constexpr const char* kLegend = "A types  B deletes  Start ends";

int across(const OverlayRect& picture, int x) { return picture.x + x * picture.w / 320; }
int down(const OverlayRect& picture, int y) { return picture.y + y * picture.h / 200; }

// Scales both edges and subtracts, rather than scaling the width, so neighbours meet exactly
// despite rounding. In a picture 500 wide the first two keys run 31 to 75 and 75 to 118.
OverlayRect scaled(const OverlayRect& picture, int x, int y, int w, int h) {
    int left = across(picture, x), top = down(picture, y);
    return {left, top, across(picture, x + w) - left, down(picture, y + h) - top};
}

uint32_t argb(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }
// Red lands in the lowest byte, which comes first in little-endian memory: (240, 200, 64) gives
// 0xFF40C8F0 here and 0xFFF0C840 from argb.
uint32_t rgbaBytes(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | b << 16 | g << 8 | r; }

}  // namespace

void keyboardMove(OnScreenKeyboard& keyboard, int dx, int dy) {
    // The row moves first, so dx is then read by the rules of the row arrived at. Adding the size
    // before the second remainder wraps negative steps: from row 0, -1 becomes 4.
    keyboard.row = ((keyboard.row + dy) % kKeyboardRows + kKeyboardRows) % kKeyboardRows;
    if (keyboard.row == kKeyboardRows - 1) {
        // Counts in keys instead of columns: from column 4 (Space) a step right gives index 2 and
        // column 6, and a step left from column 0 wraps to column 8.
        int index = ((bottomIndexAt(keyboard.column) + dx) % kBottomKeys + kBottomKeys) % kBottomKeys;
        // a step down keeps the column; a step across lands on the key's first column
        if (dx != 0) keyboard.column = kBottomRow[index].first;
    } else {
        keyboard.column = ((keyboard.column + dx) % kKeyboardColumns + kKeyboardColumns) % kKeyboardColumns;
    }
}

int keyboardKey(const OnScreenKeyboard& keyboard) {
    if (keyboard.row == kKeyboardRows - 1) return bottomKeyAt(keyboard.column).code;
    const char* const* rows = keyboard.smallLetters ? kSmallRows : kCapitalRows;
    return static_cast<uint8_t>(rows[keyboard.row][keyboard.column]);
}

const char* keyboardLabel(const OnScreenKeyboard& keyboard, int row, int column) {
    // One buffer serves all character keys, so a returned letter lasts only until the next call
    // for a character row; use or copy it first.
    static char letter[2];
    if (row == kKeyboardRows - 1) {
        const WideKey& key = bottomKeyAt(column);
        return keyboard.smallLetters ? key.small : key.capitals;
    }
    const char* const* rows = keyboard.smallLetters ? kSmallRows : kCapitalRows;
    letter[0] = rows[row][column];
    letter[1] = '\0';
    return letter;
}

KeyboardColours keyboardColoursArgb() {
    return {argb(16, 20, 36), argb(52, 60, 92), argb(240, 200, 64), argb(255, 255, 255),
            argb(16, 20, 36)};
}

KeyboardColours keyboardColoursRgbaBytes() {
    return {rgbaBytes(16, 20, 36), rgbaBytes(52, 60, 92), rgbaBytes(240, 200, 64),
            rgbaBytes(255, 255, 255), rgbaBytes(16, 20, 36)};
}

OverlayRect keyboardBox(const OverlayRect& picture) {
    return scaled(picture, kBoardLeft, kBoardTop, kBoardWidth, kBoardHeight);
}

OverlayRect keyboardKeyBox(const OverlayRect& picture, int row, int column) {
    int first = column, span = 1;
    if (row == kKeyboardRows - 1) {
        // Any column under a wide key yields that key's whole box.
        first = bottomKeyAt(column).first;
        span = bottomKeyAt(column).span;
    }
    OverlayRect cell = scaled(picture, kKeyLeft + first * kKeyWidth, kKeyTop + row * kKeyHeight,
                              span * kKeyWidth, kKeyHeight);
    // a gap between keys, a pixel of the game's picture or more
    int gapX = std::max(1, picture.w / 320), gapY = std::max(1, picture.h / 200);
    // The gap comes off all four sides, so two neighbours stand two gaps apart with the board
    // showing between them. At 640 x 400 the first key's 56 x 28 cell becomes 52 x 24.
    return {cell.x + gapX, cell.y + gapY, cell.w - 2 * gapX, cell.h - 2 * gapY};
}

void drawKeyboard(const OverlayTarget& target, const OverlayRect& picture,
                  const OnScreenKeyboard& keyboard, const uint8_t* font,
                  const KeyboardColours& colours) {
    fillOverlay(target, keyboardBox(picture), colours.board);
    // The smaller factor keeps the text's proportions and lets it fit both ways; below 320 x 200
    // it stays at 1.
    int scale = std::max(1, std::min(picture.w / 320, picture.h / 200));
    for (int row = 0; row < kKeyboardRows; ++row) {
        for (int column = 0; column < kKeyboardColumns; ++column) {
            // Draws a wide key once, at its first column; otherwise Space would be painted four
            // times.
            if (row == kKeyboardRows - 1 && bottomKeyAt(column).first != column) continue;
            // On the bottom row the highlight may rest on a later column of a key, as after a step
            // down, so first columns are compared.
            bool lit = row == keyboard.row &&
                       (row == kKeyboardRows - 1 ? bottomKeyAt(keyboard.column).first == column
                                                 : keyboard.column == column);
            OverlayRect box = keyboardKeyBox(picture, row, column);
            fillOverlay(target, box, lit ? colours.highlight : colours.key);
            const char* label = keyboardLabel(keyboard, row, column);
            int width = static_cast<int>(std::strlen(label)) * 8 * scale;
            drawOverlayText(target, box.x + (box.w - width) / 2, box.y + (box.h - 8 * scale) / 2,
                            scale, label, font, lit ? colours.highlightInk : colours.ink);
        }
    }
    OverlayRect legend = scaled(picture, kBoardLeft, kKeyTop + kKeyboardRows * kKeyHeight,
                                kBoardWidth, kBoardTop + kBoardHeight - kKeyTop - kKeyboardRows * kKeyHeight);
    int width = static_cast<int>(std::strlen(kLegend)) * 8 * scale;
    drawOverlayText(target, legend.x + (legend.w - width) / 2, legend.y + (legend.h - 8 * scale) / 2,
                    scale, kLegend, font, colours.ink);
}
