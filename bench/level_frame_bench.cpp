// The work of one level frame (keyboard poll, restores, mouse, shot, steering, move, entry
// rolls, saves, draws, status line, the copy to the screen), the tick wait left out, against
// the 8.3 ms a frame lasts at speed 4.
#include <benchmark/benchmark.h>

#include <time.h>

#include <filesystem>

#include "common/game_state.h"
#include "common/random.h"
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/sprite.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "levels/level_framework.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"

namespace {

constexpr double kSpeed4FrameMicros = 1e6 * 9943.0 / kTimerInputHz;

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void prepareMachine() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    std::filesystem::current_path(std::filesystem::path(HOOFSTORM_IMAGES_DAT).parent_path());
    headlessReset();
    setVideoMode(kVideoModeGraphics);
    createBackBuffer();
    createPictureBuffer(&picture);
    loadPicture(&picture, kPictureSprites, 0);
    for (int k = 0; k < kCrosshairFrames; ++k)
        cursorSprite.grabFrame(picture.pixels, static_cast<int16_t>(k),
                               static_cast<int16_t>(crosshairFrameX(k)), kCrosshairFrameY);
    for (int k = 0; k < kZoviFrames; ++k)
        zoviSprite.grabFrame(picture.pixels, static_cast<int16_t>(k),
                             static_cast<int16_t>(zoviFrameX(k)), kZoviFrameY);
    gameSpeed = 4;
    seedRandom(1);
}

// The field on the screen and in the back buffer, the deer running across the middle (put
// back at the left edge whenever it leaves), the crosshair over the field.
void playFrames(benchmark::State& state, const LevelRules& rules) {
    prepareMachine();
    if (rules.deerCount == 2) createSecondZovi();
    loadPicture(&picture, kPictureFieldMeadow, 1);
    showPicture(&picture);
    copyScreenToBack();
    beginLevelPlay(rules);
    level = 10;
    auto putDeer = [&](int i) {
        Sprite& deer = *levelDeer[i];
        deer.x = static_cast<int16_t>(i * 120);
        deer.y = static_cast<int16_t>(60 + 40 * i);
        deer.frame = 1;
        deer.stepX = 3;
        deer.stepY = 0;
        deer.state = 1;
        entryFacing[i] = 1;
        deer.saveBackground(backBuffer);
    };
    for (int i = 0; i < rules.deerCount; ++i) putDeer(i);
    pcSetMouse(300, 150, 0);
    readMouse();
    placeCursor();
    cursorSprite.saveBackground(backBuffer);
    double cpuStart = cpuSeconds();
    for (auto _ : state) {
        zoviLeft = 30000;
        runLevelFrame();
        for (int i = 0; i < rules.deerCount; ++i)
            if (levelDeer[i]->state != 1) {
                if (levelDeer[i]->state != 0) levelDeer[i]->restoreBackground(backBuffer);
                putDeer(i);
            }
        benchmark::DoNotOptimize(screen[0]);
    }
    if (rules.deerCount == 2) destroySecondZovi();
    // The CPU time column is the figure; this puts it beside the 8.3 ms of a speed-4 frame.
    double cpuMicros = 1e6 * (cpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["pct_of_speed4_frame"] = 100.0 * cpuMicros / kSpeed4FrameMicros;
}

void BM_Level1Frame(benchmark::State& state) {
    playFrames(state, kLevel1Rules);
}

void BM_MoreZoviFrame(benchmark::State& state) {
    playFrames(state, kMoreZoviRules);
}

}  // namespace

BENCHMARK(BM_Level1Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoreZoviFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
