#include "platform/sdl/notice_text.h"

#include <algorithm>
#include <cstring>

#include "platform/controller/overlay_text.h"

namespace {

// Letters 8 x 8 blown up so that they stay readable and small: 2 times on a 480-row picture,
// 3 times on 960 rows; smaller where a long notice would not fit across the picture.
int letterScale(const PixelRect& picture, int letters) {
    int scale = std::max(1, (picture.h + 150) / 300);
    int fitting = picture.w / (letters * 8 + 8);
    return std::max(1, std::min(scale, fitting));
}

}  // namespace

PixelRect noticeBox(const PixelRect& picture, const char* text, int line, NoticePlace place) {
    int letters = static_cast<int>(std::strlen(text));
    int scale = letterScale(picture, letters);
    // The band's whole rows of window pixels: a box within them covers no row of the field.
    int bandRows = picture.h * kStatusLinePictureRows / 200;
    if (place == NoticePlace::statusLine) scale = std::max(1, std::min(scale, bandRows / 14));
    PixelRect box;
    box.w = (letters * 8 + 8) * scale;
    box.h = 14 * scale;
    box.x = picture.x + (picture.w - box.w) / 2;
    if (place == NoticePlace::statusLine) {
        // The band's whole height, so that nothing of the line's own letters shows above or
        // below the notice's.
        box.y = picture.y;
        box.h = std::max(box.h, bandRows);
    } else {
        box.y = picture.y + (picture.h - box.h) / 2 + line * (box.h + 4 * scale);
    }
    return box;
}

int noticeLetterScale(const PixelRect& box, const char* text) {
    return std::max(1, box.w / (static_cast<int>(std::strlen(text)) * 8 + 8));
}

int noticeLettersTop(const PixelRect& box, const char* text) {
    return box.y + (box.h - 8 * noticeLetterScale(box, text)) / 2;
}

void drawNotice(uint32_t* destination, int pitch, int width, int height, const PixelRect& box,
                const char* text, const uint8_t* font, uint32_t ink, uint32_t fill) {
    int x0 = std::max(box.x, 0), x1 = std::min(box.x + box.w, width);
    int y0 = std::max(box.y, 0), y1 = std::min(box.y + box.h, height);
    OverlayTarget target{destination, pitch, {x0, y0, x1 - x0, y1 - y0}};
    fillOverlay(target, box, fill);
    int scale = noticeLetterScale(box, text);
    drawOverlayText(target, box.x + 4 * scale, noticeLettersTop(box, text), scale, text, font,
                    ink);
}
