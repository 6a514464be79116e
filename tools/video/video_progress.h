// How far a video has come, for the one who waits on a terminal: a line on standard error with
// the frames done, the total and the time left, redrawn in place a few times a second, and
// nothing at all when standard error is not a terminal (a pipe, a file, a test).
#pragma once

#include <cstdint>

// `totalTicks`: the ticks the video will hold (0 when not known: a scripted run).
void startVideoProgress(uint64_t totalTicks);
// A tick of the run has become part of the video (a frame, or a tick folded into one).
void videoProgressTick(uint64_t framesWritten);
// The video is done (or given up): the line is ended.
void finishVideoProgress(uint64_t framesWritten, bool whole);
