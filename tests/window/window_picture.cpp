// The window tests' eyes: what an X window shows, as a PNG, and how far two pictures differ.
// One small program instead of three ImageMagick runs a look (capture, crop and scale,
// compare), as the tests look at the window many times a second while they wait for a screen.
//   window_picture window WINDOW_ID OUT.png
//       the whole window as the player sees it
//   window_picture game WINDOW_ID OUT.png [REFERENCE.png]
//       the game's picture (the 4:3 middle of the window, where the letterbox leaves it)
//       scaled back to 320 x 200 game pixels, each taken from the middle of the window pixels
//       it covers; with a reference, prints how many pixels differ from it as differ does
//       (one program a look, as the tests look while they wait for a screen), or ends with
//       status 3 when the reference cannot be read
//   window_picture pixels WINDOW_ID X,Y...
//       the colour of the window at each point, "RED GREEN BLUE" a line, all from one look
//   window_picture watch WINDOW_ID PID SECONDS BOUND TARGET.png OUT.png [AFTER CURRENT.png]
//       looks at the game's picture, as game does, ten times a second until it shows TARGET to
//       within BOUND pixels (status 0); with CURRENT, until it still shows that (to within 20)
//       AFTER seconds on (4); until SECONDS have passed (5), or process PID has ended (6).
//       Prints how many pixels of the last look, kept as OUT.png, differ from TARGET; status
//       3 when a picture to look for cannot be read. One program for a whole wait.
//   window_picture same WINDOW_ID OUT.png REFERENCE.png
//       as game with a reference, but counts every pixel that differs at all (for a window
//       that scales the picture by whole multiples, whose pixels are the game's exactly)
//   window_picture differ A.png B.png
//       prints how many pixels differ by more than 3 % (the root mean square of the red,
//       green and blue differences); pictures of different sizes differ in every pixel
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // three bytes a pixel, rows top to bottom
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "window_picture: %s\n", message.c_str());
    std::exit(1);
}

bool readPng(const char* path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    bool read = png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read;
}

void writePng(const char* path, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.flags = PNG_IMAGE_FLAG_FAST;  // looked at once or twice, then written over
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path, 0, picture.rgb.data(), 0, nullptr))
        fail(std::string("cannot write ") + path + ": " + image.message);
}

// An X request about a window that has just gone (or is not shown) fails; the look says so
// rather than the program ending on it.
bool xRequestFailed = false;
int noteXError(Display*, XErrorEvent*) {
    xRequestFailed = true;
    return 0;
}

// The part of the window at (left, top) of size width x height, sampled into a picture of
// outWidth x outHeight (the whole window when width is 0; its 4:3 game area when -1). With
// `gone`, a window that is no longer there (or not shown) makes an empty picture and sets it
// rather than ending the program.
Picture capture(const char* windowId, int left, int top, int width, int height, int outWidth,
                int outHeight, bool* gone = nullptr) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) fail("cannot open the display");
    XSetErrorHandler(noteXError);
    xRequestFailed = false;
    Window window = static_cast<Window>(std::strtoul(windowId, nullptr, 0));
    XWindowAttributes attributes;
    auto lost = [&](const char* what) {
        XCloseDisplay(display);
        if (gone == nullptr) fail(what);
        *gone = true;
        return Picture{};
    };
    if (!XGetWindowAttributes(display, window, &attributes) || xRequestFailed)
        return lost("no such window");
    if (width == 0) {
        width = attributes.width;
        height = attributes.height;
        outWidth = width;
        outHeight = height;
    } else if (width < 0) {
        // The backend's letterbox: the widest 4:3 area the window holds, in its middle.
        if (attributes.width * 3 > attributes.height * 4) {
            height = attributes.height;
            width = height * 4 / 3;
            left = (attributes.width - width) / 2;
        } else {
            width = attributes.width;
            height = width * 3 / 4;
            top = (attributes.height - height) / 2;
        }
    }
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > attributes.width ||
        top + height > attributes.height)
        fail("the part asked for is not inside the window");
    XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr || xRequestFailed) {
        if (image != nullptr) XDestroyImage(image);
        return lost("cannot capture the window");
    }
    auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) return 0;
        int shift = 0;
        while (!(mask & 1)) { mask >>= 1; ++shift; }
        return static_cast<int>(((pixel >> shift) & mask) * 255 / mask);
    };
    Picture picture;
    picture.width = outWidth;
    picture.height = outHeight;
    picture.rgb.resize(static_cast<size_t>(outWidth) * outHeight * 3);
    for (int y = 0; y < outHeight; ++y) {
        int sy = static_cast<int>((2L * y + 1) * height / (2L * outHeight));
        for (int x = 0; x < outWidth; ++x) {
            int sx = static_cast<int>((2L * x + 1) * width / (2L * outWidth));
            unsigned long pixel = XGetPixel(image, sx, sy);
            unsigned char* out = &picture.rgb[(static_cast<size_t>(y) * outWidth + x) * 3];
            out[0] = static_cast<unsigned char>(channel(pixel, image->red_mask));
            out[1] = static_cast<unsigned char>(channel(pixel, image->green_mask));
            out[2] = static_cast<unsigned char>(channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return picture;
}

// The colours at the points "X,Y", from one capture of the part of the window they span.
void printPixels(const char* windowId, int count, char** points) {
    std::vector<int> xs, ys;
    for (int i = 0; i < count; ++i) {
        int x, y;
        if (std::sscanf(points[i], "%d,%d", &x, &y) != 2) fail(std::string("not a point: ") + points[i]);
        xs.push_back(x);
        ys.push_back(y);
    }
    int left = *std::min_element(xs.begin(), xs.end()), top = *std::min_element(ys.begin(), ys.end());
    int width = *std::max_element(xs.begin(), xs.end()) - left + 1;
    int height = *std::max_element(ys.begin(), ys.end()) - top + 1;
    Picture part = capture(windowId, left, top, width, height, width, height);
    for (int i = 0; i < count; ++i) {
        const unsigned char* rgb =
            &part.rgb[(static_cast<size_t>(ys[i] - top) * width + (xs[i] - left)) * 3];
        std::printf("%d %d %d\n", rgb[0], rgb[1], rgb[2]);
    }
}

// Pixels of a and b that differ by more than 3 % of full scale as the root mean square of the
// three differences (by anything at all when not fuzzy).
long differingPixels(const Picture& a, const Picture& b, bool fuzzy = true) {
    if (a.width != b.width || a.height != b.height)
        return std::max(static_cast<long>(a.width) * a.height, static_cast<long>(b.width) * b.height);
    const double bound = fuzzy ? 3.0 * (0.03 * 255) * (0.03 * 255) : 0.0;
    long differing = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        double sum = 0;
        for (int c = 0; c < 3; ++c) {
            double d = static_cast<double>(a.rgb[i + c]) - b.rgb[i + c];
            sum += d * d;
        }
        if (sum > bound) ++differing;
    }
    return differing;
}

bool running(pid_t pid) {
    if (pid <= 0) return true;  // nothing to watch
    if (kill(pid, 0) != 0 && errno != EPERM) return false;
    // ended but not yet collected by its parent
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) return true;
    char line[512] = {};
    size_t got = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    const char* end = std::strrchr(line, ')');
    return !(got > 0 && end != nullptr && end[1] == ' ' && end[2] == 'Z');
}

