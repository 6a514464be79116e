// F12: the game's picture as PNG files in the screenshots folder beside the saves, named by
// date and time: the picture itself (320 x 200 through the current colours, or the text screen)
// and a 4:3 copy at twice the size, 640 x 480, scaled as the window scales it.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/host/png_file.h"
#include "platform/machine/screen_image.h"
#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr uint64_t kNoticeNanos = 1500000000;
constexpr int kCopyWidth = 640;
constexpr int kCopyHeight = 480;

bool exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// Makes the folder and any missing folders above it.
bool makeFolder(const std::string& folder) {
    for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

// "hoofstorm-2025-03-01-142500", with -2, -3 ... when that name is taken already.
std::string freeName(const std::string& folder) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "hoofstorm-%Y-%m-%d-%H%M%S", &local);
    std::string base = folder + "/" + stamp;
    std::string name = base;
    for (int n = 2; exists(name + ".png") || exists(name + "-4x3.png"); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

void sdlSaveScreenshot() {
    bool text = platformVideoMode() == kVideoModeText;
    int width = text ? kTextScreenWidth : kScreenWidth;
    int height = text ? kTextScreenHeight : kScreenHeight;
    std::vector<uint8_t> textPicture;
    const uint8_t* pixels = platformVideoRam;
    uint8_t dac[768] = {};
    if (text) {
        textPicture.resize(static_cast<size_t>(width) * height);
        drawTextScreenIndices(textPicture.data(), false);
        pixels = textPicture.data();
        std::memcpy(dac, kTextScreenColours, sizeof kTextScreenColours);
    } else {
        std::memcpy(dac, platformDacTable(), sizeof dac);
    }
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | static_cast<uint32_t>(dacTo8Bit(dac[i * 3]) << 16) |
                     static_cast<uint32_t>(dacTo8Bit(dac[i * 3 + 1]) << 8) |
                     dacTo8Bit(dac[i * 3 + 2]);
    PictureScaler scaler;
    prepareScaler(scaler, width, height, PixelRect{0, 0, kCopyWidth, kCopyHeight}, true);
    std::vector<uint32_t> copy(static_cast<size_t>(kCopyWidth) * kCopyHeight);
    scaleInto(scaler, pixels, colours, copy.data(), kCopyWidth, scaler.target);
    std::vector<uint8_t> copyRgb(copy.size() * 3);
    for (size_t i = 0; i < copy.size(); ++i) {
        copyRgb[i * 3] = static_cast<uint8_t>(copy[i] >> 16);
        copyRgb[i * 3 + 1] = static_cast<uint8_t>(copy[i] >> 8);
        copyRgb[i * 3 + 2] = static_cast<uint8_t>(copy[i]);
    }

    std::string folder = platformSavePath("screenshots");
    std::string name = makeFolder(folder) ? freeName(folder) : folder + "/hoofstorm";
    std::string picture = name + ".png", fourByThree = name + "-4x3.png";
    bool saved = writePng(picture.c_str(), pixels, width, height, dac) &&
                 writeColourPng(fourByThree.c_str(), copyRgb.data(), kCopyWidth, kCopyHeight, false);
    if (saved) {
        platformWarning("hoofstorm: screenshot saved as " + picture + " and " + fourByThree);
    } else {
        platformWarning("hoofstorm: cannot save a screenshot in " + folder + ": " +
                        std::strerror(errno));
        std::remove(picture.c_str());
    }
    sdlShowNotice(saved ? "Saved" : "Not saved", sdlWallNanos() + kNoticeNanos);
}
