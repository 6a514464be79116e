#include "tick_video.h"

#include <cstring>
#include <vector>

#include "gfx/sprite.h"
#include "levels/level_framework.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "platform/host/png_file.h"
#include "platform/host/regular_file.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "video_file.h"
#include "video_progress.h"
#include "y4m_file.h"

namespace {

// A tick's picture as it goes into the video.
struct TickPicture {
    ScreenImage screen;
    uint32_t colours[256] = {};  // as 0xRRGGBB
    uint32_t duration = 0;       // the tick's length in the timer's clock
    bool sameAsLast = false;     // the picture is the tick before's
    bool coloursChanged = true;  // from the tick before
    bool deerFell = false;       // a deer was brought down in it
    bool lastStep = false;       // the last step of a fade
};

struct Capture {
    VideoFile* video = nullptr;
    Y4mFile raw;
    bool rawFrames = false;
    TickVideoRequest request;
    int width = 0;
    int height = 0;
    bool failed = false;
    std::string failure;
    bool done = false;
    // The screen at the last wait: what the ticks show until the game draws again.
    ScreenImage shown;
    bool changed = true;          // since the last tick put in
    uint32_t shownTick = 0;       // the tick it was taken in
    uint32_t colours[256] = {};   // its colours, as 0xRRGGBB
    bool deerFell = false;        // a deer brought down since the last tick put in
    bool deerWasDown[2] = {};
    uint64_t frames = 0;
    uint64_t ticks = 0;           // ticks put in
    // At a frame rate of its own: the ticks of the frame being made, the clock at its start, and
    // the picture last written.
    std::vector<TickPicture> slot;
    std::vector<TickPicture> waiting;  // the frame before, written once this one is whole
    uint64_t clock = 0;           // the timer's clock at the start of the next tick
    uint64_t slotIndex = 0;
    std::vector<uint8_t> lastWritten;
    uint8_t lastColours[768] = {};
    bool anyWritten = false;
    uint8_t tickBeforeColours[768] = {};
};
Capture capture;

uint32_t currentDivisor() {
    uint16_t divisor = platformTimerDivisor();
    return divisor == 0 ? 65536u : divisor;
}

// The screen's colours as the video takes them, 8 bits a component.
void takeColours(const uint8_t* dac, uint32_t* colours) {
    for (int i = 0; i < 256; ++i)
        colours[i] = static_cast<uint32_t>(dacTo8Bit(dac[i * 3] & 63)) << 16 |
                     static_cast<uint32_t>(dacTo8Bit(dac[i * 3 + 1] & 63)) << 8 |
                     dacTo8Bit(dac[i * 3 + 2] & 63);
}

void write(const ScreenImage& screen, const uint32_t* colours, uint32_t duration, bool sameAsLast) {
    if (capture.failed) return;
    VideoPicture picture{screen.pixels.data(), screen.width, screen.height, colours};
    bool ok = capture.rawFrames
                  ? writeY4mFrame(capture.raw, picture, duration, capture.failure)
                  : writeVideoFrame(capture.video, picture, duration, sameAsLast, capture.failure);
    if (!ok) capture.failed = true;
    ++capture.frames;
}

bool sameScreen(const ScreenImage& a, const ScreenImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels &&
           std::memcmp(a.colours, b.colours, sizeof a.colours) == 0;
}

// ---- at a frame rate of the video's own: ticks dropped evenly ----
//
// The run's clock is cut into frames of 1/rate seconds from the first tick of the video; each
// frame shows one tick of those whose middle falls in it and lasts until the next frame's
// first tick.
// The tick shown is the first, unless another is one that must not be lost: the last step of a
// fade (its colours changed, and they then hold at least until the next frame is over) or a
// tick in which a deer was brought down (the later of two such, where one frame holds both).
// So a frame is written once the frame after it is whole.

bool changesColours(const std::vector<TickPicture>& ticks, size_t from) {
    for (size_t i = from; i < ticks.size(); ++i)
        if (ticks[i].coloursChanged) return true;
    return false;
}

void writeSlot(std::vector<TickPicture>& slot, const std::vector<TickPicture>& next) {
    if (slot.empty()) return;
    const TickPicture* chosen = &slot.front();
    uint32_t duration = 0;
    for (size_t i = 0; i < slot.size(); ++i) {
        TickPicture& tick = slot[i];
        duration += tick.duration;
        tick.lastStep = tick.coloursChanged && !changesColours(slot, i + 1) && !changesColours(next, 0);
        if (tick.deerFell || tick.lastStep) chosen = &tick;
    }
    const ScreenImage& screen = chosen->screen;
    bool same = capture.anyWritten && screen.pixels == capture.lastWritten &&
                std::memcmp(screen.colours, capture.lastColours, sizeof capture.lastColours) == 0;
    write(screen, chosen->colours, duration, same);
    capture.lastWritten = screen.pixels;
    std::memcpy(capture.lastColours, screen.colours, sizeof capture.lastColours);
    capture.anyWritten = true;
    slot.clear();
}

void putTickAtRate(uint32_t duration, bool fell) {
    TickPicture tick;
    tick.screen = capture.shown;
    std::memcpy(tick.colours, capture.colours, sizeof tick.colours);
    tick.duration = duration;
    tick.deerFell = fell;
    tick.coloursChanged = capture.ticks == 0 || std::memcmp(tick.screen.colours, capture.tickBeforeColours,
                                                            sizeof tick.screen.colours) != 0;
    std::memcpy(capture.tickBeforeColours, tick.screen.colours, sizeof capture.tickBeforeColours);
    // A tick belongs to the frame its middle falls in: a rate just above a whole multiple of
    // the video's (120.003 for 30) then gives each frame its four ticks.
    double slotClocks = kTimerInputHz / capture.request.framesPerSecond;
    auto index = static_cast<uint64_t>((static_cast<double>(capture.clock) + duration / 2.0) / slotClocks);
    if (!capture.slot.empty() && index != capture.slotIndex) {
        writeSlot(capture.waiting, capture.slot);
        std::swap(capture.waiting, capture.slot);
    }
    if (capture.slot.empty()) capture.slotIndex = index;
    capture.clock += duration;
    capture.slot.push_back(std::move(tick));
}

// ---- the ticks ----

void putTick(uint32_t tick) {
    if (capture.failed || capture.done) return;
    if (tick < capture.request.fromTick) return;
    if (tick > capture.request.toTick) {
        capture.done = true;
        return;
    }
    if (capture.changed) takeColours(capture.shown.colours, capture.colours);
    bool fell = capture.deerFell;
    capture.deerFell = false;
    if (capture.request.framesPerSecond > 0) putTickAtRate(currentDivisor(), fell);
    else write(capture.shown, capture.colours, currentDivisor(), !capture.changed);
    capture.changed = false;
    ++capture.ticks;
    videoProgressTick(capture.frames);
    if (tick == capture.request.toTick) capture.done = true;
}

// Whether a deer has been brought down since the last look: its state turned to falling.
void lookAtDeer() {
    for (int i = 0; i < 2; ++i) {
        const Sprite* deer = levelInPlay ? levelDeer[i] : nullptr;
        bool down = deer != nullptr && deer->state == 2;
        if (down && !capture.deerWasDown[i]) capture.deerFell = true;
        capture.deerWasDown[i] = down;
    }
}

void takeScreen() {
    static ScreenImage now;
    headlessScreenImage(now);
    if (!sameScreen(now, capture.shown)) {
        std::swap(now, capture.shown);
        capture.changed = true;
    }
    capture.shownTick = pcTickCount();
    lookAtDeer();
}

}  // namespace

