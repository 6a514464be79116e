// Reads a notice of the window's own off the screen: whether the window shows the given words
// where a notice goes (in the middle of the picture, or over a level's status line), letter by
// letter, as the player reads them, however the window scales the picture. It places and draws nothing itself: where a notice goes
// and its letters come from the game's own code (notice_text.cpp, the console font), so the
// look is at exactly the cells the window draws.
//   notice_look WINDOW_ID PID SECONDS middle|statusLine WORDS
//       looks ten times a second until the window shows WORDS there (status 0), SECONDS have
//       passed (5) or process PID has ended (6); prints how many of the letters' cells were
//       not as the words have them at the last look (0 when seen).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/platform.h"
#include "platform/sdl/notice_text.h"
#include "platform/sdl/window_layout.h"

namespace {

struct Look {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> grey;  // the brightest of red, green and blue of each pixel
};

bool capture(Display* display, Window window, Look& look) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) return 0;
        int shift = 0;
        while (!(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<int>(((pixel >> shift) & mask) * 255 / mask);
    };
    look.width = attributes.width;
    look.height = attributes.height;
    look.grey.assign(static_cast<size_t>(look.width) * look.height, 0);
    for (int y = 0; y < look.height; ++y)
        for (int x = 0; x < look.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            int brightest = std::max({channel(pixel, image->red_mask),
                                      channel(pixel, image->green_mask),
                                      channel(pixel, image->blue_mask)});
            look.grey[static_cast<size_t>(y) * look.width + x] = static_cast<unsigned char>(brightest);
        }
    XDestroyImage(image);
    return true;
}

// How many of the letters' cells differ from `words` in a box over `picture`: a set bit of a
// glyph is the notice's white ink, a clear one the darkened picture behind it (never white).
int cellsAmiss(const Look& look, const PixelRect& picture, const std::string& words,
               NoticePlace place) {
    PixelRect box = noticeBox(picture, words.c_str(), 0, place);
    int scale = noticeLetterScale(box, words.c_str());
    int top = noticeLettersTop(box, words.c_str());
    int amiss = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const uint8_t* glyph = fontGlyphs + (static_cast<unsigned char>(words[i]) & 127) * 8;
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                int x = box.x + 4 * scale + (static_cast<int>(i) * 8 + column) * scale + scale / 2;
                int y = top + row * scale + scale / 2;
                bool ink = (glyph[row] & (0x80 >> column)) != 0;
                if (x < 0 || y < 0 || x >= look.width || y >= look.height) {
                    ++amiss;
                    continue;
                }
                int grey = look.grey[static_cast<size_t>(y) * look.width + x];
                if (ink ? grey < 240 : grey > 160) ++amiss;
            }
    }
    return amiss;
}

// Looks until the words show (0), SECONDS pass (5) or the game ends (6); 1 when the window
// cannot be captured. Prints how many cells were amiss at the best look.
int watch(Display* display, Window window, pid_t game, double seconds, NoticePlace place,
          const std::string& words) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    int best = -1;
    for (;;) {
        Look look;
        if (!capture(display, window, look)) {
            std::fprintf(stderr, "notice_look: cannot capture the window\n");
            return 1;
        }
        // The picture wherever the window may place it: the graphics screen or the text
        // screen, smooth or by whole multiples, 4:3 or square.
        for (int source : {0, 1})
            for (bool integer : {false, true})
                for (Aspect aspect : {Aspect::fourByThree, Aspect::square}) {
                    PixelRect picture =
                        pictureRect(look.width, look.height, source == 0 ? 320 : 640,
                                    source == 0 ? 200 : 400, ScaleChoice{integer, aspect});
                    int amiss = cellsAmiss(look, picture, words, place);
                    if (best < 0 || amiss < best) best = amiss;
                }
        if (best == 0) break;
        if (kill(game, 0) != 0) {
            std::printf("%d\n", best);
            return 6;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            std::printf("%d\n", best);
            return 5;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::printf("0\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: notice_look WINDOW_ID PID SECONDS middle|statusLine WORDS\n");
        return 2;
    }
    Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    pid_t game = static_cast<pid_t>(std::atoi(argv[2]));
    double seconds = std::atof(argv[3]);
    NoticePlace place =
        std::strcmp(argv[4], "statusLine") == 0 ? NoticePlace::statusLine : NoticePlace::middle;
    std::string words = argv[5];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "notice_look: cannot open the display\n");
        return 1;
    }
    int status = watch(display, window, game, seconds, place, words);
    XCloseDisplay(display);
    return status;
}

