#include "tick_video.h"

#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host/png_file.h"
#include "platform/host/regular_file.h"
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
    uint32_t colours[256] = {};   // its colours, as 0xRRGGBB
    uint64_t frames = 0;
};
Capture capture;

uint32_t currentDivisor() {
    uint16_t divisor = platformTimerDivisor();
    return divisor == 0 ? 65536u : divisor;
}

// The screen's colours as the video takes them, 8 bits a component.
void takeColours() {
    const uint8_t* dac = capture.shown.colours;
    for (int i = 0; i < 256; ++i)
        capture.colours[i] = static_cast<uint32_t>(dacTo8Bit(dac[i * 3] & 63)) << 16 |
                             static_cast<uint32_t>(dacTo8Bit(dac[i * 3 + 1] & 63)) << 8 |
                             dacTo8Bit(dac[i * 3 + 2] & 63);
}

void writeFrameOfTick(uint32_t tick) {
    if (capture.failed || capture.done) return;
    if (tick < capture.request.fromTick) return;
    if (tick > capture.request.toTick) {
        capture.done = true;
        return;
    }
    if (capture.changed) takeColours();
    VideoPicture picture{capture.shown.pixels.data(), capture.shown.width, capture.shown.height,
                         capture.colours};
    if (!writeVideoFrame(capture.video, picture, currentDivisor(), !capture.changed,
                         capture.failure))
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
    // A FIFO or a device under the name would hold the writer at its open, or take the video
    // nowhere: only a file, or nothing yet, is written.
    std::string notAFile = hostNotAFile(request.path);
    if (!notAFile.empty()) {
        error = "cannot write the video '" + request.path + "': it " + notAFile;
        return false;
    }
    capture.width = request.width;
    capture.height = request.height;
    if (capture.width == 0) defaultVideoSize(format, capture.width, capture.height);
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
