// The frames raw, as YUV4MPEG2 (.y4m): every frame whole in the 4:2:0 planes the WebM and MP4
// encoders are given, for another encoder to take (bench/video/video_bench.sh hands them to the
// ffmpeg program). The format has one frame rate: the header names that of the first frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "video_picture.h"

struct Y4mFile {
    std::FILE* file = nullptr;
    std::string path;
    int width = 0;
    int height = 0;
    bool headerWritten = false;
    PixelMap map;
    std::vector<uint8_t> planes;
};

// False with the reason in `error`.
bool openY4m(Y4mFile& y4m, const std::string& path, int width, int height, std::string& error);
// `duration`: the frame's length in the timer's clock (the first frame's names the rate).
bool writeY4mFrame(Y4mFile& y4m, const VideoPicture& picture, uint32_t duration,
                   std::string& error);
bool closeY4m(Y4mFile& y4m, std::string& error);
