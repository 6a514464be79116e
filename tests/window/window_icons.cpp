// The icons a window offers the desktop (_NET_WM_ICON), each written as SIZExSIZE.pam (red,
// green, blue, alpha) into a folder, for the Windows tests to compare with the icon's own
// drawings: under wine, the window's icons are the ones Windows would show.
//   window_icons WINDOW FOLDER
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_icons WINDOW FOLDER\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_icons: no display\n");
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0,
                           1 << 24, False, XA_CARDINAL, &type, &format, &count, &left,
                           &data) != Success ||
        data == nullptr || format != 32) {
        std::fprintf(stderr, "window_icons: the window has no _NET_WM_ICON\n");
        return 1;
    }
    // Each icon: width, height, then width x height pixels of ARGB, one a long.
    const auto* cells = reinterpret_cast<const unsigned long*>(data);
    unsigned long at = 0;
    while (at + 2 <= count) {
        const unsigned long width = cells[at], height = cells[at + 1];
        at += 2;
        if (width == 0 || height == 0 || at + width * height > count) break;
        const std::string name = std::string(argv[2]) + "/" + std::to_string(width) + "x" +
                                 std::to_string(height) + ".pam";
        std::FILE* out = std::fopen(name.c_str(), "wb");
        if (out == nullptr) {
            std::fprintf(stderr, "window_icons: cannot write %s\n", name.c_str());
            return 1;
        }
        std::fprintf(out, "P7\nWIDTH %lu\nHEIGHT %lu\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                     width, height);
        for (unsigned long i = 0; i < width * height; ++i) {
            const unsigned long argb = cells[at + i];
            const unsigned char rgba[4] = {static_cast<unsigned char>(argb >> 16),
                                           static_cast<unsigned char>(argb >> 8),
                                           static_cast<unsigned char>(argb),
                                           static_cast<unsigned char>(argb >> 24)};
            std::fwrite(rgba, 1, 4, out);
        }
        std::fclose(out);
        std::printf("%lux%lu\n", width, height);
        at += width * height;
    }
    XFree(data);
    XCloseDisplay(display);
    return 0;
}
