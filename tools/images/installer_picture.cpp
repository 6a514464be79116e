/*
 * Paints the installer picture on the shared canvas and builds an uncompressed BMP of it in
 * memory, doubling every canvas pixel both ways. The painting has to come first, because the pixel
 * loop reads the canvas and colour table as it left them. The finished bytes go to a temporary
 * file, renamed to the target only once it is completely written.
 */
#include "installer_picture.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "canvas.h"
#include "pictures.h"
#include "platform/machine/platform.h"

namespace {

constexpr int kScale = 2;

void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool writeInstallerPicture(const std::string& file) {
    paintInstallerPicture();
    const int width = kInstallerPictureWidth * kScale, height = kInstallerPictureHeight * kScale;
    // BMP rows are padded to a multiple of four bytes: 10 pixels take 30 bytes, so the row becomes
    // 32.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes * height);
    std::vector<uint8_t> bmp;
    // The file header, then a BITMAPINFOHEADER: 24 bits a pixel, no compression, 96 dpi.
    bmp.push_back('B');
    bmp.push_back('M');
    putLittleEndian(bmp, 14 + 40 + pixelBytes, 4);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 14 + 40, 4);
    putLittleEndian(bmp, 40, 4);
    putLittleEndian(bmp, static_cast<uint32_t>(width), 4);
    putLittleEndian(bmp, static_cast<uint32_t>(height), 4);
    putLittleEndian(bmp, 1, 2);
    putLittleEndian(bmp, 24, 2);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, pixelBytes, 4);
    putLittleEndian(bmp, 3780, 4);
    putLittleEndian(bmp, 3780, 4);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 0, 4);
    // Rows bottom up, each pixel blue, green, red.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            // Integer division repeats the source pixels: output columns 6 and 7 both read canvas
            // column 3, and rows pair up likewise.
            const uint8_t* rgb = &colourTable[canvas[(y / kScale) * kCanvasWidth + x / kScale] * 3];
            bmp.push_back(rgb[2]);
            bmp.push_back(rgb[1]);
            bmp.push_back(rgb[0]);
        }
        for (int pad = width * 3; pad < rowBytes; ++pad) bmp.push_back(0);
    }
    // Whole or not at all, as the other outputs: a build stopped part way leaves no half file.
    const std::string temporary = file + ".part";
    std::FILE* out = platformOpenFile(temporary, "wb");
    bool written = out != nullptr && std::fwrite(bmp.data(), 1, bmp.size(), out) == bmp.size();
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // write.
    if (out != nullptr && std::fclose(out) != 0) written = false;
    if (written && platformRenameFile(temporary, file)) return true;
    platformRemoveFile(temporary);
    std::fprintf(stderr, "%s: cannot write\n", file.c_str());
    return false;
}
