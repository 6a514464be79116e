// The on-screen keyboard a controller types with: its keys, the highlight moving over them, the
// code each key types, and its picture, drawn over the presented picture (never into the
// game's own) in the lower part, below the game's name and code fields.
#pragma once

#include <cstdint>

#include "platform/controller/overlay_text.h"

constexpr int kKeyboardColumns = 10;
constexpr int kKeyboardRows = 5;  // four of characters, then Aa, Space, Del, End

// What a key does: a DOS key code to type, or the change between capitals and small letters.
constexpr int kKeyboardCaseKey = -1;

struct OnScreenKeyboard {
    bool open = false;
    bool openedForTyping = false;  // opened because the game waits for typed keys
    int row = 0;
    int column = 0;
    bool smallLetters = false;
};

// Moves the highlight a key across (dx) or a row down (dy), round at the edges. On the bottom
// row a key spans several columns and a step across goes to the next key.
void keyboardMove(OnScreenKeyboard& keyboard, int dx, int dy);
// The highlighted key: a key code (a character, 8 for Del, 13 for End, 32 for Space) or
// kKeyboardCaseKey.
int keyboardKey(const OnScreenKeyboard& keyboard);
// What a key shows, as the keyboard stands (capitals or small letters).
const char* keyboardLabel(const OnScreenKeyboard& keyboard, int row, int column);

// Colours in the destination's pixel format.
struct KeyboardColours {
    uint32_t board;      // behind the keys
    uint32_t key;        // a key
    uint32_t highlight;  // the highlighted key
    uint32_t ink;        // letters on a key
    uint32_t highlightInk;
};
// From red, green, blue: for 0xAARRGGBB pixels, or for bytes R, G, B, A in memory (a canvas).
KeyboardColours keyboardColoursArgb();
KeyboardColours keyboardColoursRgbaBytes();

// Where the keyboard goes over `picture` (in the destination's pixels), and a key's place.
OverlayRect keyboardBox(const OverlayRect& picture);
OverlayRect keyboardKeyBox(const OverlayRect& picture, int row, int column);
// The keyboard over `picture` into a destination of 32-bit pixels, drawn only inside `clip`.
void drawKeyboard(const OverlayTarget& target, const OverlayRect& picture,
                  const OnScreenKeyboard& keyboard, const uint8_t* font,
                  const KeyboardColours& colours);
