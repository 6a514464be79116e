#include "video_progress.h"

#include <chrono>
#include <cstdio>

#include "platform/machine/pc_model.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

bool shown = false;
uint64_t total = 0;
uint64_t ticksDone = 0;
Clock::time_point started;
Clock::time_point drawnAt;
uint64_t consoleAtDraw = 0;

std::string clockText(double seconds) {
    auto whole = static_cast<unsigned>(seconds + 0.5);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%u:%02u:%02u", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%u:%02u", whole / 60, whole % 60);
    return text;
}

// "video: 4,000 of 16,001 frames (25 %), 0:42 left"; the frames still to come are the ticks
// still to come, thinned out as the ticks so far were.
void draw(uint64_t frames, bool last) {
    double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    char line[160];
    if (total == 0) {
        std::snprintf(line, sizeof line, "video: %llu frames, %s", static_cast<unsigned long long>(frames),
                      clockText(elapsed).c_str());
    } else {
        uint64_t ticksLeft = total > ticksDone ? total - ticksDone : 0;
        double perTick = ticksDone > 0 ? static_cast<double>(frames) / ticksDone : 1.0;
        auto frameTotal = static_cast<unsigned long long>(frames + ticksLeft * perTick + 0.5);
        unsigned percent = static_cast<unsigned>(total > 0 ? ticksDone * 100 / total : 0);
        std::string left = last ? "done in " + clockText(elapsed)
                           : ticksDone == 0 ? "time left not known yet"
                                            : clockText(elapsed * ticksLeft / ticksDone) + " left";
        std::snprintf(line, sizeof line, "video: %llu of %llu frames (%u %%), %s",
                      static_cast<unsigned long long>(frames), frameTotal, percent, left.c_str());
    }
    // Where the game's console text shares the terminal and has written since, the line goes
    // under it; then back to the line's start, the line, and what the last one had beyond it
    // cleared.
    if (hostStderrIsStdout() && pcConsoleCopyWritten() != consoleAtDraw) pcFinishStdoutLine();
    std::fprintf(stderr, "\r%s\033[K%s", line, last ? "\n" : "");
    consoleAtDraw = pcConsoleCopyWritten();
    std::fflush(stderr);
    drawnAt = Clock::now();
}

}  // namespace

void startVideoProgress(uint64_t totalTicks) {
    shown = isatty(fileno(stderr)) != 0;
    total = totalTicks;
    ticksDone = 0;
    // The first line a moment in, when the game's start-up text has gone by.
    started = drawnAt = Clock::now();
    consoleAtDraw = pcConsoleCopyWritten();
}

void videoProgressTick(uint64_t framesWritten) {
    ++ticksDone;
    if (!shown || Clock::now() - drawnAt < kRedrawEvery) return;
    draw(framesWritten, false);
}

void finishVideoProgress(uint64_t framesWritten, bool whole) {
    if (!shown) return;
    shown = false;
    if (whole) {
        if (ticksDone < total) total = ticksDone;
        draw(framesWritten, true);
    } else {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}
