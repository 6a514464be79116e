/*
 * Packs the PNG of each icon size into one .ico file. All images are read first, then the header,
 * directory and image data are built in one buffer, so a missing size stops the work before any
 * output is opened. The buffer goes to a temporary name and is renamed only once it is completely
 * written.
 */
#include "ico_file.h"

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "icon.h"
#include "platform/machine/platform.h"

namespace {

bool readWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    std::FILE* file = platformOpenFile(path, "rb");
    if (file == nullptr) return false;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
    bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

// Low byte first, as the format wants; the casts drop anything above 16 bits.
void little16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void little32(std::vector<uint8_t>& out, uint32_t value) {
    little16(out, value & 0xFFFF);
    little16(out, value >> 16);
}

}  // namespace

bool writeIcoFile(const std::string& iconFolder, const std::string& icoFile) {
    constexpr int kCount = static_cast<int>(std::size(kIconSizes));
    std::vector<std::vector<uint8_t>> pngs(kCount);
    for (int i = 0; i < kCount; ++i) {
        const std::string path = iconFolder + "/hoofstorm-" + std::to_string(kIconSizes[i]) + ".png";
        if (!readWhole(path, pngs[i])) {
            std::fprintf(stderr, "%s: cannot read\n", path.c_str());
            return false;
        }
    }
    // The header, one 16-byte entry a size (0 stands for 256), then the images.
    std::vector<uint8_t> ico;
    little16(ico, 0);
    little16(ico, 1);
    little16(ico, kCount);
    // The first image follows the 6-byte header and the directory: with six sizes, at 6 + 96 =
    // 102.
    uint32_t offset = 6 + 16 * kCount;
    for (int i = 0; i < kCount; ++i) {
        const int size = kIconSizes[i];
        ico.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));
        ico.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));
        ico.push_back(0);  // no palette
        ico.push_back(0);
        little16(ico, 1);   // colour planes
        little16(ico, 32);  // bits a pixel
        little32(ico, static_cast<uint32_t>(pngs[i].size()));
        little32(ico, offset);
        // Each image starts where the one before ends, so the images must be appended in directory
        // order.
        offset += static_cast<uint32_t>(pngs[i].size());
    }
    for (const std::vector<uint8_t>& png : pngs) ico.insert(ico.end(), png.begin(), png.end());

    const std::string temporary = icoFile + ".part";
    std::FILE* file = platformOpenFile(temporary, "wb");
    bool written = file != nullptr && std::fwrite(ico.data(), 1, ico.size(), file) == ico.size();
    // Closing flushes buffered bytes and can fail after a full fwrite, so its result counts too.
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (written && platformRenameFile(temporary, icoFile)) return true;
    platformRemoveFile(temporary);
    std::fprintf(stderr, "%s: cannot write\n", icoFile.c_str());
    return false;
}
