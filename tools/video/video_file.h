// A video file written through FFmpeg's libraries: WebM with VP9, MP4 with H.264, or an
// animated GIF, chosen by the file's name. Frames come as colour indices with their own 256
// colours, already at the video's size; each lasts its own time, in units of the PC timer's
// input clock (1/1,193,182 s), so the timestamps follow the game's tick rates exactly.
#pragma once

#include <cstdint>
#include <string>

enum class VideoFormat { webm, mp4, gif };

// By the name's ending (.webm, .mp4, .gif); false for any other.
bool videoFormatOf(const std::string& path, VideoFormat& format);

// The size a format is made at unless told: 1280 x 960 for WebM and MP4, 640 x 480 for GIF.
void defaultVideoSize(VideoFormat format, int& width, int& height);

constexpr uint32_t kVideoClockHz = 1193182;

struct VideoFile;

// Opens `path` for writing; null with the reason in `error`. `startDivisor` is the timer
// divisor the video starts at: its frame rate, as the header names it, is 1,193,182 / that.
VideoFile* openVideo(const std::string& path, int width, int height, uint32_t startDivisor,
                     std::string& error);
// One frame of width x height indices (row after row) and 256 colours as 0xRRGGBB, shown for
// `duration` clock units. `sameAsLast`: the indices and colours are those of the last frame.
bool writeVideoFrame(VideoFile* video, const uint8_t* indices, const uint32_t* colours,
                     uint32_t duration, bool sameAsLast, std::string& error);
// Flushes the encoder and closes the file; the VideoFile is gone afterwards either way.
bool closeVideo(VideoFile* video, std::string& error);
