#include "tick_video.h"

#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host/png_file.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "video_file.h"

namespace {

struct Capture {
    VideoFile* video = nullptr;
    TickVideoRequest request;
    int width = 0;
    int height = 0;
    bool failed = false;
    std::string failure;
    bool done = false;
    // The screen at the last wait: what the ticks show until the game draws again.
    ScreenImage shown;
    bool changed = true;          // since the last frame written
    uint32_t shownTick = 0;       // the tick it was taken in
    // The screen scaled to the video's size, and its colours.
    std::vector<uint8_t> scaled;
    uint32_t colours[256] = {};
    std::vector<int> columnOf;    // the source column of each video column
    int scaledFromWidth = 0;
    uint64_t frames = 0;
};
Capture capture;

uint32_t currentDivisor() {
    uint16_t divisor = platformTimerDivisor();
    return divisor == 0 ? 65536u : divisor;
}

// Nearest pixel, the picture stretched over the whole frame: each pixel of the game a block
// of the video's pixels, the colours left exactly as they are (a GIF keeps the game's palette).
// Source of target row y: floor((y + 1/2) * source / target).
void scaleShown() {
    const ScreenImage& image = capture.shown;
    if (capture.scaledFromWidth != image.width) {
        capture.columnOf.resize(static_cast<size_t>(capture.width));
        for (int x = 0; x < capture.width; ++x)
            capture.columnOf[x] = static_cast<int>((2 * x + 1) * static_cast<int64_t>(image.width) /
                                                  (2 * capture.width));
        capture.scaledFromWidth = image.width;
    }
    int lastSourceRow = -1;
    for (int y = 0; y < capture.height; ++y) {
        int sourceRow =
            static_cast<int>((2 * y + 1) * static_cast<int64_t>(image.height) / (2 * capture.height));
        uint8_t* row = capture.scaled.data() + static_cast<size_t>(y) * capture.width;
        if (sourceRow == lastSourceRow) {
            std::memcpy(row, row - capture.width, static_cast<size_t>(capture.width));
            continue;
        }
        const uint8_t* from = image.pixels.data() + static_cast<size_t>(sourceRow) * image.width;
        for (int x = 0; x < capture.width; ++x) row[x] = from[capture.columnOf[x]];
        lastSourceRow = sourceRow;
    }
    for (int i = 0; i < 256; ++i)
        capture.colours[i] = static_cast<uint32_t>(dacTo8Bit(image.colours[i * 3] & 63)) << 16 |
                             static_cast<uint32_t>(dacTo8Bit(image.colours[i * 3 + 1] & 63)) << 8 |
                             dacTo8Bit(image.colours[i * 3 + 2] & 63);
}

void writeFrameOfTick(uint32_t tick) {
    if (capture.failed || capture.done) return;
    if (tick < capture.request.fromTick) return;
    if (tick > capture.request.toTick) {
        capture.done = true;
        return;
    }
    if (capture.changed) scaleShown();
    if (!writeVideoFrame(capture.video, capture.scaled.data(), capture.colours, currentDivisor(),
                         !capture.changed, capture.failure))
        capture.failed = true;
    ++capture.frames;
    capture.changed = false;
    if (tick == capture.request.toTick) capture.done = true;
}

bool sameScreen(const ScreenImage& a, const ScreenImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels &&
           std::memcmp(a.colours, b.colours, sizeof a.colours) == 0;
}

void takeScreen() {
    static ScreenImage now;
    headlessScreenImage(now);
    if (!sameScreen(now, capture.shown)) {
        std::swap(now, capture.shown);
        capture.changed = true;
    }
    capture.shownTick = pcTickCount();
}

}  // namespace

bool startTickVideo(const TickVideoRequest& request, std::string& error) {
    capture = Capture{};
    capture.request = request;
    VideoFormat format;
    if (!videoFormatOf(request.path, format)) {
        error = "'" + request.path + "' is not a .webm, .mp4 or .gif file";
        return false;
    }
    capture.width = request.width;
    capture.height = request.height;
    if (capture.width == 0) defaultVideoSize(format, capture.width, capture.height);
    capture.scaled.resize(static_cast<size_t>(capture.width) * capture.height);
    capture.video = openVideo(request.path, capture.width, capture.height, currentDivisor(), error);
    if (capture.video == nullptr) return false;
    takeScreen();
    return true;
}

bool tickVideoAtWait() {
    if (capture.video == nullptr) return false;
    uint32_t tick = pcTickCount();
    // Every tick that ended since the last wait showed the screen as it was then.
    for (uint32_t ended = capture.shownTick; ended != tick && !capture.done; ++ended)
        writeFrameOfTick(ended);
    takeScreen();
    return capture.done;
}

bool finishTickVideo(std::string& error) {
    if (capture.video == nullptr) return true;
    tickVideoAtWait();
    writeFrameOfTick(pcTickCount());
    bool ok = !capture.failed;
    error = capture.failure;
    std::string closing;
    if (!closeVideo(capture.video, closing) && ok) {
        ok = false;
        error = closing;
    }
    capture.video = nullptr;
    return ok;
}

bool tickVideoRunning() { return capture.video != nullptr; }

uint64_t tickVideoFrames() { return capture.frames; }
