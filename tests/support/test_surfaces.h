// Whole-screen surfaces for the transition tests: three pictures in colours that never meet,
// so every pixel of the destination tells which picture it came from, and the destination as
// it stood at chosen waits (the platform shows the frame while the game waits, so those are
// the frames the player sees).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/machine/platform.h"

constexpr int W = kScreenWidth;
constexpr int H = kScreenHeight;

using Surface = std::vector<uint8_t>;

// Picture `which` takes colours which * 85 ... which * 85 + 84, scattered by a generator that
// starts from `seedFactor * (which + seedOffset)`. Each test file keeps the seed it has always
// drawn with, so the pixels it checks stay the same.
Surface scatteredPicture(int which, uint32_t seedFactor, uint32_t seedOffset);

// The new picture A, a second new picture B, and what the destination showed before.
class ThreePictures : public ::testing::Test {
public:
    ThreePictures(uint32_t seedFactor, uint32_t seedOffset);
    void SetUp() override;

    Surface a;
    Surface b;
    Surface old;
    Surface dst;

    // Runs a transition and keeps the destination as it stood at each listed wait (1 = the
    // first wait), before time moved on.
    std::map<uint32_t, Surface> snapshotsAt(const std::set<uint32_t>& waits,
                                            const std::function<void()>& run);
};
