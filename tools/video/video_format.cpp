// What a video file's name asks for, and the sizes each format is made at; the same with or
// without a video writer in the build.
#include <cstring>
#include <string>

#include "video_file.h"

bool videoFormatOf(const std::string& path, VideoFormat& format) {
    auto endsWith = [&](const char* end) {
        size_t n = std::strlen(end);
        return path.size() > n && path.compare(path.size() - n, n, end) == 0;
    };
    if (endsWith(".webm")) format = VideoFormat::webm;
    else if (endsWith(".mp4")) format = VideoFormat::mp4;
    else if (endsWith(".gif")) format = VideoFormat::gif;
    else if (endsWith(".y4m")) format = VideoFormat::y4m;
    else return false;
    return true;
}

void defaultVideoSize(VideoFormat format, int& width, int& height) {
    bool small = format == VideoFormat::gif;
    width = small ? 640 : 1280;
    height = small ? 480 : 960;
}
