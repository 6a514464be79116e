// Frames straight into the window surface: the 8-bit picture is scaled into the window's own
// pixels at the chosen size, and only the parts that changed are sent on to the display (under
// X, shared memory images of just those rectangles). A window surface of another depth than 32
// bits gets the picture through a 32-bit copy of the same size, which SDL converts.
#include <SDL.h>

#include <algorithm>

#include "platform/controller/onscreen_keyboard.h"
#include "platform/sdl/notice_text.h"
#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/watch_bar.h"

namespace {

PictureScaler scaler;
SDL_Surface* lastSurface = nullptr;
int lastWidth = 0;
int lastHeight = 0;
uint32_t lastFormat = 0;
uint32_t mappedColours[256];
SDL_Surface* shadow = nullptr;  // for a window surface that is not 32 bits deep

// The boxes the notices and the keyboard covered in the last frame: drawn anew, the notices
// cleared or redrawn.
constexpr int kMaxNotices = 2;
PixelRect noticeBoxes[kMaxNotices + 2];
int noticeBoxCount = 0;

constexpr int kMaxRects = 300;
SDL_Rect updates[kMaxRects];

SDL_Rect toSdl(const PixelRect& rect) { return SDL_Rect{rect.x, rect.y, rect.w, rect.h}; }

}  // namespace

void sdlSurfacePresent(SDL_Window* window, const PresentedFrame& frame) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    bool deep = surface->format->BytesPerPixel == 4;
    if (!deep && (shadow == nullptr || shadow->w != surface->w || shadow->h != surface->h)) {
        if (shadow != nullptr) SDL_FreeSurface(shadow);
        shadow = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32,
                                                SDL_PIXELFORMAT_RGB888);
        if (shadow == nullptr) return;
    }
    SDL_Surface* canvas = deep ? surface : shadow;
    bool everything = frame.everything || surface != lastSurface || surface->w != lastWidth ||
                      surface->h != lastHeight || surface->format->format != lastFormat;
    // The picture's place is in drawable pixels, which the window surface is made of.
    PixelRect target = frame.picture;
    everything = prepareScaler(scaler, frame.width, frame.height, target, frame.smooth) ||
                 everything;
    if (everything || frame.everything) {
        for (int i = 0; i < 256; ++i)
            mappedColours[i] = SDL_MapRGB(canvas->format, static_cast<uint8_t>(frame.colours[i] >> 16),
                                          static_cast<uint8_t>(frame.colours[i] >> 8),
                                          static_cast<uint8_t>(frame.colours[i]));
    }

    if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) return;
    auto* pixels = static_cast<uint32_t*>(canvas->pixels);
    int pitch = canvas->pitch / 4;
    int count = 0;
    auto draw = [&](PixelRect area) {
        area.w = std::min(area.x + area.w, canvas->w) - std::max(area.x, 0);
        area.h = std::min(area.y + area.h, canvas->h) - std::max(area.y, 0);
        area.x = std::max(area.x, 0);
        area.y = std::max(area.y, 0);
        if (area.w <= 0 || area.h <= 0) return;
        scaleInto(scaler, frame.pixels, mappedColours, pixels, pitch, area);
        if (count < kMaxRects) updates[count++] = toSdl(area);
        else everything = true;
    };
    if (everything) {
        SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
        draw(target);
    } else {
        for (int i = 0; i < frame.changedCount; ++i) draw(destinationAreaOf(scaler, frame.changed[i]));
        // Wherever a notice was, the picture comes back before the notices go on again.
        for (int i = 0; i < noticeBoxCount; ++i) draw(noticeBoxes[i]);
    }
    noticeBoxCount = 0;
    if (frame.keyboard != nullptr) {
        PixelRect box = keyboardBox(target);
        draw(box);
        OverlayTarget into{pixels, pitch, {0, 0, canvas->w, canvas->h}};
        KeyboardColours colours{SDL_MapRGB(canvas->format, 16, 20, 36), SDL_MapRGB(canvas->format, 52, 60, 92),
                                SDL_MapRGB(canvas->format, 240, 200, 64), SDL_MapRGB(canvas->format, 255, 255, 255),
                                SDL_MapRGB(canvas->format, 16, 20, 36)};
        drawKeyboard(into, target, *frame.keyboard, frame.font, colours);
        noticeBoxes[noticeBoxCount++] = box;
    }
    if (frame.watch != nullptr) {
        PixelRect box = watchBarBox(target);
        draw(box);
        OverlayTarget into{pixels, pitch, {0, 0, canvas->w, canvas->h}};
        WatchBarColours colours{0, SDL_MapRGB(canvas->format, 70, 70, 80),
                                SDL_MapRGB(canvas->format, 220, 60, 40),
                                SDL_MapRGB(canvas->format, 250, 210, 70),
                                SDL_MapRGB(canvas->format, 255, 255, 255)};
        drawWatchBar(into, target, *frame.watch, frame.font, colours);
        noticeBoxes[noticeBoxCount++] = box;
    }
    uint32_t ink = SDL_MapRGB(canvas->format, 255, 255, 255);
    // Over the status line the notice stands on a band of its own, so that the line's own
    // letters do not show through between its letters.
    uint32_t band = SDL_MapRGB(canvas->format, kNoticeBandRed, kNoticeBandGreen, kNoticeBandBlue);
    for (int i = 0; i < frame.noticeCount && i < kMaxNotices; ++i) {
        const NoticeToShow& notice = frame.notices[i];
        PixelRect box = noticeBox(target, notice.text, notice.line, notice.place);
        draw(box);
        drawNotice(pixels, pitch, canvas->w, canvas->h, box, notice.text, frame.font, ink,
                   notice.place == NoticePlace::statusLine ? band : 0);
        noticeBoxes[noticeBoxCount++] = box;
    }
    if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);

    if (!deep) {
        if (everything) {
            SDL_BlitSurface(shadow, nullptr, surface, nullptr);
        } else {
            for (int i = 0; i < count; ++i) {
                SDL_Rect area = updates[i];
                SDL_BlitSurface(shadow, &area, surface, &area);
            }
        }
    }
    if (everything) SDL_UpdateWindowSurface(window);
    else if (count > 0) SDL_UpdateWindowSurfaceRects(window, updates, count);

    lastSurface = surface;
    lastWidth = surface->w;
    lastHeight = surface->h;
    lastFormat = surface->format->format;
}
