// Frame pacing of the real window backend: a loop that waits for the next tick the way the
// game's tick wait does (poll the tick count, idle in between), at each of the four speeds.
// It reports the mean frame period against 1,193,182 / divisor, the jitter, and the CPU time
// the process takes, with a still screen and with a screen that changes every tick; the
// latter is set against a bare SDL loop that only presents frames at the same rate, and run
// once more with the tick count's answers recorded into a replay, side by side.
//
//   frame_timing_bench [seconds per run]     (default 10)
//
// Without a DISPLAY it starts a private Xvfb and uses SDL's software renderer there.
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <ctime>
#include <vector>

#include "platform/command_line.h"
#include "platform/pc_model.h"
#include "platform/platform.h"
#include "platform/replay.h"
#include "platform/sdl/sdl_backend.h"

namespace {

uint64_t cpuNanos() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

uint64_t wallNanos() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

// ---- a private X display when there is none ----

pid_t xvfbPid = 0;

bool startPrivateDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    xvfbPid = fork();
    if (xvfbPid < 0) return false;
    if (xvfbPid == 0) {
        dup2(fds[1], 3);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char number[32] = {};
    size_t got = 0;
    while (got + 1 < sizeof number) {
        ssize_t n = read(fds[0], number + got, 1);
        if (n <= 0 || number[got] == '\n') break;
        ++got;
    }
    close(fds[0]);
    number[got] = '\0';
    if (got == 0) return false;
    char display[40];
    std::snprintf(display, sizeof display, ":%s", number);
    setenv("DISPLAY", display, 1);
    setenv("SDL_VIDEODRIVER", "x11", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    std::printf("(running on a private Xvfb at %s)\n", display);
    return true;
}

void stopPrivateDisplay() {
    if (xvfbPid <= 0) return;
    kill(xvfbPid, SIGTERM);
    waitpid(xvfbPid, nullptr, 0);
    xvfbPid = 0;
}

// ---- the picture that changes ----

// Rewrites all 64,000 bytes, as the game's whole-screen copy does each frame.
void drawMovingPattern(uint8_t* pixels, uint32_t frame) {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            pixels[y * kScreenWidth + x] = static_cast<uint8_t>((x + y + frame) & 0xFF);
}

// ---- the tick-wait loop through the backend ----

struct TickRun {
    double targetMs;
    double meanMs;
    double jitterMs;
    double cpuPercent;
    double presentsPerSecond;
    uint32_t lateTicks;  // waits that ended more than one tick on
    double wakeP99Ms;    // how long after its tick a wait ended: 99th percentile and worst
    double wakeWorstMs;
};

TickRun runTickLoop(uint16_t divisor, double seconds, bool changing) {
    platformSetTimerDivisor(divisor);
    // start on a tick edge, as a frame loop that has been running would
    uint32_t start = platformTickCount();
    while (platformTickCount() == start) platformIdle();

    std::vector<uint64_t> wakes;
    std::vector<uint64_t> lateness;
    uint64_t presentsBefore = sdlPresentCount();
    uint64_t cpuBefore = cpuNanos();
    uint64_t wallBefore = platformNowNanos();
    uint64_t wallEnd = wallBefore + static_cast<uint64_t>(seconds * 1e9);
    uint32_t frame = 0;
    uint32_t lateTicks = 0;
    wakes.push_back(wallBefore);
    while (platformNowNanos() < wallEnd) {
        if (changing) drawMovingPattern(platformVideoRam, ++frame);
        uint32_t from = platformTickCount();
        uint64_t due = pcNextTickNanos(platformNowNanos());
        while (platformTickCount() == from) platformIdle();
        if (platformTickCount() - from > 1) ++lateTicks;
        uint64_t woke = platformNowNanos();
        wakes.push_back(woke);
        lateness.push_back(woke > due ? woke - due : 0);
    }
    uint64_t wall = platformNowNanos() - wallBefore;
    uint64_t cpu = cpuNanos() - cpuBefore;

    TickRun run{};
    run.targetMs = 1000.0 * divisor / kTimerInputHz;
    size_t periods = wakes.size() - 1;
    double sum = 0;
    for (size_t i = 1; i < wakes.size(); ++i) sum += static_cast<double>(wakes[i] - wakes[i - 1]);
    double mean = sum / static_cast<double>(periods);
    double squares = 0;
    for (size_t i = 1; i < wakes.size(); ++i) {
        double d = static_cast<double>(wakes[i] - wakes[i - 1]) - mean;
        squares += d * d;
    }
    run.meanMs = mean / 1e6;
    run.jitterMs = std::sqrt(squares / static_cast<double>(periods)) / 1e6;
    run.cpuPercent = 100.0 * static_cast<double>(cpu) / static_cast<double>(wall);
    run.presentsPerSecond =
        static_cast<double>(sdlPresentCount() - presentsBefore) / (static_cast<double>(wall) / 1e9);
    run.lateTicks = lateTicks;
    std::sort(lateness.begin(), lateness.end());
    run.wakeP99Ms = static_cast<double>(lateness[lateness.size() * 99 / 100]) / 1e6;
    run.wakeWorstMs = static_cast<double>(lateness.back()) / 1e6;
    return run;
}

// ---- the bare present loop, for comparison ----

// The least a window can do to show a changing 320 x 200 paletted frame: convert it through a
// colour table, copy it into a streaming texture, draw it 4:3 into a window of the same size,
// present, sleep to the next frame.
double runBarePresentLoop(double framesPerSecond, double seconds) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return -1;
    SDL_Window* window = SDL_CreateWindow("Bare present loop", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 640, 480, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight)
                 : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "bare loop: %s\n", SDL_GetError());
        SDL_Quit();
        return -1;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010101);
    static uint8_t indices[kScreenBytes];

    uint64_t period = static_cast<uint64_t>(1e9 / framesPerSecond);
    uint64_t cpuBefore = cpuNanos();
    uint64_t wallBefore = wallNanos();
    uint64_t wallEnd = wallBefore + static_cast<uint64_t>(seconds * 1e9);
    uint64_t next = wallBefore;
    for (uint32_t frame = 0; wallNanos() < wallEnd; ++frame) {
        drawMovingPattern(indices, frame);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < kScreenHeight; ++y) {
                auto* row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
                const uint8_t* source = indices + y * kScreenWidth;
                for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[source[x]];
            }
            SDL_UnlockTexture(texture);
        }
        SDL_RenderClear(renderer);
        SDL_Rect target{0, 0, 640, 480};
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        SDL_RenderPresent(renderer);
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        next += period;
        timespec when{static_cast<time_t>(next / 1000000000u),
                      static_cast<long>(next % 1000000000u)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr);
    }
    uint64_t wall = wallNanos() - wallBefore;
    uint64_t cpu = cpuNanos() - cpuBefore;
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 100.0 * static_cast<double>(cpu) / static_cast<double>(wall);
}

