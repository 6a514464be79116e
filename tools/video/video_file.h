// A video file written through FFmpeg's libraries: WebM with VP9, MP4 with H.264, or an
// animated GIF, chosen by the file's name. Frames come as the game's pictures (colour indices
// with their own 256 colours, at the game's size), stretched to the video's size here; each
// lasts its own time, in units of the PC timer's input clock (1/1,193,182 s), so the timestamps
// follow the game's tick rates exactly.
#pragma once

#include <cstdint>
#include <string>

#include "video_picture.h"

// y4m: the raw frames (y4m_file.h), written without FFmpeg.
enum class VideoFormat { webm, mp4, gif, y4m };

// By the name's ending (.webm, .mp4, .gif, .y4m); false for any other.
bool videoFormatOf(const std::string& path, VideoFormat& format);

// The size a format is made at unless told: 1280 x 960 for WebM, MP4 and the raw frames,
// 640 x 480 for GIF.
void defaultVideoSize(VideoFormat format, int& width, int& height);

constexpr uint32_t kVideoClockHz = 1193182;

struct VideoFile;

// Opens `path` for writing; null with the reason in `error`. `startDivisor` is the timer
// divisor the video starts at: its frame rate, as the header names it, is 1,193,182 / that.
VideoFile* openVideo(const std::string& path, int width, int height, uint32_t startDivisor,
                     std::string& error);
// One frame, the picture stretched over the whole of it, shown for `duration` clock units.
// `sameAsLast`: the picture is the last frame's (a WebM then shows that frame again for the
// tick rather than coding it anew).
bool writeVideoFrame(VideoFile* video, const VideoPicture& picture, uint32_t duration,
                     bool sameAsLast, std::string& error);
// Flushes the encoder and closes the file; the VideoFile is gone afterwards either way.
bool closeVideo(VideoFile* video, std::string& error);
