// What recording costs a frame, side by side with the same frame unrecorded: the questions a
// speed-4 frame loop asks (a key, the mouse, the tick count until it moves on, the waits in
// between) with the answers written to a replay file on disk, zlib and all. The window asks
// more of the same questions a frame than the headless clock needs (every host event wakes
// it); the counters give the cost of each answer, so the figure scales to any frame. Then
// the size of twenty minutes of recorded play.
#include <benchmark/benchmark.h>

#include <time.h>

#include <filesystem>
#include <string>

#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kSpeed4Divisor = 9943;
constexpr double kSpeed4FrameNanos = 1e9 * kSpeed4Divisor / kTimerInputHz;

double cpuNanos() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return 1e9 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec);
}

fs::path recordingPath() { return fs::temp_directory_path() / "hoofstorm-bench.hfr"; }

// A restless player: a hand that never keeps the mouse still (a random walk of a few units
// every tick), a click now and then, a key every second or so.
uint32_t handState = 12345;
int handDraw(int n) {
    handState = handState * 1103515245u + 12345u;
    return static_cast<int>((handState >> 16) % static_cast<uint32_t>(n));
}

uint64_t restlessPlayer(uint64_t now) {
    int x, y;
    pcMousePosition(&x, &y);
    int buttons = pcMouseButtons();
    if (handDraw(30) == 0) buttons ^= 1;
    pcSetMouse(x + handDraw(9) - 4, y + handDraw(7) - 3, buttons);
    if (handDraw(120) == 0 && !pcKeyWaiting()) pcPushKey(static_cast<uint8_t>('a' + handDraw(26)));
    return pcNextTickNanos(now);
}

void startMachine(bool recording) {
    headlessReset();
    handState = 12345;
    headlessSetTimeLimit(0);
    platformSetTimerDivisor(kSpeed4Divisor);
    headlessSetDriver(restlessPlayer);
    if (recording) replayStartRecording(recordingPath().string(), "replay_record_bench");
}

// One frame of a level's loop as the game asks it; the number of answers it took.
int frame() {
    int answers = 2;
    if (platformKeyWaiting()) {
        platformReadKey();
        ++answers;
    }
    int16_t x, y, buttons;
    platformMouseRead(&x, &y, &buttons);
    uint32_t start = platformTickCount();
    ++answers;
    while (platformTickCount() == start) {
        platformIdle();
        ++answers;
    }
    return answers;
}

void BM_SpeedFourFrame(benchmark::State& state) {
    bool recording = state.range(0) != 0;
    startMachine(recording);
    int64_t answers = 0;
    double worst = 0;
    double cpuStart = cpuNanos();
    for (auto _ : state) {
        double before = cpuNanos();
        answers += frame();
        double spent = cpuNanos() - before;
        if (spent > worst) worst = spent;
    }
    double perFrame = (cpuNanos() - cpuStart) / static_cast<double>(state.iterations());
    replayGameReturned(0);
    uint64_t bytes = recording ? fs::file_size(recordingPath()) : 0;
    fs::remove(recordingPath());
    state.SetLabel(recording ? "recorded" : "not recorded");
    state.counters["ns_per_frame"] = perFrame;
    state.counters["answers_per_frame"] =
        static_cast<double>(answers) / static_cast<double>(state.iterations());
    state.counters["worst_frame_us"] = worst / 1000;
    state.counters["pct_of_speed4_frame"] = 100.0 * perFrame / kSpeed4FrameNanos;
    state.counters["file_bytes_per_frame"] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// Twenty minutes of speed-4 frames with the restless player, written to disk.
void BM_TwentyMinutesRecorded(benchmark::State& state) {
    constexpr int kFrames = 20 * 60 * 120;
    uint64_t bytes = 0;
    for (auto _ : state) {
        startMachine(true);
        for (int i = 0; i < kFrames; ++i) frame();
        replayGameReturned(0);
        bytes = fs::file_size(recordingPath());
        fs::remove(recordingPath());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_SpeedFourFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwentyMinutesRecorded)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
