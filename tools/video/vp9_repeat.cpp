#include "vp9_repeat.h"

namespace {

struct Bits {
    const uint8_t* data;
    size_t size;
    size_t at = 0;  // in bits
    bool ok = true;
    unsigned read(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            if (at / 8 >= size) {
                ok = false;
                return 0;
            }
            value = value << 1 | (data[at / 8] >> (7 - at % 8) & 1);
            ++at;
        }
        return value;
    }
};

// One frame's uncompressed header, as far as the slots it shows and refreshes.
void followFrame(Vp9Slots& slots, const uint8_t* data, size_t size) {
    Bits bits{data, size};
    unsigned marker = bits.read(2);
    unsigned profile = bits.read(1);
    profile |= bits.read(1) << 1;
    if (profile == 3) bits.read(1);
    if (!bits.ok || marker != 2) {
        slots.lastShown = -1;
        return;
    }
    if (bits.read(1)) {  // shows a kept frame again
        unsigned slot = bits.read(3);
        slots.lastShown = bits.ok ? static_cast<int>(slot) : -1;
        return;
    }
    bool keyFrame = bits.read(1) == 0;
    bool shown = bits.read(1) == 1;
    bool errorResilient = bits.read(1) == 1;
    unsigned refreshed = 0xFF;
    if (!keyFrame) {
        bool intraOnly = !shown && bits.read(1) == 1;
        if (!errorResilient) bits.read(2);  // which probabilities to reset
        if (intraOnly) {
            bits.read(24);  // the sync code
            if (profile > 0) {  // its colour description, which this writer never makes
                slots.lastShown = -1;
                return;
            }
        }
        refreshed = bits.read(8);
    }
    if (!bits.ok) {
        slots.lastShown = -1;
        return;
    }
    if (shown) {
        slots.lastShown = -1;
        for (int slot = 0; slot < 8; ++slot)
            if (refreshed >> slot & 1) {
                slots.lastShown = slot;
                break;
            }
    } else if (slots.lastShown >= 0 && (refreshed >> slots.lastShown & 1)) {
        slots.lastShown = -1;  // a hidden frame took the shown one's place
    }
}

}  // namespace

void followVp9Packet(Vp9Slots& slots, const uint8_t* data, size_t size) {
    if (size == 0) return;
    // A superframe ends in an index: a marker byte, the frames' sizes, the marker again.
    uint8_t last = data[size - 1];
    if ((last & 0xE0) == 0xC0) {
        size_t frames = (last & 7) + 1, bytes = ((last >> 3) & 3) + 1;
        size_t index = 2 + bytes * frames;
        if (size >= index && data[size - index] == last) {
            const uint8_t* sizes = data + size - index + 1;
            size_t offset = 0;
            for (size_t i = 0; i < frames; ++i) {
                size_t frameSize = 0;
                for (size_t b = 0; b < bytes; ++b) frameSize |= static_cast<size_t>(sizes[i * bytes + b]) << (8 * b);
                if (offset + frameSize > size - index) {
                    slots.lastShown = -1;
                    return;
                }
                followFrame(slots, data + offset, frameSize);
                offset += frameSize;
            }
            return;
        }
    }
    followFrame(slots, data, size);
}

uint8_t vp9ShowAgain(int slot) {
    // frame marker 2, profile 0, show_existing_frame 1, the slot in three bits
    return static_cast<uint8_t>(0x88 | (slot & 7));
}
