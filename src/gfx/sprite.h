// A movable bitmap with up to five frames that saves the backdrop under itself before it is
// drawn and puts it back the next frame, clipped at the edges of the 320 x 200 surface.
// Colour 0 of a frame is transparent.
#pragma once

#include <cstdint>

class Sprite {
public:
    Sprite(int16_t x, int16_t y, int16_t width, int16_t height, int16_t stepX, int16_t stepY,
           int16_t user3, int16_t user4, int16_t user5, int16_t user6);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    void grabFrame(const uint8_t* source, int16_t k, int16_t sx, int16_t sy);
    void saveBackground(const uint8_t* surface);
    void restoreBackground(uint8_t* surface);
    void draw(uint8_t* surface, int16_t transparent);
    void drawUnclipped(uint8_t* surface, int16_t transparent);
    void saveBackgroundUnclipped(const uint8_t* surface);
    void restoreBackgroundUnclipped(uint8_t* surface);

    int16_t width;
    int16_t height;
    int16_t frameCount;
    uint8_t* background;
    int16_t savedX;
    int16_t savedY;
    int16_t savedWidth;
    int16_t savedHeight;
    int16_t visible;
    uint8_t ownsFrames;
    uint8_t* frames[5];
    int16_t stepX;
    int16_t stepY;
    int16_t user3;
    int16_t user4;
    int16_t user5;
    int16_t user6;
    int16_t state;
    int16_t x;
    int16_t y;
    int16_t frame;
};

// Constructed before the game's entry routine, in this order; destroyed after it, the deer
// first.
extern Sprite cursorSprite;  // the crosshair, 17 x 15
extern Sprite zoviSprite;    // the first deer, 37 x 29
