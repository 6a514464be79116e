#include "platform/machine/screen_image.h"

#include <cstring>

#include "platform/machine/pc_model.h"

namespace {

void drawGraphics(uint32_t* pixels, PackColour pack, int first, int count) {
    const uint8_t* dac = platformDacTable();
    uint32_t colourOf[256];
    for (int i = 0; i < 256; ++i)
        colourOf[i] = pack(dacTo8Bit(dac[i * 3]), dacTo8Bit(dac[i * 3 + 1]),
                           dacTo8Bit(dac[i * 3 + 2]));
    for (int i = first * kScreenWidth; i < (first + count) * kScreenWidth; ++i)
        pixels[i] = colourOf[platformVideoRam[i]];
}

void drawText(uint32_t* pixels, PackColour pack) {
    static uint8_t indices[kScreenImageMaxPixels];
    drawTextScreenIndices(indices, true);
    const uint32_t colourOf[2] = {
        pack(dacTo8Bit(kTextScreenColours[0]), dacTo8Bit(kTextScreenColours[1]),
             dacTo8Bit(kTextScreenColours[2])),
        pack(dacTo8Bit(kTextScreenColours[3]), dacTo8Bit(kTextScreenColours[4]),
             dacTo8Bit(kTextScreenColours[5]))};
    for (int i = 0; i < kScreenImageMaxPixels; ++i) pixels[i] = colourOf[indices[i]];
}

}  // namespace

const uint8_t kTextScreenColours[6] = {0, 0, 0, 42, 42, 42};

// Each 8 x 8 glyph is drawn 8 x 16, every glyph row twice, as the text display shows it; the
// cursor is the underline in the cell's last two rows.
void drawTextScreenIndices(uint8_t* pixels, bool withCursor) {
    std::memset(pixels, 0, kScreenImageMaxPixels);
    const uint8_t* glyphs = platformConsoleFont();
    if (glyphs == nullptr) return;
    const char* cells = platformConsoleCells();
    for (int row = 0; row < kConsoleRows; ++row)
        for (int column = 0; column < kConsoleColumns; ++column) {
            auto code = static_cast<uint8_t>(cells[row * kConsoleColumns + column]) & 0x7F;
            for (int line = 0; line < 16; ++line) {
                uint8_t bits = glyphs[code * 8 + line / 2];
                uint8_t* out = pixels + (row * 16 + line) * kTextScreenWidth + column * 8;
                for (int bit = 0; bit < 8; ++bit)
                    if (bits & (0x80 >> bit)) out[bit] = 1;
            }
        }
    int cursorRow = platformConsoleCursorRow();
    int cursorColumn = platformConsoleCursorColumn();
    if (!withCursor || cursorRow < 0 || cursorRow >= kConsoleRows || cursorColumn < 0 ||
        cursorColumn >= kConsoleColumns)
        return;
    for (int line = 14; line < 16; ++line)
        std::memset(pixels + (cursorRow * 16 + line) * kTextScreenWidth + cursorColumn * 8, 1, 8);
}

void screenImageSize(int* width, int* height) {
    *width = *height = 0;
    if (platformVideoMode() == kVideoModeGraphics) {
        *width = kScreenWidth;
        *height = kScreenHeight;
    } else if (platformVideoMode() == kVideoModeText) {
        *width = kTextScreenWidth;
        *height = kTextScreenHeight;
    }
}

void drawScreenImage(uint32_t* pixels, PackColour pack) {
    int mode = platformVideoMode();
    if (mode == kVideoModeGraphics) drawGraphics(pixels, pack, 0, kScreenHeight);
    if (mode == kVideoModeText) drawText(pixels, pack);
}

void drawGraphicsRows(uint32_t* pixels, PackColour pack, int first, int count) {
    if (platformVideoMode() == kVideoModeGraphics) drawGraphics(pixels, pack, first, count);
}

bool graphicsRowsChangedSince(const ShownScreen& shown, int* first, int* count) {
    if (platformVideoMode() != kVideoModeGraphics || shown.mode != kVideoModeGraphics ||
        pcDacVersion() != shown.dacVersion) {
        *first = 0;
        *count = kScreenHeight;
        return true;
    }
    int top = 0, bottom = kScreenHeight;
    auto rowSame = [&](int row) {
        return std::memcmp(platformVideoRam + row * kScreenWidth, shown.videoRam + row * kScreenWidth,
                           kScreenWidth) == 0;
    };
    while (top < bottom && rowSame(top)) ++top;
    while (bottom > top && rowSame(bottom - 1)) --bottom;
    *first = top;
    *count = bottom - top;
    return *count > 0;
}

bool screenChangedSince(const ShownScreen& shown) {
    int mode = platformVideoMode();
    if (mode != shown.mode) return true;
    if (mode == kVideoModeGraphics)
        return pcDacVersion() != shown.dacVersion ||
               std::memcmp(platformVideoRam, shown.videoRam, kScreenBytes) != 0;
    if (mode == kVideoModeText)
        return platformConsoleFont() != shown.font ||
               platformConsoleCursorRow() != shown.cursorRow ||
               platformConsoleCursorColumn() != shown.cursorColumn ||
               std::memcmp(platformConsoleCells(), shown.cells, sizeof shown.cells) != 0;
    return false;
}

void rememberScreen(ShownScreen* shown) {
    shown->mode = platformVideoMode();
    shown->dacVersion = pcDacVersion();
    std::memcpy(shown->videoRam, platformVideoRam, kScreenBytes);
    std::memcpy(shown->cells, platformConsoleCells(), sizeof shown->cells);
    shown->cursorRow = platformConsoleCursorRow();
    shown->cursorColumn = platformConsoleCursorColumn();
    shown->font = platformConsoleFont();
}
