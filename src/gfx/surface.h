// The two drawing surfaces and their primitives. A surface is 64,000 bytes, 200 rows of 320,
// one colour index a pixel; pixel (x, y) is byte y * 320 + x. Nothing here clips or checks:
// callers keep every pixel inside the surface.
#pragma once

#include <cstdint>

extern uint8_t* const screen;   // the visible frame (video memory)
extern uint8_t* backBuffer;     // the off-screen frame, null until createBackBuffer

void setVideoMode(uint16_t mode);
int16_t createBackBuffer();     // 0, or -1 when the heap cannot supply it
void freeBackBuffer();

void clearScreen(int16_t colour);
void clearBackBuffer(int16_t colour);
void putPixel(int16_t x, int16_t y, int16_t colour);
void putPixelBack(int16_t x, int16_t y, int16_t colour);
uint8_t getPixel(int16_t x, int16_t y);
uint8_t getPixelBack(int16_t x, int16_t y);
void drawHLine(int16_t x1, int16_t x2, int16_t y, int16_t colour);
void drawHLineBack(int16_t x1, int16_t x2, int16_t y, int16_t colour);
void drawVLine(int16_t y1, int16_t y2, int16_t x, int16_t colour);
void drawVLineBack(int16_t y1, int16_t y2, int16_t x, int16_t colour);
void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void drawLineBack(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void fillRect(int16_t x, int16_t y, int16_t width, int16_t height, int16_t colour);

void flipToScreen();            // backBuffer -> screen
void copyScreenToBack();        // screen -> backBuffer

void copyWords(void* dst, const void* src, uint16_t count);
void farCopy(void* dst, const void* src, uint32_t count);
void farFill(void* dst, uint8_t value, uint32_t count);
