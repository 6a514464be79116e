// A click quicker than any frame, and a pointer move right after it, sent through XTest in one
// go; prints the monotonic clock (ms) at which they went out.
//   quick_click X Y     (X, Y: the screen point the pointer goes to after the click)
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s X Y\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XTestFakeMotionEvent(display, -1, std::atoi(argv[1]), std::atoi(argv[2]), CurrentTime);
    XSync(display, False);
    std::printf("%.3f\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6);
    XCloseDisplay(display);
    return 0;
}
