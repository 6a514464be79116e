// Frame pacing and processor time of the real window, on private Xvfb screens.
//
//   frame_timing_bench [seconds per run]     (default 8)
//   frame_timing_bench --bare WIDTH HEIGHT FRAMES_PER_SECOND SECONDS
//   frame_timing_bench --keeping [seconds per run]   (2b alone)
//
// 1. The tick wait through the window backend, in this process, at each of the four speeds:
//    the mean frame period against 1,193,182 / divisor, the jitter, how late the waits end,
//    with a still screen and with a screen that changes every tick, and once more changing
//    with the tick count's answers recorded into a replay, side by side.
// 2. The game itself, started as a player starts it (only DISPLAY set, a 1920 x 1080 screen,
//    so a 1280 x 960 window), driven into the first level at each speed: its processor time,
//    the frames it presents a second against the ticks, and the X server's time. Side by side:
//    a bare SDL loop (--bare, as a child of its own) presenting as many frames a second of the
//    same size on SDL's cheapest path, the window surface: the 320 x 200 8-bit frame converted
//    and scaled by SDL's blits and the whole window updated.
// 2b. What keeping every run costs: the game at speed 4 in the first level as it starts by
//    default (the run recorded into its replays folder) and with --no-record, twice each in
//    turns: its processor time and the pacing of the frames it presents.
// 3. The game on still screens (the key prompt, a picture waiting for a click, the menu), and
//    its start: the time to its first frame and the memory it holds in a level.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/host/command_line.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay.h"
#include "platform/sdl/sdl_backend.h"
#include "window_bench_support.h"

