// The Windows build of hoofstorm-headless has no video writer: FFmpeg's libraries are not
// cross-built for it (make windows builds only SDL2 and libpng). --video is refused with that
// reason before the run starts; everything else of the runner is as on Linux.
#include "video_file.h"

VideoFile* openVideo(const std::string&, int, int, uint32_t, std::string& error) {
    error = "this Windows build writes no videos (it has no FFmpeg); make one on Linux";
    return nullptr;
}

bool writeVideoFrame(VideoFile*, const VideoPicture&, uint32_t, bool, std::string& error) {
    error = "no video is open";
    return false;
}

bool closeVideo(VideoFile*, std::string& error) {
    error = "no video is open";
    return false;
}
