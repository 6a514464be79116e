// Input latency of the real window: from an XTest event (the pointer moved, or a right click,
// which changes the crosshair's shape) to the first frame presented into the window that shows
// its effect, in the first level at each speed, with the game started as a player starts it
// (only DISPLAY set, a 1920 x 1080 Xvfb screen, a 1280 x 960 window). Then the same for a game
// controller in the same run: the left stick pushed all the way (the crosshair moves) and X
// pressed (its shape changes), from the moment the command leaves for the test build's
// controller hand, which sets SDL virtual joystick state that SDL's event path picks up.
//
//   input_latency_bench [samples per speed and kind]     (default 80)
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
#include <string>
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

// One kind of sample: the latencies seen and how many showed nothing.
struct Kind {
    std::vector<double> seen;
    int failed = 0;
    void add(double ms) {
        if (ms < 0) ++failed;
        else seen.push_back(ms);
    }
};

int main(int argc, char** argv) {
    int samples = argc > 1 ? std::atoi(argv[1]) : 80;
    if (samples <= 0 || argc > 2) {
        std::fprintf(stderr, "usage: %s [samples per speed and kind]\n", argv[0]);
        return 2;
    }
    std::mt19937 random(12345);
    std::printf("From an XTest event, or a controller's, to the frame that shows it, first level, "
                "1280 x 960 window on a 1920 x 1080 Xvfb screen (%d samples each, the four kinds "
                "taking turns):\n", samples);
    std::printf("  speed | tick ms | motion: median   p90  worst | right click: median   p90  worst "
                "| target: median <= tick/2 + 3, worst <= tick + %.1f\n", kRefreshMs);
    std::vector<std::string> controllerLines;
    for (int speed = 1; speed <= 4; ++speed) {
        PrivateDisplay display;
        if (!startDisplay(1920, 1080, display)) return 1;
        GameRun run;
        WindowWatch* watch = nullptr;
        if (!startGame(HOOFSTORM_VIRTUAL_PAD_EXE, HOOFSTORM_IMAGES_DAT, speed, display, run, {}, true) ||
            (watch = watchWindow(display, "Hoofstorm", 20)) == nullptr || !driveIntoLevel(watch) ||
            !padCommand(run, "attach") || !padAnswered(run, "attached 0", 5)) {
            std::printf("  %5d | the game did not reach the level with a controller\n", speed);
        } else {
            // Below the deer (which never come lower than row 164 of 200), left and right.
            int width = windowWidth(watch), height = windowHeight(watch);
            Spot spots[2] = {{width * 100 / 320, height * 184 / 200},
                             {width * 220 / 320, height * 184 / 200}};
            // The first use of the controller shows the hint for five seconds: let it pass.
            padCommand(run, "press 0 leftstick");
            padCommand(run, "release 0 leftstick");
            movePointer(watch, spots[0].x, spots[0].y);
            usleep(5500000);
            Kind motion, click, stick, button;
            double tick = kTickMs[speed - 1];
            std::uniform_real_distribution<double> phase(0.0, tick);
            auto pauseOfATick = [&] { usleep(static_cast<useconds_t>((tick + phase(random)) * 1000)); };
            // Each event goes out at a random moment of a tick, and at least a tick after the
            // frame that showed the one before, so the game has read the release of a click
            // before the next click comes (two clicks within one tick take two, by design).
            for (int i = 0; i < samples; ++i) {
                Spot to = spots[(i + 1) % 2];
                pauseOfATick();
                motion.add(latencyOf(watch, to, [&] { movePointer(watch, to.x, to.y); }));
                pauseOfATick();
                click.add(latencyOf(watch, to, [&] {
                    pressButton(watch, 3, true);
                    pressButton(watch, 3, false);
                }));
                // The left stick pushed all the way, right or left, until the crosshair is seen
                // to move; then let go.
                pauseOfATick();
                stick.add(latencyOf(watch, to, [&] {
                    padCommand(run, i % 2 == 0 ? "axis 0 leftx 32767" : "axis 0 leftx -32768");
                }));
                padCommand(run, "axis 0 leftx 0");
                // X, held over two ticks as a finger holds it, changes the crosshair's shape.
                pauseOfATick();
                button.add(latencyOf(watch, to, [&] { padCommand(run, "press 0 x"); }));
                usleep(static_cast<useconds_t>(tick * 2000));
                padCommand(run, "release 0 x");
                // The mouse brings the crosshair back where the next sample looks: its first
                // move finds the hidden pointer, the next one counts.
                usleep(20000);
                movePointer(watch, to.x + 4, to.y);
                usleep(20000);
                movePointer(watch, to.x, to.y);
            }
            Figures m = figuresOf(motion.seen, motion.failed), c = figuresOf(click.seen, click.failed);
            double medianTarget = tick / 2 + 3, worstTarget = tick + kRefreshMs;
            bool met = m.median <= medianTarget && c.median <= medianTarget && m.worst <= worstTarget &&
                       c.worst <= worstTarget && m.failed == 0 && c.failed == 0;
            std::printf("  %5d | %7.2f | %13.1f %5.1f %6.1f | %18.1f %5.1f %6.1f | %s (median <= %.1f, "
                        "worst <= %.1f)%s\n",
                        speed, tick, m.median, m.p90, m.worst, c.median, c.p90, c.worst,
                        met ? "met" : "MISSED", medianTarget, worstTarget,
                        m.failed + c.failed > 0 ? " (some events showed no effect)" : "");
            Figures st = figuresOf(stick.seen, stick.failed), bu = figuresOf(button.seen, button.failed);
            char line[200];
            std::snprintf(line, sizeof line, "  %5d | %7.2f | %12.1f %5.1f %6.1f | %15.1f %5.1f %6.1f%s",
                          speed, tick, st.median, st.p90, st.worst, bu.median, bu.p90, bu.worst,
                          st.failed + bu.failed > 0 ? " (some showed no effect)" : "");
            controllerLines.push_back(line);
        }
        unwatch(watch);
        stopGame(run);
        stopDisplay(display);
    }
    std::printf("\nThe controller in the same runs (SDL virtual joystick of the test build):\n");
    std::printf("  speed | tick ms | stick: median   p90  worst | X button: median   p90  worst\n");
    for (const std::string& line : controllerLines) std::printf("%s\n", line.c_str());
    return 0;
}
