// hoofstorm-build-images OUT [--png DIR] [--icons DIR [--ico FILE]] [--window-icon FILE]
// [--installer-picture FILE]: draws the 21 pictures and writes them as the archive OUT
// (images.dat). With --png every picture is also written as a PNG, seen through the colours the
// game shows it in, together with a few previews for checking the art; --icons writes the
// game's icon at every size it ships at (and --ico all of them as one Windows icon file),
// --window-icon the window's icon as bytes for the SDL backend to compile in, and
// --installer-picture the Windows installer's picture as a BMP file.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"
#include "gfx/picture_codec.h"
#include "ico_file.h"
#include "icon.h"
#include "installer_picture.h"
#include "pictures.h"
#include "platform/host/options.h"
#include "previews.h"
#include "text_margins.h"

namespace {

constexpr const char* kProgram = "hoofstorm-build-images";
constexpr const char* kUsage =
    "usage: hoofstorm-build-images OUT [--png DIR] [--icons DIR [--ico FILE]]\n"
    "                              [--window-icon FILE] [--installer-picture FILE]\n";

struct Outputs {
    std::string pngDir;
    std::string iconDir;
    std::string windowIcon;
    std::string icoFile;
    std::string installerPicture;
};

const Option<Outputs> kOptions[] = {
    {"--png", "DIR", "every picture as a PNG too, with previews for checking the art",
     textInto(&Outputs::pngDir)},
    {"--icons", "DIR", "the game's icon at every size it ships at, the browser page's too",
     textInto(&Outputs::iconDir)},
    {"--ico", "FILE", "with --icons: every size as one Windows icon file",
     textInto(&Outputs::icoFile)},
    {"--window-icon", "FILE", "the window's icon as bytes for the SDL backend",
     textInto(&Outputs::windowIcon)},
    {"--installer-picture", "FILE", "the Windows installer's picture, as a BMP file",
     textInto(&Outputs::installerPicture)},
};

const ProgramHelp kProgramHelp = {
    kUsage, "Draws the game's pictures and writes them as the archive OUT (images.dat).", ""};

}  // namespace

int main(int argc, char** argv) {
    Outputs outputs;
    std::vector<std::string> operands;
    std::string error;
    OptionsRead read = readOptions(argc, argv, kOptions, outputs, &operands, error);
    if (answeredHelpOrVersion(read, kProgram, optionsHelp(kProgramHelp, kOptions))) return 0;
    if (read == OptionsRead::run && operands.size() != 1) error = "needs one OUT file";
    if (read == OptionsRead::run && !outputs.icoFile.empty() && outputs.iconDir.empty())
        error = "--ico needs --icons";
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", kProgram, error.c_str(), kUsage);
        return 2;
    }
    const char* out = operands[0].c_str();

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

    if (!writeArchive(out, entries.get(), kPictureCount, &error)) {
        std::fprintf(stderr, "%s: %s\n", out, error.c_str());
        return 1;
    }
    if (!outputs.pngDir.empty() && !writePreviews(outputs.pngDir.c_str(), entries.get())) return 1;
    if (!outputs.iconDir.empty() &&
        !(writeIconFiles(outputs.iconDir) && writeWebIconFiles(outputs.iconDir)))
        return 1;
    if (!outputs.icoFile.empty() && !writeIcoFile(outputs.iconDir, outputs.icoFile)) return 1;
    if (!outputs.windowIcon.empty() && !writeWindowIconInclude(outputs.windowIcon)) return 1;
    // Last: it paints over the canvas the archive's pictures were read from.
    if (!outputs.installerPicture.empty() && !writeInstallerPicture(outputs.installerPicture))
        return 1;
    return 0;
}
