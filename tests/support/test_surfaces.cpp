#include "support/test_surfaces.h"

#include "platform/headless/headless.h"
#include "support/machine.h"

Surface scatteredPicture(int which, uint32_t seedFactor, uint32_t seedOffset) {
    Surface s(kScreenBytes);
    uint32_t state = seedFactor * (static_cast<uint32_t>(which) + seedOffset);
    for (auto& pixel : s) {
        state = state * 1664525u + 1013904223u;
        pixel = static_cast<uint8_t>(which * 85 + (state >> 24) % 85);
    }
    return s;
}

ThreePictures::ThreePictures(uint32_t seedFactor, uint32_t seedOffset)
    : a(scatteredPicture(0, seedFactor, seedOffset)),
      b(scatteredPicture(1, seedFactor, seedOffset)),
      old(scatteredPicture(2, seedFactor, seedOffset)),
      dst(old) {}

void ThreePictures::SetUp() { resetMachine(); }

std::map<uint32_t, Surface> ThreePictures::snapshotsAt(const std::set<uint32_t>& waits,
                                                       const std::function<void()>& run) {
    std::map<uint32_t, Surface> shots;
    uint32_t seen = 0;
    headlessSetDriver([&](uint64_t) {
        if (waits.count(++seen) != 0) shots[seen] = dst;
        return UINT64_MAX;
    });
    run();
    headlessSetDriver(nullptr);
    return shots;
}
