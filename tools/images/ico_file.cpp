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

// A size below 256 as Windows has always read icons: a 32-bit bottom-up bitmap with its alpha
// (blue, green, red, alpha) and, after it, the one-bit mask of the clear pixels. Every reader of
// .ico files takes these; a PNG in the file for a small size is not read everywhere (wine's
// small title-bar icon from one came out in the wrong colours).
std::vector<uint8_t> bitmapEntry(int size) {
    const std::vector<uint8_t> rgba = paintIcon(size);
    std::vector<uint8_t> entry;
    little32(entry, 40);                               // the header's size
    little32(entry, static_cast<uint32_t>(size));      // width
    little32(entry, static_cast<uint32_t>(2 * size));  // height: the colours, then the mask
    little16(entry, 1);                                // planes
    little16(entry, 32);                               // bits a pixel
    for (int i = 0; i < 6; ++i) little32(entry, 0);    // no compression, sizes and colours unset
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const uint8_t* pixel = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            entry.push_back(pixel[2]);
            entry.push_back(pixel[1]);
            entry.push_back(pixel[0]);
            entry.push_back(pixel[3]);
        }
    const int maskRow = (size + 31) / 32 * 4;
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(maskRow), 0);
        for (int x = 0; x < size; ++x)
            if (rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] == 0)
                row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        entry.insert(entry.end(), row.begin(), row.end());
    }
    return entry;
}

}  // namespace

bool writeIcoFile(const std::string& iconFolder, const std::string& icoFile) {
    constexpr int kCount = static_cast<int>(std::size(kIconSizes));
    std::vector<std::vector<uint8_t>> images(kCount);
    for (int i = 0; i < kCount; ++i) {
        if (kIconSizes[i] < 256) {
            images[i] = bitmapEntry(kIconSizes[i]);
            continue;
        }
        const std::string path = iconFolder + "/hoofstorm-" + std::to_string(kIconSizes[i]) + ".png";
        if (!readWhole(path, images[i])) {
            std::fprintf(stderr, "%s: cannot read\n", path.c_str());
            return false;
        }
    }
    // The header, one 16-byte entry a size (0 stands for 256), then the images.
    std::vector<uint8_t> ico;
    little16(ico, 0);
    little16(ico, 1);
    little16(ico, kCount);
    uint32_t offset = 6 + 16 * kCount;
    for (int i = 0; i < kCount; ++i) {
        const int size = kIconSizes[i];
        ico.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));
        ico.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));
        ico.push_back(0);  // no palette
        ico.push_back(0);
        little16(ico, 1);   // colour planes
        little16(ico, 32);  // bits a pixel
        little32(ico, static_cast<uint32_t>(images[i].size()));
        little32(ico, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::vector<uint8_t>& image : images) ico.insert(ico.end(), image.begin(), image.end());

    const std::string temporary = icoFile + ".part";
    std::FILE* file = platformOpenFile(temporary, "wb");
    bool written = file != nullptr && std::fwrite(ico.data(), 1, ico.size(), file) == ico.size();
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (written && platformRenameFile(temporary, icoFile)) return true;
    platformRemoveFile(temporary);
    std::fprintf(stderr, "%s: cannot write\n", icoFile.c_str());
    return false;
}