bool startTickVideo(const TickVideoRequest& request, std::string& error) {
    capture = Capture{};
    capture.request = request;
    VideoFormat format;
    if (!videoFormatOf(request.path, format)) {
        error = "'" + request.path + "' is not a .webm, .mp4, .gif or .y4m file";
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
    capture.rawFrames = format == VideoFormat::y4m;
    if (capture.rawFrames) {
        if (!openY4m(capture.raw, request.path, capture.width, capture.height, error)) return false;
    } else {
        capture.video = openVideo(request.path, capture.width, capture.height, currentDivisor(), error);
        if (capture.video == nullptr) return false;
    }
    takeScreen();
    startVideoProgress(request.totalTicks);
    return true;
}

bool tickVideoAtWait() {
    if (!tickVideoRunning()) return false;
    uint32_t tick = pcTickCount();
    // Every tick that ended since the last wait showed the screen as it was then.
    for (uint32_t ended = capture.shownTick; ended != tick && !capture.done; ++ended)
        putTick(ended);
    takeScreen();
    return capture.done;
}

bool finishTickVideo(std::string& error) {
    if (!tickVideoRunning()) return true;
    tickVideoAtWait();
    putTick(pcTickCount());
    // The run's last tick keeps its colours: a fade it ends in ends there.
    writeSlot(capture.waiting, capture.slot);
    writeSlot(capture.slot, {});
    bool ok = !capture.failed;
    error = capture.failure;
    std::string closing;
    bool closed = capture.rawFrames ? closeY4m(capture.raw, closing)
                                    : closeVideo(capture.video, closing);
    if (!closed && ok) {
        ok = false;
        error = closing;
    }
    capture.video = nullptr;
    capture.rawFrames = false;
    finishVideoProgress(capture.frames, ok);
    return ok;
}

bool tickVideoRunning() { return capture.video != nullptr || capture.rawFrames; }

uint64_t tickVideoFrames() { return capture.frames; }
