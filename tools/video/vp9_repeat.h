// A tick that shows the same picture as the last one, in a VP9 stream, without the encoder: VP9
// can tell a decoder to show again a frame it keeps in one of its eight reference slots, in one
// byte ("show existing frame"). Which slot holds the frame last shown is read from the headers
// of the frames the encoder wrote; the encoder's own references are not touched by it, so the
// frames it codes afterwards decode as before.
#pragma once

#include <cstddef>
#include <cstdint>

struct Vp9Slots {
    int lastShown = -1;  // the slot holding the frame last shown; -1: none known
};

// Follows one packet of the stream (a frame, or a superframe of several).
void followVp9Packet(Vp9Slots& slots, const uint8_t* data, size_t size);

// The whole frame that shows slot `slot` again (profile 0).
uint8_t vp9ShowAgain(int slot);
