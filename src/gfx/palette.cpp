// The colour table and its fades. The fades carry the game from one full-screen picture to the
// next: out to black, then in to the new picture's colours, one step a vertical retrace.
#include "gfx/palette.h"

#include <cstring>

#include "input/input.h"
#include "platform/machine/platform.h"

uint8_t workPalette[768];

namespace {

constexpr int kPaletteBytes = 768;

// The game always fades all 256 entries; a range outside the table is held to it so that no
// step ever reaches past the working palettes.
int16_t toEntry(int16_t entry) {
    if (entry < 0) return 0;
    if (entry > 255) return 255;
    return entry;
}

// The step value with the original's arithmetic: a 16-bit signed product, a division that
// truncates towards zero, the result kept to a byte.
uint8_t stepValue(int16_t from, int16_t to, int16_t step, int16_t steps) {
    auto product = static_cast<int16_t>((to - from) * step);
    return static_cast<uint8_t>(from + product / steps);
}

}  // namespace

void setDacAll(int16_t red, int16_t green, int16_t blue) {
    platformDacWriteIndex(0);
    for (int i = 0; i < 256; ++i) {
        platformDacWriteData(static_cast<uint8_t>(red));
        platformDacWriteData(static_cast<uint8_t>(green));
        platformDacWriteData(static_cast<uint8_t>(blue));
    }
}

void writeDac(const uint8_t* palette) {
    platformDacWriteIndex(0);
    for (int i = 0; i < kPaletteBytes; ++i) platformDacWriteData(palette[i]);
}

void readDac(uint8_t* palette) {
    platformDacReadIndex(0);
    for (int i = 0; i < kPaletteBytes; ++i) palette[i] = platformDacReadData();
}

// Step 0 writes the starting colours unchanged and the last step is (steps - 1) / steps of
// the way; the target itself arrives with the final write, which does not wait.
void fadeToColour(int16_t first, int16_t last, int16_t red, int16_t green, int16_t blue,
                  int16_t steps) {
    uint8_t start[kPaletteBytes];
    uint8_t current[kPaletteBytes];
    waitRetrace();
    readDac(start);
    std::memcpy(current, start, kPaletteBytes);
    const int16_t target[3] = {red, green, blue};
    first = toEntry(first);
    last = toEntry(last);
    for (int16_t s = 0; s < steps; ++s) {
        for (int i = first; i <= last; ++i) {
            for (int c = 0; c < 3; ++c)
                current[3 * i + c] = stepValue(start[3 * i + c], target[c], s, steps);
        }
        waitRetrace();
        writeDac(current);
    }
    setDacAll(red, green, blue);
}

void fadeToPalette(int16_t first, int16_t last, const uint8_t* target, int16_t steps) {
    uint8_t start[kPaletteBytes];
    uint8_t current[kPaletteBytes];
    waitRetrace();
    readDac(start);
    std::memcpy(current, start, kPaletteBytes);
    first = toEntry(first);
    last = toEntry(last);
    for (int16_t s = 0; s < steps; ++s) {
        for (int k = 3 * first; k <= 3 * last + 2; ++k)
            current[k] = stepValue(start[k], target[k], s, steps);
        waitRetrace();
        writeDac(current);
    }
    writeDac(target);
}
