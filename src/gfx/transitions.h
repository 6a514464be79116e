// Screen transitions: each copies a rectangle (x1, y1, x2, y2, both ends included) of a source
// surface onto a destination piece by piece, pausing between steps so the picture is seen to
// change.
#pragma once

#include <cstdint>

// Since both corners belong to the rectangle, its width is x2 - x1 + 1: a whole 320 x 200 picture
// is 0, 0, 319, 199, and 320 or 200 would name a column or row past its edge. The pointers carry
// no size, so the caller must pass surfaces that hold the rectangle.
void copyRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* source,
              uint8_t* destination);
// band and direction share one type, so the compiler accepts them in the wrong order.
void rollWipe(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t band, int16_t direction,
              const uint8_t* source, uint8_t* destination);
void cornerWipe(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t steps, int16_t corner,
                const uint8_t* source, uint8_t* destination);
void crossOpen(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* source,
               uint8_t* destination);
void slideIn(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t step, int16_t kind,
             const uint8_t* source, uint8_t* destination);
void splitOpen(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t mode,
               const uint8_t* source, uint8_t* destination);
void closeIn(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t mode, const uint8_t* source,
             uint8_t* destination);
void blinds(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t slatHeight, int16_t reverse,
            const uint8_t* source, uint8_t* destination);
// Reads two pictures, firstSource before secondSource; swapping them still compiles.
void centreUnfold(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t step,
                  const uint8_t* firstSource, const uint8_t* secondSource,
                  uint8_t* destination);
void blockDissolve(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t blockWidth,
                   int16_t blockHeight, const uint8_t* source, uint8_t* destination);
void strideDissolve(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t stride,
                    const uint8_t* source, uint8_t* destination);
// Takes the old picture as an argument of its own, ahead of the new one, and writes through
// neither pointer.
void raggedPush(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* oldPicture,
                const uint8_t* newPicture, uint8_t* destination);
