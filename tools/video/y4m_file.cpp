#include "y4m_file.h"

#include <cerrno>
#include <cstring>

#include "platform/machine/platform.h"

namespace {

bool writeY4mHeader(Y4mFile& y4m, uint32_t duration, std::string& error) {
    // 4:2:0 with the chroma between the rows (as the planes are the mean of four pixels),
    // limited range.
    char header[128];
    std::snprintf(header, sizeof header, "YUV4MPEG2 W%d H%d F%u:%u Ip A1:1 C420jpeg XCOLORRANGE=LIMITED\n",
                  y4m.width, y4m.height, kTimerInputHz, duration);
    if (std::fputs(header, y4m.file) < 0) {
        error = "cannot write '" + y4m.path + "': " + std::strerror(errno);
        return false;
    }
    y4m.headerWritten = true;
    return true;
}

}  // namespace

bool openY4m(Y4mFile& y4m, const std::string& path, int width, int height, std::string& error) {
    y4m = Y4mFile{};
    y4m.path = path;
    y4m.width = width;
    y4m.height = height;
    y4m.file = platformOpenFile(path, "wb");
    if (y4m.file == nullptr) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    y4m.planes.resize(static_cast<size_t>(width) * height * 3 / 2);
    return true;
}

bool writeY4mFrame(Y4mFile& y4m, const VideoPicture& picture, uint32_t duration,
                   std::string& error) {
    if (!y4m.headerWritten && !writeY4mHeader(y4m, duration, error)) return false;
    size_t luma = static_cast<size_t>(y4m.width) * y4m.height;
    uint8_t* y = y4m.planes.data();
    uint8_t* u = y + luma;
    uint8_t* v = u + luma / 4;
    fitPixelMap(y4m.map, picture.width, picture.height, y4m.width, y4m.height);
    stretchToYuv420(y4m.map, picture, Yuv420Planes{y, u, v, y4m.width, y4m.width / 2, y4m.width / 2});
    if (std::fputs("FRAME\n", y4m.file) < 0 ||
        std::fwrite(y4m.planes.data(), 1, y4m.planes.size(), y4m.file) != y4m.planes.size()) {
        error = "cannot write '" + y4m.path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool closeY4m(Y4mFile& y4m, std::string& error) {
    if (y4m.file == nullptr) return true;
    bool ok = std::fclose(y4m.file) == 0;
    y4m.file = nullptr;
    if (!ok) error = "cannot finish '" + y4m.path + "': " + std::strerror(errno);
    return ok;
}
