// Counts the frames presented into a window for a while, as the X server sees them (each burst
// of damage with no gap of a millisecond in it is one frame), and the longest gap between two.
// Given the process that draws them, it sends it SIGUSR1 as it starts counting and again as it
// stops, for that program to say how many frames it made in the same while.
//   count_frames WINDOW_ID SECONDS [PID]      prints "frames N longest-gap-ms G"
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s WINDOW_ID SECONDS [PID]\n", argv[0]);
        return 2;
    }
    pid_t drawer = argc == 4 ? static_cast<pid_t>(std::atol(argv[3])) : 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    int event = 0, error = 0;
    if (!XDamageQueryExtension(display, &event, &error)) return 1;
    Window window = std::strtoul(argv[1], nullptr, 0);
    Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    if (drawer > 0 && kill(drawer, SIGUSR1) != 0) return 1;
    double end = nowMs() + std::atof(argv[2]) * 1e3;
    int frames = 0;
    double last = -1, lastFrame = -1, longest = 0;
    while (nowMs() < end) {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != event + XDamageNotify) continue;
            XDamageSubtract(display, damage, None, None);
            double at = nowMs();
            if (last < 0 || at - last > 1.0) {
                if (lastFrame >= 0 && at - lastFrame > longest) longest = at - lastFrame;
                lastFrame = at;
                ++frames;
            }
            last = at;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 1);
    }
    if (drawer > 0 && kill(drawer, SIGUSR1) != 0) return 1;
    std::printf("frames %d longest-gap-ms %.1f\n", frames, longest);
    return 0;
}