namespace {

uint64_t cpuNanos() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

constexpr uint16_t kDivisors[] = {65535, 38492, 19886, 9943};

double ticksPerSecond(uint16_t divisor) { return static_cast<double>(kTimerInputHz) / divisor; }

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

// Rewrites all 64,000 bytes, as the game's whole-screen copy does each frame.
void drawMovingPattern(uint8_t* pixels, uint32_t frame) {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            pixels[y * kScreenWidth + x] = static_cast<uint8_t>((x + y + frame) & 0xFF);
}

// ---- 1. the tick-wait loop through the backend ----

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

void printTickRun(const char* label, uint16_t divisor, const TickRun& run) {
    double error = 100.0 * (run.meanMs - run.targetMs) / run.targetMs;
    std::printf("  %-9s divisor %5u: period %8.4f ms (target %8.4f, %+.3f %% %s), jitter %.3f ms, "
                "CPU %5.2f %%, %6.1f presents/s; wake after tick p99 %.3f ms, worst %.3f ms, "
                "%u waits a tick late\n",
                label, divisor, run.meanMs, run.targetMs, error, verdict(std::fabs(error) < 0.5),
                run.jitterMs, run.cpuPercent, run.presentsPerSecond, run.wakeP99Ms,
                run.wakeWorstMs, run.lateTicks);
}

// How long one present of a wholly changed frame takes in a window of the given size.
void measurePresentCost(int presents) {
    std::vector<uint64_t> costs;
    for (int i = 0; i < presents; ++i) {
        drawMovingPattern(platformVideoRam, static_cast<uint32_t>(i) * 7);
        uint64_t before = sdlWallNanos();
        if (sdlPresentIfDue()) costs.push_back(sdlWallNanos() - before);
        sdlSleepUntil(before + 10000000);
    }
    if (costs.empty()) return;
    std::sort(costs.begin(), costs.end());
    int width, height;
    sdlDrawableSize(&width, &height);
    std::printf("  present of a wholly changed frame into %dx%d: median %.3f ms, p99 %.3f ms "
                "(%zu)\n",
                width, height, static_cast<double>(costs[costs.size() / 2]) / 1e6,
                static_cast<double>(costs[costs.size() * 99 / 100]) / 1e6, costs.size());
}

void backendPacing(double seconds) {
    PrivateDisplay display;
    if (!startDisplay(1920, 1080, display)) {
        std::printf("  no Xvfb\n");
        return;
    }
    setenv("DISPLAY", display.name.c_str(), 1);
    char config[] = "/tmp/hoofstorm-bench-config.XXXXXX";
    if (mkdtemp(config) != nullptr) setenv("XDG_CONFIG_HOME", config, 1);
    if (sdlStart(CommandLine{})) {
        platformSetVideoMode(kVideoModeGraphics);
        drawMovingPattern(platformVideoRam, 0);
        for (uint16_t divisor : kDivisors) printTickRun("still", divisor, runTickLoop(divisor, seconds, false));
        TickRun moving = runTickLoop(9943, seconds, true);
        printTickRun("changing", 9943, moving);
        // The same with every answer recorded (the file's write included).
        const char* replayFile = "/tmp/hoofstorm-frame-timing.hfr";
        replayStartRecording(replayFile, "frame_timing_bench");
        TickRun recorded = runTickLoop(9943, seconds, true);
        replayGameReturned(0);
        printTickRun("recorded", 9943, recorded);
        std::printf("  recording against not recording: period %+.4f ms, jitter %+.3f ms, CPU "
                    "%+.2f points of a core\n",
                    recorded.meanMs - moving.meanMs, recorded.jitterMs - moving.jitterMs,
                    recorded.cpuPercent - moving.cpuPercent);
        std::remove(replayFile);
        measurePresentCost(static_cast<int>(seconds * 20));
        sdlStop();
    }
    std::string command = std::string("rm -rf '") + config + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", config);
    stopDisplay(display);
}

// ---- 2. and 3. the game as a child process ----

struct Usage {
    double cpuPercent;
    double xPercent;  // the X server's
    double framesPerSecond;
};

Usage measure(pid_t pid, pid_t xServer, WindowWatch* watch, double seconds) {
    uint64_t cpu0 = processCpuNanos(pid), x0 = processCpuNanos(xServer), wall0 = wallNanos();
    int frames = watch != nullptr ? countFrames(watch, wall0 + static_cast<uint64_t>(seconds * 1e9)) : 0;
    if (watch == nullptr) usleep(static_cast<useconds_t>(seconds * 1e6));
    double wall = static_cast<double>(wallNanos() - wall0);
    return Usage{100.0 * static_cast<double>(processCpuNanos(pid) - cpu0) / wall,
                 100.0 * static_cast<double>(processCpuNanos(xServer) - x0) / wall,
                 frames / (wall / 1e9)};
}

Usage bareLoop(const std::string& self, int width, int height, double framesPerSecond,
               double seconds, const PrivateDisplay& display) {
    pid_t pid = startProcess(self,
                             {"--bare", std::to_string(width), std::to_string(height),
                              std::to_string(framesPerSecond), std::to_string(seconds + 2)},
                             "", {"DISPLAY=" + display.name});
    WindowWatch* watch = watchWindow(display, "Bare present loop", 10);
    usleep(1000000);  // past its start
    Usage usage = measure(pid, display.pid, watch, seconds);
    unwatch(watch);
    stopProcess(pid);
    return usage;
}

double pausedCpu[4] = {-1, -1, -1, -1};

void gameInLevels(const std::string& self, double seconds) {
    std::printf("\nIn the first level, 1920 x 1080 Xvfb screen, only DISPLAY set (%.0f s each):\n",
                seconds);
    std::printf("  speed | ticks/s | game: frames/s  CPU    X server | bare SDL loop: CPU    X server | game / bare\n");
    for (int speed = 1; speed <= 4; ++speed) {
        PrivateDisplay display;
        if (!startDisplay(1920, 1080, display)) return;
        GameRun run;
        WindowWatch* watch = nullptr;
        if (startGame(HOOFSTORM_GAME_EXE, HOOFSTORM_IMAGES_DAT, speed, display, run) &&
            (watch = watchWindow(display, "Hoofstorm", 20)) != nullptr && driveIntoLevel(watch)) {
            int width = windowWidth(watch), height = windowHeight(watch);
            Usage game = measure(run.pid, display.pid, watch, seconds);
            long rss = processRssKib(run.pid);
            // The player turns to another window: the level pauses.
            dropFocus(watch);
            waitQuiet(watch, 0.3, 5);
            Usage paused = measure(run.pid, display.pid, nullptr, seconds / 2);
            pausedCpu[speed - 1] = paused.cpuPercent;
            unwatch(watch);
            watch = nullptr;
            stopGame(run);
            Usage bare = bareLoop(self, width, height, game.framesPerSecond, seconds, display);
            double ticks = ticksPerSecond(kDivisors[speed - 1]);
            std::printf("  %5d | %7.2f | %6.1f  %6.2f %%  %6.2f %% | %6.1f  %6.2f %%  %6.2f %% | %5.2fx (%s)  "
                        "window %dx%d, %ld KiB resident\n",
                        speed, ticks, game.framesPerSecond, game.cpuPercent, game.xPercent,
                        bare.framesPerSecond, bare.cpuPercent, bare.xPercent,
                        game.cpuPercent / bare.cpuPercent,
                        verdict(game.cpuPercent <= 1.3 * bare.cpuPercent), width, height, rss);
        } else {
            std::printf("  %5d | the game did not reach the level\n", speed);
            unwatch(watch);
            stopGame(run);
        }
        stopDisplay(display);
    }
    std::printf("  the same levels paused (focus on another window): %.3f, %.3f, %.3f, %.3f %% "
                "of a core\n",
                pausedCpu[0], pausedCpu[1], pausedCpu[2], pausedCpu[3]);
}

// The frames presented into the window until the deadline: their mean period and its spread.
struct Pacing {
    int frames = 0;
    double meanMs = 0;
    double jitterMs = 0;
    double worstMs = 0;
};

Pacing framePacing(WindowWatch* watch, double seconds) {
    std::vector<uint64_t> arrivals;
    uint64_t deadline = wallNanos() + static_cast<uint64_t>(seconds * 1e9);
    for (uint64_t at; (at = nextFrame(watch, deadline)) != 0;) arrivals.push_back(at);
    Pacing pacing;
    pacing.frames = static_cast<int>(arrivals.size());
    if (arrivals.size() < 3) return pacing;
    std::vector<double> periods;
    for (size_t i = 1; i < arrivals.size(); ++i)
        periods.push_back(static_cast<double>(arrivals[i] - arrivals[i - 1]) / 1e6);
    double sum = 0;
    for (double p : periods) sum += p;
    pacing.meanMs = sum / static_cast<double>(periods.size());
    double squares = 0;
    for (double p : periods) squares += (p - pacing.meanMs) * (p - pacing.meanMs);
    pacing.jitterMs = std::sqrt(squares / static_cast<double>(periods.size()));
    pacing.worstMs = *std::max_element(periods.begin(), periods.end());
    return pacing;
}

void keepingEveryRun(double seconds) {
    std::printf("\nKeeping every run, speed 4, in the first level (%.0f s each, in turns):\n",
                seconds);
    std::printf("  run              | CPU of a core | frames/s | frame period  jitter  worst\n");
    for (int round = 0; round < 2; ++round) {
        for (bool keeping : {true, false}) {
            PrivateDisplay display;
            if (!startDisplay(1920, 1080, display)) return;
            GameRun run;
            WindowWatch* watch = nullptr;
            std::vector<std::string> arguments;
            if (!keeping) arguments.push_back("--no-record");
            const char* label = keeping ? "kept (default)" : "--no-record";
            if (startGame(HOOFSTORM_GAME_EXE, HOOFSTORM_IMAGES_DAT, 4, display, run, arguments) &&
                (watch = watchWindow(display, "Hoofstorm", 20)) != nullptr && driveIntoLevel(watch)) {
                uint64_t cpu0 = processCpuNanos(run.pid), wall0 = wallNanos();
                Pacing pacing = framePacing(watch, seconds);
                double wall = static_cast<double>(wallNanos() - wall0);
                double cpu = 100.0 * static_cast<double>(processCpuNanos(run.pid) - cpu0) / wall;
                std::printf("  %-16s | %10.2f %% | %8.1f | %9.3f ms %6.3f ms %6.2f ms\n", label,
                            cpu, pacing.frames / (wall / 1e9), pacing.meanMs, pacing.jitterMs,
                            pacing.worstMs);
            } else {
                std::printf("  %-16s | the game did not reach the level\n", label);
            }
            unwatch(watch);
            stopGame(run);
            stopDisplay(display);
        }
    }
}

void stillScreensAndStart(double seconds) {
    std::printf("\nStill screens and start-up (%.0f s each):\n", seconds);
    for (int speed : {2, 4}) {
        PrivateDisplay display;
        if (!startDisplay(1920, 1080, display)) return;
        GameRun run;
        if (!startGame(HOOFSTORM_GAME_EXE, HOOFSTORM_IMAGES_DAT, speed, display, run)) return;
        // The first frame is the text screen: its light grey banner in the top left corner.
        WindowWatch* watch = watchWindow(display, "Hoofstorm", 20);
        uint64_t firstFrame = 0;
        while (watch != nullptr && firstFrame == 0 && wallNanos() < run.startedAt + 10000000000u) {
            for (uint32_t pixel : grab(watch, 0, 0, 64, 40))
                if ((pixel & 0xFFFFFF) == 0xAAAAAA) firstFrame = wallNanos();
            if (firstFrame == 0) usleep(500);
        }
        if (watch == nullptr || firstFrame == 0 || !waitQuiet(watch, 0.5, 10)) {
            std::printf("  the game did not start\n");
        } else {
            if (speed == 2)
                std::printf("  first frame on the screen %.1f ms after the program started\n",
                            static_cast<double>(firstFrame - run.startedAt) / 1e6);
            Usage prompt = measure(run.pid, display.pid, nullptr, seconds);
            tapKey(watch, "space");
            waitQuiet(watch, 1.0, 20);
            Usage picture = measure(run.pid, display.pid, nullptr, seconds);
            std::printf("  speed %d: key prompt %.3f %% of a core, picture waiting for a click "
                        "%.3f %%", speed, prompt.cpuPercent, picture.cpuPercent);
            movePointer(watch, 640, 480);
            pressButton(watch, 1, true);
            pressButton(watch, 1, false);
            waitQuiet(watch, 1.0, 20);
            movePointer(watch, 641, 481);
            pressButton(watch, 1, true);
            pressButton(watch, 1, false);
            waitQuiet(watch, 1.0, 20);
            Usage menu = measure(run.pid, display.pid, nullptr, seconds);
            std::printf(", menu (a frame each tick, nothing moving) %.3f %%; under 0.2 %% on the "
                        "two waits: %s\n",
                        menu.cpuPercent, verdict(prompt.cpuPercent < 0.2 && picture.cpuPercent < 0.2));
        }
        unwatch(watch);
        stopGame(run);
        stopDisplay(display);
    }
}

// ---- the bare loop ----

int bare(int width, int height, double framesPerSecond, double seconds) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Bare present loop", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 8,
                                                        SDL_PIXELFORMAT_INDEX8);
    SDL_Surface* converted = surface ? SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight,
                                                                      32, surface->format->format)
                                     : nullptr;
    if (frame == nullptr || converted == nullptr) return 1;
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = SDL_Color{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                               static_cast<uint8_t>(i / 2), 255};
    SDL_SetPaletteColors(frame->format->palette, colours, 0, 256);
    auto period = static_cast<uint64_t>(1e9 / framesPerSecond);
    uint64_t end = wallNanos() + static_cast<uint64_t>(seconds * 1e9);
    uint64_t next = wallNanos();
    for (uint32_t n = 0; wallNanos() < end; ++n) {
        drawMovingPattern(static_cast<uint8_t*>(frame->pixels), n);
        SDL_BlitSurface(frame, nullptr, converted, nullptr);
        SDL_BlitScaled(converted, nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(window);
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        next += period;
        timespec when{static_cast<time_t>(next / 1000000000u), static_cast<long>(next % 1000000000u)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr);
    }
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--bare") == 0)
        return bare(std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]), std::atof(argv[5]));
    if (argc >= 2 && std::strcmp(argv[1], "--keeping") == 0) {
        keepingEveryRun(argc > 2 ? std::atof(argv[2]) : 8.0);
        return 0;
    }
    double seconds = argc > 1 ? std::atof(argv[1]) : 8.0;
    if (seconds <= 0 || argc > 2) {
        std::fprintf(stderr, "usage: %s [seconds per run]\n", argv[0]);
        return 2;
    }
    std::string self = "/proc/self/exe";
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) self.assign(path, static_cast<size_t>(length));

    std::printf("The tick wait through the window backend (%.0f s each), 1280 x 960 window:\n", seconds);
    backendPacing(seconds);
    gameInLevels(self, seconds);
    keepingEveryRun(seconds);
    stillScreensAndStart(seconds);
    return 0;
}
