#include "text_margins.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"
#include "platform/machine/platform.h"

namespace {

struct Box {
    int left, top, right, bottom;  // inclusive
};

struct NotedText {
    std::string text;
    Box box;
};

std::vector<Box> panels;
std::vector<NotedText> texts;

// Where the ink of any printable glyph can lie within its 8 x 8 cell.
Box glyphInkReach(const char* only) {
    Box reach{8, 8, -1, -1};
    for (int code = 32; code < 127; ++code) {
        if (only != nullptr && std::strchr(only, code) == nullptr) continue;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (fontGlyphs[code * 8 + row] & (0x80 >> col)) {
                    reach.left = std::min(reach.left, col);
                    reach.right = std::max(reach.right, col);
                    reach.top = std::min(reach.top, row);
                    reach.bottom = std::max(reach.bottom, row);
                }
    }
    return reach;
}

// The game's text is 8 x 16 a character: font rows doubled.
void noteTall(const char* what, int x, int y, int chars, const Box& reach) {
    if (chars <= 0 || reach.right < 0) return;
    noteText(what, x + reach.left, y + 2 * reach.top, x + 8 * (chars - 1) + reach.right,
             y + 2 * reach.bottom + 1);
}

bool contains(const Box& b, int x, int y) {
    return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

int area(const Box& b) { return (b.right - b.left + 1) * (b.bottom - b.top + 1); }

}  // namespace

void startTextMargins() {
    panels.clear();
    texts.clear();
}

// A panel that runs off the screen ends, for the text on it, at the screen's edge.
void notePanel(int x, int y, int w, int h) {
    panels.push_back({std::max(x, 0), std::max(y, 0), std::min(x + w, kCanvasWidth) - 1,
                      std::min(y + h, kCanvasHeight) - 1});
}

void noteText(const char* text, int left, int top, int right, int bottom) {
    texts.push_back({text, {left, top, right, bottom}});
}

void noteGameText(int x, int y, const char* text) {
    // Only the characters of this text, each in its own cell.
    const int chars = static_cast<int>(std::strlen(text));
    Box box{1 << 20, 1 << 20, -1, -1};
    for (int c = 0; c < chars; ++c) {
        const char one[2] = {text[c], 0};
        if (text[c] == ' ') continue;
        const Box reach = glyphInkReach(one);
        box.left = std::min(box.left, x + 8 * c + reach.left);
        box.right = std::max(box.right, x + 8 * c + reach.right);
        box.top = std::min(box.top, y + 2 * reach.top);
        box.bottom = std::max(box.bottom, y + 2 * reach.bottom + 1);
    }
    if (box.right >= 0) noteText(text, box.left, box.top, box.right, box.bottom);
}

void noteGameField(int x, int y, int chars) {
    noteTall("(a typed field)", x, y, chars, glyphInkReach(nullptr));
}

bool textMarginsHold(const char* pictureName) {
    const Box screen{0, 0, kCanvasWidth - 1, kCanvasHeight - 1};
    bool hold = true;
    for (const NotedText& t : texts) {
        const int midX = (t.box.left + t.box.right) / 2, midY = (t.box.top + t.box.bottom) / 2;
        const Box* under = &screen;
        for (const Box& p : panels)
            if (contains(p, midX, midY) && area(p) < area(*under)) under = &p;
        const int margin = std::min({t.box.left - under->left, under->right - t.box.right,
                                     t.box.top - under->top, under->bottom - t.box.bottom});
        if (margin >= kTextMargin) continue;
        hold = false;
        std::fprintf(stderr,
                     "%s: \"%s\" (%d,%d)-(%d,%d) is %d pixels from the edge of %s "
                     "(%d,%d)-(%d,%d); text keeps %d\n",
                     pictureName, t.text.c_str(), t.box.left, t.box.top, t.box.right,
                     t.box.bottom, margin, under == &screen ? "the screen" : "its panel",
                     under->left, under->top, under->right, under->bottom, kTextMargin);
    }
    return hold;
}
