// A run made into a video as it plays in virtual time: one frame for every tick of the PC's
// timer (or fewer, at a frame rate asked for), showing the picture of that tick: the screen as
// it stood at the end of the tick (the picture through its colours, or the text screen), as the
// runner's `at TICK shot` takes it, stretched to 4:3 at the video's size, each frame as long as
// its tick. The game is not told: the frames are taken at its waits, where the screen stands
// still.
#pragma once

#include <cstdint>
#include <string>

struct TickVideoRequest {
    std::string path;           // .webm, .mp4, .gif, or .y4m for the raw frames
    int width = 0;              // 0: the format's default size
    int height = 0;
    uint32_t fromTick = 0;      // the first tick shown
    uint32_t toTick = UINT32_MAX;  // the last
    // 0: a frame for every tick. Otherwise at most this many frames a second: the ticks are
    // dropped evenly, but never the last step of a fade or a tick in which a deer falls.
    double framesPerSecond = 0;
    uint64_t totalTicks = 0;    // how many ticks the video will hold, for its progress line
};

// Opens the file; false with the reason in `error`.
bool startTickVideo(const TickVideoRequest& request, std::string& error);
// At each of the game's waits: the ticks that have ended since the last call become frames.
// True once the last tick asked for has been written (the run need go no further).
bool tickVideoAtWait();
// The run has ended: its last tick (the one it ended in) is written and the file closed.
// False with the reason in `error` when the video could not be written whole.
bool finishTickVideo(std::string& error);
bool tickVideoRunning();
// Frames written so far.
uint64_t tickVideoFrames();
