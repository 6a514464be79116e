// Frames through a GPU renderer: the 8-bit picture goes up as a small texture; the GPU blows
// it up by whole multiples (nearest pixel) into a second texture and draws that smoothly at
// the final size, or draws the small one by whole multiples only. The notices go on top.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/controller/onscreen_keyboard.h"
#include "platform/sdl/notice_text.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/watch_bar.h"

namespace {

// Null means no renderer is running. The textures below belong to it, so they are made after it
// and must be gone before it is.
SDL_Renderer* renderer = nullptr;
SDL_Texture* picture = nullptr;    // the source picture, at its own size
SDL_Texture* enlarged = nullptr;   // blown up by whole multiples
// One texture for each notice slot, by position in the frame's list: a brief notice takes slot 0
// alone, slot 1 while "Paused" is up.
SDL_Texture* notices[2] = {};
SDL_Texture* keyboard = nullptr;
int keyboardWidth = 0, keyboardHeight = 0;
SDL_Texture* watchBar = nullptr;
int watchBarWidth = 0, watchBarHeight = 0;
int pictureWidth = 0, pictureHeight = 0;
int enlargedWidth = 0, enlargedHeight = 0;
int noticeWidth[2] = {}, noticeHeight[2] = {};
// Scratch pixels shared by the keyboard, the timeline and the notices. Each one refills the buffer
// and uploads it before the next begins, so nothing in it lasts.
std::vector<uint32_t> noticePixels;

// Takes the pointer by reference to null it: null is the sign, tested at each use, that the
// texture has to be made again.
void destroy(SDL_Texture*& texture) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
}

// Null when SDL cannot make it; each caller tests for that. The pixel format matches the
// 0xAARRGGBB values that the colour table and the overlays are written in.
SDL_Texture* makeTexture(int access, int width, int height, SDL_ScaleMode scale) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, width, height);
    if (texture != nullptr) SDL_SetTextureScaleMode(texture, scale);
    return texture;
}

// A renderer of SDL's that draws on the processor after all: its own software one, or OpenGL
// on Mesa's software rasterisers.
bool drawsInSoftware() {
    SDL_RendererInfo info{};
    // A renderer that cannot describe itself counts as software, so the caller falls back to the
    // window surface.
    if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || SDL_strcmp(info.name, "software") == 0) return true;
    // Only the OpenGL family needs the further question; another accelerated driver is taken at
    // its word.
    if (SDL_strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (name == nullptr) return false;
    // Looked for anywhere in the string, since Mesa puts details such as the LLVM version after
    // the name.
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (SDL_strstr(name, software) != nullptr) return true;
    return false;
}

// The on-screen keyboard as a texture of its own size, drawn over the picture.
void drawKeyboardOver(const PresentedFrame& frame) {
    // Hides the texture of the same name for the rest of this function.
    const PixelRect& picture = frame.picture;
    PixelRect box = keyboardBox(picture);
    if (box.w <= 0 || box.h <= 0) return;
    if (keyboard == nullptr || keyboardWidth != box.w || keyboardHeight != box.h) {
        destroy(keyboard);
        keyboard = makeTexture(SDL_TEXTUREACCESS_STREAMING, box.w, box.h, SDL_ScaleModeNearest);
        keyboardWidth = box.w;
        keyboardHeight = box.h;
    }
    if (keyboard == nullptr) return;
    noticePixels.assign(static_cast<size_t>(box.w) * box.h, 0);
    OverlayTarget into{noticePixels.data(), box.w, {0, 0, box.w, box.h}};
    // The picture's place as seen from the box's own corner: with the picture at (100, 50) and the
    // box at (140, 300) it is (-40, -250). The drawing can then lay itself out from the picture
    // while writing into a buffer that holds just the box.
    PixelRect local{picture.x - box.x, picture.y - box.y, picture.w, picture.h};
    drawKeyboard(into, local, *frame.keyboard, frame.font, keyboardColoursArgb());
    SDL_UpdateTexture(keyboard, nullptr, noticePixels.data(), box.w * 4);
    SDL_Rect where{box.x, box.y, box.w, box.h};
    SDL_RenderCopy(renderer, keyboard, nullptr, &where);
}

// The watcher's timeline, a texture of its own size blended over the picture.
void drawWatchBarOver(const PresentedFrame& frame) {
    const PixelRect& picture = frame.picture;
    PixelRect box = watchBarBox(picture);
    if (box.w <= 0 || box.h <= 0) return;
    if (watchBar == nullptr || watchBarWidth != box.w || watchBarHeight != box.h) {
        destroy(watchBar);
        watchBar = makeTexture(SDL_TEXTUREACCESS_STREAMING, box.w, box.h, SDL_ScaleModeNearest);
        // Set once, when the texture is made; the half-transparent black among the colours below
        // needs it to let the picture through.
        if (watchBar != nullptr) SDL_SetTextureBlendMode(watchBar, SDL_BLENDMODE_BLEND);
        watchBarWidth = box.w;
        watchBarHeight = box.h;
    }
    if (watchBar == nullptr) return;
    noticePixels.assign(static_cast<size_t>(box.w) * box.h, 0);
    OverlayTarget into{noticePixels.data(), box.w, {0, 0, box.w, box.h}};
    PixelRect local{picture.x - box.x, picture.y - box.y, picture.w, picture.h};
    drawWatchBar(into, local, *frame.watch, frame.font,
                 WatchBarColours{0x80000000u, 0xFF464650u, 0xFFDC3C28u, 0xFFFAD246u, 0xFFFFFFFFu});
    SDL_UpdateTexture(watchBar, nullptr, noticePixels.data(), box.w * 4);
    SDL_Rect where{box.x, box.y, box.w, box.h};
    SDL_RenderCopy(renderer, watchBar, nullptr, &where);
}

}  // namespace

