// Input latency of the real window: from an XTest event (the pointer moved, or a right click,
// which changes the crosshair's shape) to the first frame presented into the window that shows
// its effect, in the first level at each speed, with the game started as a player starts it
// (only DISPLAY set, a 1920 x 1080 Xvfb screen, a 1280 x 960 window).
//
//   input_latency_bench [samples per speed and kind]     (default 150)
//
// The crosshair moves between two points below the deer's paths, where nothing else moves, and
// the effect is seen as a change of the window's pixels around the point it went to (or, for
// a click, around where it is). The game reads
// the mouse once a tick, at the start of its frame, so half a tick on average is the least a
// frame-locked game can do; the target is a median of at most half a tick plus 3 ms and a worst
// case of at most a tick plus a display refresh (60 Hz assumed; Xvfb reports none).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "window_bench_support.h"

namespace {

constexpr double kTickMs[] = {54.9246, 32.2600, 16.6664, 8.3332};
constexpr double kRefreshMs = 1000.0 / 60;

struct Spot {
    int x, y;  // window pixels
};

// The crosshair is 17 x 15 game pixels, 68 x 72 window pixels at this size.
constexpr int kLook = 90;

std::vector<uint32_t> around(WindowWatch* watch, Spot spot) {
    return grab(watch, spot.x - kLook / 2, spot.y - kLook / 2, kLook, kLook);
}

// Sends the event, then waits for the first frame after which the pixels around `look`
// differ from before; returns the time from the event to that frame in ms, or -1.
template <typename Send>
double latencyOf(WindowWatch* watch, Spot look, Send send) {
    std::vector<uint32_t> before = around(watch, look);
    uint64_t sent = wallNanos();
    send();
    uint64_t deadline = sent + 500000000u;
    for (;;) {
        uint64_t frame = nextFrame(watch, deadline);
        if (frame == 0) return -1;
        if (around(watch, look) != before) return static_cast<double>(frame - sent) / 1e6;
    }
}

struct Figures {
    double median, p90, worst;
    int failed;
};

Figures figuresOf(std::vector<double> samples, int failed) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) return Figures{-1, -1, -1, failed};
    return Figures{samples[samples.size() / 2], samples[samples.size() * 9 / 10], samples.back(),
                   failed};
}

}  // namespace

int main(int argc, char** argv) {
    int samples = argc > 1 ? std::atoi(argv[1]) : 150;
    if (samples <= 0 || argc > 2) {
        std::fprintf(stderr, "usage: %s [samples per speed and kind]\n", argv[0]);
        return 2;
    }
    std::mt19937 random(12345);
    std::printf("From an XTest event to the frame that shows it, first level, 1280 x 960 window "
                "on a 1920 x 1080 Xvfb screen (%d samples each):\n", samples);
    std::printf("  speed | tick ms | motion: median   p90  worst | right click: median   p90  worst "
                "| target: median <= tick/2 + 3, worst <= tick + %.1f\n", kRefreshMs);
    for (int speed = 1; speed <= 4; ++speed) {
        PrivateDisplay display;
        if (!startDisplay(1920, 1080, display)) return 1;
        GameRun run;
        WindowWatch* watch = nullptr;
        if (!startGame(HOOFSTORM_GAME_EXE, HOOFSTORM_IMAGES_DAT, speed, display, run) ||
            (watch = watchWindow(display, "Hoofstorm", 20)) == nullptr || !driveIntoLevel(watch)) {
            std::printf("  %5d | the game did not reach the level\n", speed);
        } else {
            // Below the deer (which never come lower than row 164 of 200), left and right.
            int width = windowWidth(watch), height = windowHeight(watch);
            Spot spots[2] = {{width * 100 / 320, height * 184 / 200},
                             {width * 220 / 320, height * 184 / 200}};
            movePointer(watch, spots[0].x, spots[0].y);
            usleep(300000);
            std::vector<double> motion, click;
            int motionFailed = 0, clickFailed = 0;
            double tick = kTickMs[speed - 1];
            std::uniform_real_distribution<double> phase(0.0, tick);
            // Each event goes out at a random moment of a tick, and at least a tick after the
            // frame that showed the one before, so the game has read the release of a click
            // before the next click comes (two clicks within one tick take two, by design).
            for (int i = 0; i < samples; ++i) {
                Spot to = spots[(i + 1) % 2];
                usleep(static_cast<useconds_t>((tick + phase(random)) * 1000));
                double m = latencyOf(watch, to, [&] { movePointer(watch, to.x, to.y); });
                if (m < 0) ++motionFailed;
                else motion.push_back(m);
                usleep(static_cast<useconds_t>((tick + phase(random)) * 1000));
                double c = latencyOf(watch, to, [&] {
                    pressButton(watch, 3, true);
                    pressButton(watch, 3, false);
                });
                if (c < 0) ++clickFailed;
                else click.push_back(c);
            }
            Figures m = figuresOf(motion, motionFailed), c = figuresOf(click, clickFailed);
            double medianTarget = tick / 2 + 3, worstTarget = tick + kRefreshMs;
            bool met = m.median <= medianTarget && c.median <= medianTarget && m.worst <= worstTarget &&
                       c.worst <= worstTarget && m.failed == 0 && c.failed == 0;
            std::printf("  %5d | %7.2f | %13.1f %5.1f %6.1f | %18.1f %5.1f %6.1f | %s (median <= %.1f, "
                        "worst <= %.1f)%s\n",
                        speed, tick, m.median, m.p90, m.worst, c.median, c.p90, c.worst,
                        met ? "met" : "MISSED", medianTarget, worstTarget,
                        m.failed + c.failed > 0 ? " (some events showed no effect)" : "");
        }
        unwatch(watch);
        stopGame(run);
        stopDisplay(display);
    }
    return 0;
}