int watch(int argc, char** argv) {
    const char* window = argv[2];
    pid_t pid = static_cast<pid_t>(std::atol(argv[3]));
    double seconds = std::atof(argv[4]);
    long bound = std::atol(argv[5]);
    Picture target, current;
    if (!readPng(argv[6], target)) {
        std::fprintf(stderr, "window_picture: cannot read %s\n", argv[6]);
        return 3;
    }
    const char* out = argv[7];
    double after = -1;
    if (argc == 10) {
        after = std::atof(argv[8]);
        if (!readPng(argv[9], current)) {
            std::fprintf(stderr, "window_picture: cannot read %s\n", argv[9]);
            return 3;
        }
    }
    auto started = std::chrono::steady_clock::now();
    for (;;) {
        if (!running(pid)) return 6;
        bool gone = false;
        Picture shown = capture(window, 0, 0, -1, -1, 320, 200, &gone);
        if (gone) {
            // the game closed its window just now (or hid it for a moment): looked at again
            if (!running(pid)) return 6;
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >=
                seconds) {
                std::printf("%d\n", 320 * 200);
                return 5;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        long differing = differingPixels(shown, target);
        int status = -1;
        if (differing <= bound)
            status = 0;
        else if (after >= 0 && elapsed >= after && differingPixels(shown, current) <= 20)
            status = 4;
        else if (elapsed >= seconds)
            status = 5;
        if (status >= 0) {
            writePng(out, shown);
            std::printf("%ld\n", differing);
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "window" && argc == 4) {
        writePng(argv[3], capture(argv[2], 0, 0, 0, 0, 0, 0));
    } else if ((command == "game" && (argc == 4 || argc == 5)) || (command == "same" && argc == 5)) {
        Picture shown = capture(argv[2], 0, 0, -1, -1, 320, 200);
        writePng(argv[3], shown);
        if (argc == 5) {
            Picture reference;
            if (!readPng(argv[4], reference)) {
                std::fprintf(stderr, "window_picture: cannot read %s\n", argv[4]);
                return 3;  // the window was looked at; there was nothing to hold it against
            }
            std::printf("%ld\n", differingPixels(shown, reference, command == "game"));
        }
    } else if (command == "pixels" && argc >= 4) {
        printPixels(argv[2], argc - 3, argv + 3);
    } else if (command == "watch" && (argc == 8 || argc == 10)) {
        return watch(argc, argv);
    } else if (command == "differ" && argc == 4) {
        Picture a, b;
        if (!readPng(argv[2], a)) fail(std::string("cannot read ") + argv[2]);
        if (!readPng(argv[3], b)) fail(std::string("cannot read ") + argv[3]);
        std::printf("%ld\n", differingPixels(a, b));
    } else {
        std::fprintf(stderr,
                     "usage: %s window WINDOW_ID OUT.png\n"
                     "       %s game WINDOW_ID OUT.png [REFERENCE.png]\n"
                     "       %s pixels WINDOW_ID X,Y...\n"
                     "       %s watch WINDOW_ID PID SECONDS BOUND TARGET.png OUT.png "
                     "[AFTER CURRENT.png]\n"
                     "       %s same WINDOW_ID OUT.png REFERENCE.png\n"
                     "       %s differ A.png B.png\n",
                     argv[0], argv[0], argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    return 0;
}
