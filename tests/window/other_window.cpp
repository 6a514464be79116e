// Another application's window for the window tests to give the focus to: a small window
// titled "Other" that stays until it is ended.
#include <X11/Xlib.h>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 150, 0, 0,
                                        0xFFFFFF);
    XStoreName(display, window, "Other");
    XMapWindow(display, window);
    XSync(display, False);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
