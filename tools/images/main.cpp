// hoofstorm-build-images OUT [--png DIR] [--icons DIR] [--window-icon FILE]: draws the 21
// pictures and writes them as the archive OUT (images.dat). With --png every picture is also
// written as a PNG, seen through the colours the game shows it in, together with a few
// previews for checking the art; --icons writes the game's icon at every size it ships at, and
// --window-icon the window's icon as bytes for the SDL backend to compile in.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "canvas.h"
#include "gfx/picture_codec.h"
#include "icon.h"
#include "pictures.h"
#include "previews.h"
#include "text_margins.h"

int main(int argc, char** argv) {
    const char* out = nullptr;
    const char* pngDir = nullptr;
    const char* iconDir = nullptr;
    const char* windowIcon = nullptr;
    bool usable = true;
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (std::strcmp(argv[i], "--png") == 0 && valued) pngDir = argv[++i];
        else if (std::strcmp(argv[i], "--icons") == 0 && valued) iconDir = argv[++i];
        else if (std::strcmp(argv[i], "--window-icon") == 0 && valued) windowIcon = argv[++i];
        else if (out == nullptr && argv[i][0] != '-') out = argv[i];
        else usable = false;
    }
    if (out == nullptr || !usable) {
        std::fprintf(stderr, "usage: hoofstorm-build-images OUT [--png DIR] [--icons DIR] "
                             "[--window-icon FILE]\n");
        return 2;
    }

    auto entries = std::make_unique<ArchiveEntry[]>(kPictureCount);
    bool marginsHold = true;
    for (const PictureRecipe& recipe : kPictureRecipes) {
        startTextMargins();
        recipe.paint();
        marginsHold = textMarginsHold(kPictureRoles[recipe.number].name) && marginsHold;
        ArchiveEntry& entry = entries[recipe.number];
        std::memcpy(entry.colours, colourTable, sizeof entry.colours);
        makePictureHeader(entry.header);
        std::memcpy(entry.pixels, canvas, sizeof canvas);
        entry.pixels[kEntryPixelCount - 1] = kPcxColourMarker;
    }
    if (!marginsHold) return 1;

    std::string error;
    if (!writeArchive(out, entries.get(), kPictureCount, &error)) {
        std::fprintf(stderr, "%s: %s\n", out, error.c_str());
        return 1;
    }
    if (pngDir != nullptr && !writePreviews(pngDir, entries.get())) return 1;
    if (iconDir != nullptr && !writeIconFiles(iconDir)) return 1;
    if (windowIcon != nullptr && !writeWindowIconInclude(windowIcon)) return 1;
    return 0;
}
