#include "platform/host/png_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/regular_file.h"
#include "platform/machine/platform.h"

namespace {

// Writes `height` rows of 8-bit samples, each filled in by `fillRow`; `colourType` is libpng's
// RGB or RGBA. Written beside the target and renamed over it, so a failed write leaves nothing
// behind.
bool writeRows(const char* path, int width, int height, int colourType, int channels,
               const std::function<void(int y, uint8_t* row)>& fillRow, std::string* problem) {
    std::string why = hostNotAFile(path);
    auto fail = [&](const std::string& reason) {
        if (problem != nullptr) *problem = reason;
        return false;
    };
    if (!why.empty()) return fail(why);
    std::string temporary = std::string(path) + ".part";
    // volatile: it is read again after libpng may have jumped back to the setjmp below.
    FILE* volatile file = platformOpenForWriting(temporary, why);
    if (file == nullptr) return fail(why);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    volatile bool written = false;
    std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            fillRow(y, row.data());
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    int error = errno;
    if (std::fclose(file) != 0) {
        error = errno;
        written = false;
    }
    if (written && platformRenameFile(temporary, path)) return true;
    if (written) error = errno;
    platformRemoveFile(temporary);
    return fail(std::strerror(error));
}

}  // namespace

bool writePng(const char* path, const uint8_t* indices, int width, int height,
              const uint8_t* dacColours, std::string* problem) {
    return writeRows(path, width, height, PNG_COLOR_TYPE_RGB, 3, [&](int y, uint8_t* row) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* colour = dacColours + indices[y * width + x] * 3;
            for (int c = 0; c < 3; ++c) row[x * 3 + c] = dacTo8Bit(colour[c] & 63);
        }
    }, problem);
}

bool writeColourPng(const char* path, const uint8_t* pixels, int width, int height,
                    bool withAlpha, std::string* problem) {
    const int channels = withAlpha ? 4 : 3;
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    return writeRows(path, width, height, withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                     channels, [&](int y, uint8_t* row) {
                         const uint8_t* from = pixels + static_cast<size_t>(y) * rowBytes;
                         std::copy(from, from + rowBytes, row);
                     }, problem);
}
