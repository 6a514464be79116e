// Text keeps clear of the edges of what it stands on. The painters name the panels they draw
// (buttons, pages, boards, fields) and every text is measured, as painted with its outline and
// shadow, against the smallest panel under its middle, or against the edges of the screen when
// it stands on the scenery. The texts the game writes into a picture are measured too, where
// the game puts them.
#pragma once

constexpr int kTextMargin = 6;

// Forgets the panels and texts of the picture before.
void startTextMargins();
// A panel text may stand on: x, y, width, height.
void notePanel(int x, int y, int w, int h);
// A text as painted: its leftmost, topmost, rightmost and bottom pixels, inclusive.
void noteText(const char* text, int left, int top, int right, int bottom);
// The game's own tall white text at (x, y): exactly `text`, or, for a field the player types
// into, any `chars` characters.
void noteGameText(int x, int y, const char* text);
void noteGameField(int x, int y, int chars);
// Names every text closer than kTextMargin to its panel's edge on standard error; false when
// there was one.
bool textMarginsHold(const char* pictureName);
