// The CPU time of each transition over the whole screen, with every wait taken out: the
// headless backend's virtual time makes a wait cost only its bookkeeping. This is the copying
// the VGA card's slow video memory used to stretch over a visible time, and what the paces of
// our own have to cover. Figures in microseconds a transition; "waits" is the count asked for.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "common/random.h"
#include "gfx/transitions.h"
#include "platform/headless/headless.h"
#include "platform/machine/platform.h"

namespace {

std::vector<uint8_t> makePicture(uint32_t seed) {
    std::vector<uint8_t> s(kScreenBytes);
    for (auto& pixel : s) {
        seed = seed * 1664525u + 1013904223u;
        pixel = static_cast<uint8_t>(seed >> 24);
    }
    return s;
}

const std::vector<uint8_t> pictureA = makePicture(1);
const std::vector<uint8_t> pictureB = makePicture(2);
std::vector<uint8_t> destination(kScreenBytes);

using Transition = std::function<void(const uint8_t* a, const uint8_t* b, uint8_t* d)>;

void runTransition(benchmark::State& state, const Transition& transition) {
    headlessReset();
    seedRandom(1);
    uint32_t waitsBefore = 0;
    for (auto _ : state) {
        // The destination starts from the other picture each time, as on a real change of
        // screens (it matters only to the work the copies find to do, not to their order).
        state.PauseTiming();
        destination = pictureB;
        waitsBefore = headlessDelayCalls();
        state.ResumeTiming();
        transition(pictureA.data(), pictureB.data(), destination.data());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.counters["waits"] = static_cast<double>(headlessDelayCalls() - waitsBefore);
}

// One benchmark a transition; the call sees the two pictures a and b and the destination d.
#define TRANSITION_BENCH(name, call)                                                        \
    void BM_##name(benchmark::State& state) {                                               \
        runTransition(state, []([[maybe_unused]] const uint8_t* a,                          \
                                [[maybe_unused]] const uint8_t* b, uint8_t* d) { call; });  \
    }                                                                                       \
    BENCHMARK(BM_##name)->Unit(benchmark::kMicrosecond)

TRANSITION_BENCH(CopyRect, copyRect(0, 0, 319, 199, a, d));
TRANSITION_BENCH(RollWipe25Down, rollWipe(0, 0, 319, 199, 25, 0, a, d));
TRANSITION_BENCH(RollWipe25Up, rollWipe(0, 0, 319, 199, 25, 1, a, d));
TRANSITION_BENCH(CornerWipe20, cornerWipe(0, 0, 319, 199, 20, 2, a, d));
TRANSITION_BENCH(CrossOpen, crossOpen(0, 0, 319, 199, a, d));
TRANSITION_BENCH(SlideIn1FromTop, slideIn(0, 0, 319, 199, 1, 0, a, d));
TRANSITION_BENCH(SlideIn1FromBottom, slideIn(0, 0, 319, 199, 1, 1, a, d));
TRANSITION_BENCH(SlideIn1FromRight, slideIn(0, 0, 319, 199, 1, 2, a, d));
TRANSITION_BENCH(SlideIn1FromLeft, slideIn(0, 0, 319, 199, 1, 3, a, d));
TRANSITION_BENCH(SplitOpenRows, splitOpen(0, 0, 319, 199, 0, a, d));
TRANSITION_BENCH(SplitOpenColumns, splitOpen(0, 0, 319, 199, 1, a, d));
TRANSITION_BENCH(CloseInRows, closeIn(0, 0, 319, 199, 0, a, d));
TRANSITION_BENCH(CloseInColumns, closeIn(0, 0, 319, 199, 1, a, d));
TRANSITION_BENCH(Blinds30, blinds(0, 0, 319, 199, 30, 0, a, d));
TRANSITION_BENCH(CentreUnfold2OnePicture, centreUnfold(0, 0, 319, 199, 2, a, nullptr, d));
TRANSITION_BENCH(CentreUnfold2TwoPictures, centreUnfold(0, 0, 319, 199, 2, a, b, d));
TRANSITION_BENCH(BlockDissolve10x10, blockDissolve(0, 0, 319, 199, 10, 10, a, d));
TRANSITION_BENCH(StrideDissolve7, strideDissolve(0, 0, 319, 199, 7, a, d));
TRANSITION_BENCH(RaggedPush, raggedPush(0, 0, 319, 199, a, b, d));

}  // namespace

BENCHMARK_MAIN();
