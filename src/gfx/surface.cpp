#include "gfx/surface.h"

#include <cstring>
#include <utility>

#include "platform/machine/platform.h"

uint8_t* const screen = platformVideoRam;
uint8_t* backBuffer = nullptr;

namespace {

constexpr int kRow = kScreenWidth;

// The general line on either surface: the minor coordinate steps as soon as the error turns
// positive, so the line leans towards its second end.
void drawLineOn(uint8_t* surface, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                int16_t colour) {
    int dx = x2 - x1;
    int dy = y2 - y1;
    int stepX = 1;
    int stepRow = kRow;
    if (dx < 0) {
        stepX = -1;
        dx = -dx;
    }
    if (dy < 0) {
        stepRow = -kRow;
        dy = -dy;
    }
    int position = y1 * kRow + x1;
    int error = 0;
    auto value = static_cast<uint8_t>(colour);
    if (dx > dy) {
        for (int i = 0; i <= dx; ++i) {
            surface[position] = value;
            error += dy;
            if (error > 0) {
                error -= dx;
                position += stepRow;
            }
            position += stepX;
        }
    } else {
        for (int i = 0; i <= dy; ++i) {
            surface[position] = value;
            error += dx;
            if (error > 0) {
                error -= dy;
                position += stepX;
            }
            position += stepRow;
        }
    }
}

void drawHLineOn(uint8_t* surface, int16_t x1, int16_t x2, int16_t y, int16_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    farFill(surface + y * kRow + x1, static_cast<uint8_t>(colour),
            static_cast<uint32_t>(x2 - x1 + 1));
}

void drawVLineOn(uint8_t* surface, int16_t y1, int16_t y2, int16_t x, int16_t colour) {
    if (y1 > y2) std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y) surface[y * kRow + x] = static_cast<uint8_t>(colour);
}

}  // namespace

void setVideoMode(uint16_t mode) { platformSetVideoMode(mode & 0xFF); }

int16_t createBackBuffer() {
    backBuffer = static_cast<uint8_t*>(platformFarAlloc(kScreenBytes));
    return backBuffer != nullptr ? 0 : -1;
}

// The pointer is left as it was: nothing draws into the back buffer after it is freed.
void freeBackBuffer() {
    if (backBuffer != nullptr) platformFarFree(backBuffer);
}

void clearScreen(int16_t colour) { farFill(screen, static_cast<uint8_t>(colour), kScreenBytes); }
void clearBackBuffer(int16_t colour) {
    farFill(backBuffer, static_cast<uint8_t>(colour), kScreenBytes);
}

void putPixel(int16_t x, int16_t y, int16_t colour) {
    screen[y * kRow + x] = static_cast<uint8_t>(colour);
}
void putPixelBack(int16_t x, int16_t y, int16_t colour) {
    backBuffer[y * kRow + x] = static_cast<uint8_t>(colour);
}
uint8_t getPixel(int16_t x, int16_t y) { return screen[y * kRow + x]; }
uint8_t getPixelBack(int16_t x, int16_t y) { return backBuffer[y * kRow + x]; }

void drawHLine(int16_t x1, int16_t x2, int16_t y, int16_t colour) {
    drawHLineOn(screen, x1, x2, y, colour);
}
void drawHLineBack(int16_t x1, int16_t x2, int16_t y, int16_t colour) {
    drawHLineOn(backBuffer, x1, x2, y, colour);
}
void drawVLine(int16_t y1, int16_t y2, int16_t x, int16_t colour) {
    drawVLineOn(screen, y1, y2, x, colour);
}
void drawVLineBack(int16_t y1, int16_t y2, int16_t x, int16_t colour) {
    drawVLineOn(backBuffer, y1, y2, x, colour);
}
void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    drawLineOn(screen, x1, y1, x2, y2, colour);
}
void drawLineBack(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    drawLineOn(backBuffer, x1, y1, x2, y2, colour);
}

void fillRect(int16_t x, int16_t y, int16_t width, int16_t height, int16_t colour) {
    if (width <= 0) return;
    uint8_t* row = screen + y * kRow + x;
    for (int r = 0; r < height; ++r, row += kRow)
        farFill(row, static_cast<uint8_t>(colour), static_cast<uint32_t>(width));
}

void flipToScreen() { farCopy(screen, backBuffer, kScreenBytes); }
void copyScreenToBack() { farCopy(backBuffer, screen, kScreenBytes); }

void copyWords(void* dst, const void* src, uint16_t count) {
    std::memcpy(dst, src, static_cast<size_t>(count) * 2);
}

// Four bytes a step and the remainder singly, as the original did; memcpy and memset move the
// same bytes in the same ascending order and are what the host does fastest.
void farCopy(void* dst, const void* src, uint32_t count) {
    if (count != 0) std::memcpy(dst, src, count);
}

void farFill(void* dst, uint8_t value, uint32_t count) {
    if (count != 0) std::memset(dst, value, count);
}
