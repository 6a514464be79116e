#include "platform/sdl/window_layout.h"

#include <algorithm>

namespace {

constexpr int kUnitWidth = 320;
constexpr int kUnitHeight = 240;
// The share of the usable desktop each side of the opening window may take.
constexpr int kDesktopSharePercent = 92;

// 4:3 wants a factor down of 1.2 times the one across: 5 down for 4 across, 6 for 5.
int fourByThreeDown(int across) { return (across * 12 + 5) / 10; }

}  // namespace

void openingWindowSize(int usableWidth, int usableHeight, int* width, int* height) {
    int roomWidth = usableWidth * kDesktopSharePercent / 100;
    int roomHeight = usableHeight * kDesktopSharePercent / 100;
    int multiple = std::max(1, std::min(roomWidth / kUnitWidth, roomHeight / kUnitHeight));
    *width = kUnitWidth * multiple;
    *height = kUnitHeight * multiple;
}

void integerFactors(int sourceWidth, int sourceHeight, int areaWidth, int areaHeight,
                    Aspect aspect, int* across, int* down) {
    *across = 1;
    *down = 1;
    for (int a = std::max(1, areaWidth / sourceWidth); a >= 1; --a) {
        int d = aspect == Aspect::square ? a : fourByThreeDown(a);
        if (sourceHeight * d <= areaHeight) {
            *across = a;
            *down = d;
            return;
        }
    }
}

PixelRect pictureRect(int drawableWidth, int drawableHeight, int sourceWidth, int sourceHeight,
                      ScaleChoice choice) {
    PixelRect rect;
    if (drawableWidth <= 0 || drawableHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return rect;
    int across = 1, down = 1;
    integerFactors(sourceWidth, sourceHeight, drawableWidth, drawableHeight, choice.aspect,
                   &across, &down);
    // A drawable too small for even one whole multiple gets the smooth picture instead.
    bool wholeFits = sourceWidth * across <= drawableWidth && sourceHeight * down <= drawableHeight;
    if (choice.integer && wholeFits) {
        rect.w = sourceWidth * across;
        rect.h = sourceHeight * down;
    } else {
        // The shape as width : height.
        long shapeW = choice.aspect == Aspect::square ? sourceWidth : 4;
        long shapeH = choice.aspect == Aspect::square ? sourceHeight : 3;
        if (drawableWidth * shapeH > drawableHeight * shapeW) {
            rect.h = drawableHeight;
            rect.w = static_cast<int>(drawableHeight * shapeW / shapeH);
        } else {
            rect.w = drawableWidth;
            rect.h = static_cast<int>(drawableWidth * shapeH / shapeW);
        }
    }
    rect.x = (drawableWidth - rect.w) / 2;
    rect.y = (drawableHeight - rect.h) / 2;
    return rect;
}

void drawablePointToMouse(const PixelRect& picture, int px, int py, int* mouseX, int* mouseY) {
    if (picture.w <= 0 || picture.h <= 0) {
        *mouseX = *mouseY = 0;
        return;
    }
    *mouseX = (px - picture.x) * 640 / picture.w;
    *mouseY = (py - picture.y) * 200 / picture.h;
}

void mouseToDrawablePoint(const PixelRect& picture, int mouseX, int mouseY, int* px, int* py) {
    // the middle of the drawable pixels that read back as this position
    *px = picture.x + (2 * mouseX + 1) * picture.w / 1280;
    *py = picture.y + (2 * mouseY + 1) * picture.h / 400;
}

namespace {

// The area of what two rectangles share.
long overlap(const PixelRect& a, const PixelRect& b) {
    long across = std::min<long>(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    long down = std::min<long>(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return across > 0 && down > 0 ? across * down : 0;
}

}  // namespace

bool rememberedPlaceShows(const PixelRect& place, const std::vector<PixelRect>& displays) {
    if (place.w <= 0 || place.h <= 0) return false;
    PixelRect titleBar{place.x, place.y - kTitleBarAllowance, place.w, kTitleBarAllowance};
    long area = static_cast<long>(place.w) * place.h;
    for (const PixelRect& display : displays) {
        bool barOn = titleBar.y >= display.y &&
                     titleBar.y + titleBar.h <= display.y + display.h &&
                     overlap(titleBar, display) * 2 >= static_cast<long>(titleBar.w) * titleBar.h;
        if (barOn && overlap(place, display) * 2 >= area) return true;
    }
    return false;
}