// How long one present of a changed frame takes (colour conversion, texture upload, copy to
// the window, the X server taking the picture): a present longer than a tick makes that
// tick's wait end late.
void measurePresentCost(int presents) {
    std::vector<uint64_t> costs;
    for (int i = 0; i < presents; ++i) {
        drawMovingPattern(platformVideoRam, static_cast<uint32_t>(i) * 7);
        uint64_t before = platformNowNanos();
        if (sdlPresentIfChanged(before)) costs.push_back(platformNowNanos() - before);
        sdlSleepUntil(before + 17000000);  // into the next display refresh
    }
    if (costs.empty()) return;
    std::sort(costs.begin(), costs.end());
    std::printf("present of a changed frame: median %.3f ms, p99 %.3f ms, worst %.3f ms (%zu)\n",
                static_cast<double>(costs[costs.size() / 2]) / 1e6,
                static_cast<double>(costs[costs.size() * 99 / 100]) / 1e6,
                static_cast<double>(costs.back()) / 1e6, costs.size());
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

void printRun(const char* label, uint16_t divisor, const TickRun& run) {
    double error = 100.0 * (run.meanMs - run.targetMs) / run.targetMs;
    std::printf("%-9s divisor %5u: period %8.4f ms (target %8.4f, %+.3f %% %s), "
                "jitter %.3f ms (%s), CPU %5.2f %% of a core, %6.1f presents/s; wake after tick p99 %.3f ms, "
                "worst %.3f ms, %u waits a tick late\n",
                label, divisor, run.meanMs, run.targetMs, error, verdict(std::fabs(error) < 0.5),
                run.jitterMs, verdict(run.jitterMs < 1.0), run.cpuPercent, run.presentsPerSecond,
                run.wakeP99Ms, run.wakeWorstMs, run.lateTicks);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds per run]\n", argv[0]);
        return 2;
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        !startPrivateDisplay()) {
        std::fprintf(stderr, "frame_timing_bench: no display and no Xvfb to start\n");
        return 1;
    }
    if (!sdlStart(CommandLine{})) {
        stopPrivateDisplay();
        return 1;
    }
    std::printf("SDL video driver %s, %.0f s per run\n", SDL_GetCurrentVideoDriver(), seconds);
    platformSetVideoMode(kVideoModeGraphics);
    drawMovingPattern(platformVideoRam, 0);

    constexpr uint16_t kDivisors[] = {65535, 38492, 19886, 9943};
    bool stillCpuMet = true;
    for (uint16_t divisor : kDivisors) {
        TickRun run = runTickLoop(divisor, seconds, false);
        printRun("still", divisor, run);
        stillCpuMet = stillCpuMet && run.cpuPercent < 3.0;
    }
    std::printf("still screen CPU under 3 %% of a core at every speed: %s\n", verdict(stillCpuMet));

    TickRun moving = runTickLoop(9943, seconds, true);
    printRun("changing", 9943, moving);
    // The same with every answer recorded (the file's write included).
    const char* replayFile = "/tmp/hoofstorm-frame-timing.hfr";
    replayStartRecording(replayFile, "frame_timing_bench");
    TickRun recorded = runTickLoop(9943, seconds, true);
    replayGameReturned(0);
    printRun("recorded", 9943, recorded);
    std::printf("recording against not recording: period %+.4f ms, jitter %+.3f ms, CPU %+.2f "
                "points of a core\n",
                recorded.meanMs - moving.meanMs, recorded.jitterMs - moving.jitterMs,
                recorded.cpuPercent - moving.cpuPercent);
    std::remove(replayFile);
    measurePresentCost(static_cast<int>(seconds * 30));
    sdlStop();

    double bare = runBarePresentLoop(moving.presentsPerSecond, seconds);
    std::printf("bare present loop at %.1f frames/s: CPU %5.2f %% of a core\n",
                moving.presentsPerSecond, bare);
    if (bare > 0)
        std::printf("changing screen against the bare loop: %.2fx (target under 1.5x: %s)\n",
                    moving.cpuPercent / bare, verdict(moving.cpuPercent < 1.5 * bare));
    stopPrivateDisplay();
    return 0;
}