// False leaves no renderer behind, which matters because the caller then asks for the window's
// surface, and SDL does not allow both on one window.
bool sdlRendererStart(SDL_Window* window, bool vsync, bool allowSoftware) {
    uint32_t flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer = SDL_CreateRenderer(window, -1, flags);
    if (renderer == nullptr) return false;
    // Can be asked only once the renderer exists, as its name and the GL strings come from it.
    if (!allowSoftware && drawsInSoftware()) {
        sdlRendererStop();
        return false;
    }
    return true;
}

void sdlRendererStop() {
    // First, because SDL frees a renderer's textures along with it and these pointers would be
    // left dangling.
    sdlRendererForgetTextures();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
}

bool sdlRendererActive() { return renderer != nullptr; }

void sdlRendererOutputSize(int* width, int* height) {
    *width = *height = 0;
    if (renderer != nullptr) SDL_GetRendererOutputSize(renderer, width, height);
}

void sdlRendererForgetTextures() {
    destroy(picture);
    destroy(enlarged);
    for (SDL_Texture*& texture : notices) destroy(texture);
    destroy(keyboard);
    destroy(watchBar);
    // The sizes of the notices, keyboard and timeline may stay as they are: their null textures
    // are tested before the sizes.
    pictureWidth = pictureHeight = enlargedWidth = enlargedHeight = 0;
}

// Draws the whole frame each time and does not use the list of changed parts, since SDL does not
// promise that the back buffer survives a present.
void sdlRendererPresent(const PresentedFrame& frame) {
    if (renderer == nullptr) return;
    if (picture == nullptr || pictureWidth != frame.width || pictureHeight != frame.height) {
        destroy(picture);
        picture = makeTexture(SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height,
                              SDL_ScaleModeNearest);
        pictureWidth = frame.width;
        pictureHeight = frame.height;
    }
    if (picture == nullptr) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < frame.height; ++y) {
            // The pitch is in bytes and may be more than four times the width, so each row is
            // found through it; the source rows are packed without gaps.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
            const uint8_t* source = frame.pixels + y * frame.width;
            for (int x = 0; x < frame.width; ++x) row[x] = frame.colours[source[x]];
        }
        SDL_UnlockTexture(picture);
    }

    SDL_Texture* shown = picture;
    if (frame.smooth) {
        // Whole multiples, rounded down and at least 1. A 320 x 200 picture shown at 1440 x 1080
        // gives 4 across and 5 down: a 1280 x 1000 texture, which the linear filter then stretches
        // the rest of the way.
        int across = frame.picture.w / frame.width > 1 ? frame.picture.w / frame.width : 1;
        int down = frame.picture.h / frame.height > 1 ? frame.picture.h / frame.height : 1;
        int width = frame.width * across, height = frame.height * down;
        if (enlarged == nullptr || enlargedWidth != width || enlargedHeight != height) {
            destroy(enlarged);
            enlarged = makeTexture(SDL_TEXTUREACCESS_TARGET, width, height, SDL_ScaleModeLinear);
            enlargedWidth = width;
            enlargedHeight = height;
        }
        // If this fails, the small picture is drawn straight to the final size, with nearest
        // pixels.
        if (enlarged != nullptr && SDL_SetRenderTarget(renderer, enlarged) == 0) {
            SDL_RenderCopy(renderer, picture, nullptr, nullptr);
            // Back to the window before the clear below, which would otherwise wipe the enlarged
            // picture.
            SDL_SetRenderTarget(renderer, nullptr);
            shown = enlarged;
        }
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // Blackens the borders around the picture too.
    SDL_RenderClear(renderer);
    SDL_Rect target{frame.picture.x, frame.picture.y, frame.picture.w, frame.picture.h};
    SDL_RenderCopy(renderer, shown, nullptr, &target);

    if (frame.keyboard != nullptr) drawKeyboardOver(frame);
    if (frame.watch != nullptr) drawWatchBarOver(frame);
    for (int i = 0; i < frame.noticeCount && i < 2; ++i) {
        PixelRect box = noticeBox(frame.picture, frame.notices[i].text, frame.notices[i].line,
                                  frame.notices[i].place);
        if (notices[i] == nullptr || noticeWidth[i] != box.w || noticeHeight[i] != box.h) {
            destroy(notices[i]);
            notices[i] = makeTexture(SDL_TEXTUREACCESS_STREAMING, box.w, box.h, SDL_ScaleModeNearest);
            if (notices[i] != nullptr) SDL_SetTextureBlendMode(notices[i], SDL_BLENDMODE_BLEND);
            noticeWidth[i] = box.w;
            noticeHeight[i] = box.h;
        }
        if (notices[i] == nullptr) continue;
        noticePixels.assign(static_cast<size_t>(box.w) * box.h, 0);
        PixelRect local{0, 0, box.w, box.h};
        const uint32_t band = 0xFF000000u | kNoticeBandRed << 16 | kNoticeBandGreen << 8 |
                              kNoticeBandBlue;
        // On the status line the band is opaque and hides what is beneath; elsewhere it is
        // half-transparent black.
        drawNotice(noticePixels.data(), box.w, box.w, box.h, local, frame.notices[i].text,
                   frame.font, 0xFFFFFFFFu,
                   frame.notices[i].place == NoticePlace::statusLine ? band : 0x80000000u);
        SDL_UpdateTexture(notices[i], nullptr, noticePixels.data(), box.w * 4);
        SDL_Rect where{box.x, box.y, box.w, box.h};
        SDL_RenderCopy(renderer, notices[i], nullptr, &where);
    }
    SDL_RenderPresent(renderer);
}
