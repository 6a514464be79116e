// hoofstorm-build-images OUT [--png DIR]: draws the 21 pictures and writes them as the
// archive OUT (images.dat). With --png every picture is also written as a PNG, seen through
// the colours the game shows it in, together with a few previews for checking the art.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "canvas.h"
#include "gfx/picture_codec.h"
#include "pictures.h"
#include "previews.h"
#include "text_margins.h"

int main(int argc, char** argv) {
    const char* out = nullptr;
    const char* pngDir = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) pngDir = argv[++i];
        else if (out == nullptr) out = argv[i];
        else out = nullptr, i = argc;
    }
    if (out == nullptr) {
        std::fprintf(stderr, "usage: hoofstorm-build-images OUT [--png DIR]\n");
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
    return 0;
}
