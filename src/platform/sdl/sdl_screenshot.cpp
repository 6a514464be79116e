// F12: the game's picture as PNG files in the screenshots folder beside the saves, named by
// date and time: the picture itself (320 x 200 through the current colours, or the text screen)
// and a 4:3 copy at twice the size, 640 x 480, scaled as the window scales it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/host/host_paths.h"
#include "platform/host/local_time.h"
#include "platform/host/png_file.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/machine/screen_image.h"
#include "platform/replay/replay_watch.h"
#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr uint64_t kNoticeNanos = 1500000000;
std::string screenshotsFolder;
bool screenshotDue = false;
constexpr int kCopyWidth = 640;
constexpr int kCopyHeight = 480;

// "hoofstorm-2025-03-01-142500", with -2, -3 ... when that name is taken already.
std::string freeName(const std::string& folder) {
    std::tm local = hostLocalTimeNow();
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "hoofstorm-%Y-%m-%d-%H%M%S", &local);
    std::string base = utf8FromPath(pathFromUtf8(folder) / stamp);
    std::string name = base;
    auto taken = [](const std::string& picture) {
        return hostExists(picture) || hostExists(picture + ".part");
    };
    for (int n = 2; taken(name + ".png") || taken(name + "-4x3.png"); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

void sdlSaveScreenshot() {
    // A watcher playing on to a tick (a pause takes effect at its tick's end): the picture of
    // that tick, once it is there.
    if (watchRunningAhead()) {
        screenshotDue = true;
        return;
    }
    screenshotDue = false;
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

    std::string folder = screenshotsFolder.empty() ? platformSavePath("screenshots") : screenshotsFolder;
    std::string why;
    bool saved = hostMakeFolders(folder, false, why);
    std::string name = saved ? freeName(folder) : "";
    std::string picture = name + ".png", fourByThree = name + "-4x3.png";
    std::string failed = picture;
    saved = saved && writePng(picture.c_str(), pixels, width, height, dac, &why) &&
            ((failed = fourByThree),
             writeColourPng(fourByThree.c_str(), copyRgb.data(), kCopyWidth, kCopyHeight, false,
                            &why));
    if (saved) {
        // Of a replay watched: which tick it is, for the runner's --from and `at TICK shot`.
        std::string tick =
            watchOn() ? " (tick " + std::to_string(watchView().tick) + " of the replay)" : "";
        platformWarning("hoofstorm: screenshot saved as " + picture + " and " + fourByThree + tick);
        sdlShowNotice("Saved", sdlWallNanos() + kNoticeNanos);
    } else {
        // Something that is no file where a picture goes (made there since its name was
        // found free) is named; anything else is the system's reason.
        std::string where = why.rfind("is ", 0) == 0 ? folder + ": " + failed + " " : folder + ": ";
        platformTellPlayer("Screenshot not saved",
                           "hoofstorm: cannot save a screenshot in " + where + why);
        if (!name.empty()) platformRemoveFile(picture);
    }
}

void sdlTakeDueScreenshot() {
    if (screenshotDue && !watchRunningAhead()) sdlSaveScreenshot();
}

void sdlKeepScreenshotsIn(const std::string& folder) { screenshotsFolder = folder; }
