// Sprites: save the backdrop, draw, put the backdrop back next frame, clipped at the edges of
// the 320 x 200 surface. Clipping works on the rectangle once per call; only the transparent
// draw looks at single pixels.
//
// Running short of memory: the game never checked its allocations, so here a missing block
// simply takes the sprite's part out of the picture instead of being written through.
// - No save buffer: the sprite can never put its backdrop back, so it is never shown either;
//   it starts with visible 0, saveBackground keeps it 0, and draw and restoreBackground then do
//   nothing (a sprite drawn without a saved backdrop would smear itself across the field).
// - A frame bitmap that could not be had leaves its slot null, and a null slot draws nothing
//   (the rectangle is still recorded, so the backdrop saved there is put back as usual).
// Grabbing into a slot that already holds a bitmap of this sprite's own releases that bitmap
// first, so a second grab does not leak it. (A sprite that borrows its frames is never grabbed
// into: its slots belong to the lender.)
#include "gfx/sprite.h"

#include "gfx/surface.h"
#include "platform/machine/platform.h"

Sprite cursorSprite(160, 100, 17, 15, 0, 0, 0, 0, 0, 0);
Sprite zoviSprite(0, 0, 37, 29, 0, 0, 0, 0, 0, 0);

namespace {

constexpr int kRow = kScreenWidth;
constexpr int kFrameSlots = 5;

// The part of a sprite that lies on the surface, and where it starts inside the bitmap.
struct Clip {
    int16_t x, y, width, height;
    int16_t skipX, skipY;
};

int16_t add16(int a, int b) { return static_cast<int16_t>(a + b); }

// One axis of a sprite that lies at least partly on the surface: where it starts on the
// surface, how much of it is there, and how much of the bitmap is cut off before it.
void clipAxis(int16_t at, int16_t size, int limit, int16_t& start, int16_t& length,
              int16_t& skip) {
    skip = 0;
    length = size;
    if (at < 0) {
        skip = static_cast<int16_t>(-at);
        start = 0;
        length = add16(size, at);
    } else {
        start = at;
        if (add16(at, size) >= limit) length = static_cast<int16_t>(limit - at);
    }
}

// False when the sprite lies wholly off the surface. Only one side of each axis can be cut:
// a sprite is never wider or higher than the surface.
bool clipToSurface(int16_t x, int16_t y, int16_t width, int16_t height, Clip& clip) {
    if (x >= kScreenWidth || y >= kScreenHeight || add16(x, width) <= 0 ||
        add16(y, height) <= 0)
        return false;
    clipAxis(x, width, kScreenWidth, clip.x, clip.width, clip.skipX);
    clipAxis(y, height, kScreenHeight, clip.y, clip.height, clip.skipY);
    return true;
}

uint8_t* allocateBlock(int16_t width, int16_t height) {
    int bytes = width * height + 1;
    if (bytes <= 0) return nullptr;
    return static_cast<uint8_t*>(platformFarAlloc(static_cast<size_t>(bytes)));
}

// Copies `rows` rows of `count` pixels, leaving colour 0 of the source out when transparent.
void drawRows(uint8_t* to, const uint8_t* from, int rows, int count, int sourceStride,
              bool transparent) {
    for (int r = 0; r < rows; ++r, to += kRow, from += sourceStride) {
        if (!transparent) {
            farCopy(to, from, static_cast<uint32_t>(count));
            continue;
        }
        for (int c = 0; c < count; ++c)
            if (from[c] != 0) to[c] = from[c];
    }
}

}  // namespace

Sprite::Sprite(int16_t x, int16_t y, int16_t width, int16_t height, int16_t stepX,
               int16_t stepY, int16_t user3, int16_t user4, int16_t user5, int16_t user6)
    : width(width),
      height(height),
      frameCount(0),
      background(nullptr),
      savedX(0),
      savedY(0),
      savedWidth(0),
      savedHeight(0),
      visible(1),
      ownsFrames(1),
      frames{},
      stepX(stepX),
      stepY(stepY),
      user3(user3),
      user4(user4),
      user5(user5),
      user6(user6),
      state(0),
      x(x),
      y(y),
      frame(0) {
    background = allocateBlock(width, height);
    if (background == nullptr) visible = 0;
}

Sprite::~Sprite() {
    platformFarFree(background);
    if (ownsFrames != 0)
        for (uint8_t* bitmap : frames) platformFarFree(bitmap);
}

void Sprite::grabFrame(const uint8_t* source, int16_t k, int16_t sx, int16_t sy) {
    if (k < 0 || k >= kFrameSlots) return;
    if (ownsFrames != 0) platformFarFree(frames[k]);
    frames[k] = allocateBlock(width, height);
    ++frameCount;
    if (frames[k] == nullptr) return;
    for (int i = 0; i < height; ++i)
        farCopy(frames[k] + i * width, source + (sy + i) * kRow + sx,
                static_cast<uint32_t>(width));
}

void Sprite::saveBackground(const uint8_t* surface) {
    Clip clip;
    if (!clipToSurface(x, y, width, height, clip) || background == nullptr) {
        visible = 0;
        return;
    }
    for (int r = 0; r < clip.height; ++r)
        farCopy(background + r * width, surface + (clip.y + r) * kRow + clip.x,
                static_cast<uint32_t>(clip.width));
    savedX = clip.x;
    savedY = clip.y;
    savedWidth = clip.width;
    savedHeight = clip.height;
    visible = 1;
}

void Sprite::restoreBackground(uint8_t* surface) {
    if (visible == 0 || background == nullptr) return;
    for (int r = 0; r < savedHeight; ++r)
        farCopy(surface + (savedY + r) * kRow + savedX, background + r * width,
                static_cast<uint32_t>(savedWidth));
}

void Sprite::draw(uint8_t* surface, int16_t transparent) {
    Clip clip;
    if (!clipToSurface(x, y, width, height, clip) || visible == 0) {
        visible = 0;
        return;
    }
    const uint8_t* bitmap = frame >= 0 && frame < kFrameSlots ? frames[frame] : nullptr;
    if (bitmap != nullptr)
        drawRows(surface + clip.y * kRow + clip.x, bitmap + clip.skipY * width + clip.skipX,
                 clip.height, clip.width, width, transparent != 0);
    savedX = clip.x;
    savedY = clip.y;
    savedWidth = clip.width;
    savedHeight = clip.height;
    visible = 1;
}

void Sprite::drawUnclipped(uint8_t* surface, int16_t transparent) {
    const uint8_t* bitmap = frame >= 0 && frame < kFrameSlots ? frames[frame] : nullptr;
    if (bitmap == nullptr) return;
    drawRows(surface + y * kRow + x, bitmap, height, width, width, transparent != 0);
}

void Sprite::saveBackgroundUnclipped(const uint8_t* surface) {
    if (background == nullptr) return;
    for (int r = 0; r < height; ++r)
        farCopy(background + r * width, surface + (y + r) * kRow + x,
                static_cast<uint32_t>(width));
}

void Sprite::restoreBackgroundUnclipped(uint8_t* surface) {
    if (background == nullptr) return;
    for (int r = 0; r < height; ++r)
        farCopy(surface + (y + r) * kRow + x, background + r * width,
                static_cast<uint32_t>(width));
}
