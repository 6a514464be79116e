#include "support/png_reading.h"

#include <png.h>

#include <cstdio>

PngImage readPng(const std::string& path) {
    PngImage image;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return image;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        image.width = static_cast<int>(png_get_image_width(png, info));
        image.height = static_cast<int>(png_get_image_height(png, info));
        const int type = png_get_color_type(png, info);
        if (png_get_bit_depth(png, info) == 8 &&
            (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA)) {
            image.channels = type == PNG_COLOR_TYPE_RGB ? 3 : 4;
            image.pixels.resize(static_cast<size_t>(image.width) * image.height * image.channels);
            for (int y = 0; y < image.height; ++y)
                png_read_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width * image.channels,
                             nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return image;
}
