// A stand-alone PCX file as the game loads it (loadPcxFile) and as the picture tool reads it
// (readPcx, strict). A file the tool takes is one the game loads whole, to the same pixels and
// colours, and the tool writes it back the same.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "gfx/picture.h"
#include "gfx/picture_codec.h"
#include "platform/machine/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshMachine machine;
    fuzzWriteFile("in.pcx", data, size);

    uint8_t startingDac[kColourTableBytes];
    std::memcpy(startingDac, platformDacTable(), sizeof startingDac);
    int16_t loaded = loadPcxFile(&picture, "in.pcx", 1);
    FUZZ_CHECK(loaded == 0 || loaded == 1);
    // The DAC gets the colours of a whole file only.
    FUZZ_CHECK(std::memcmp(platformDacTable(), loaded == 1 ? picture.palette : startingDac,
                           kColourTableBytes) == 0);

    static uint8_t pixels[kPcxPixelCount];
    uint8_t colours[kColourTableBytes];
    uint8_t header[kPictureHeaderBytes];
    std::string error;
    if (!readPcx("in.pcx", pixels, colours, header, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(loaded == 1);
    FUZZ_CHECK(std::memcmp(picture.pixels, pixels, kPcxPixelCount) == 0);
    FUZZ_CHECK(std::memcmp(picture.header, header, kPictureHeaderBytes) == 0);
    for (int i = 0; i < kColourTableBytes; ++i) FUZZ_CHECK(picture.palette[i] == colours[i] >> 2);

    FUZZ_CHECK(writePcx("again.pcx", pixels, colours, &error, header));
    static uint8_t pixelsAgain[kPcxPixelCount];
    uint8_t coloursAgain[kColourTableBytes];
    uint8_t headerAgain[kPictureHeaderBytes];
    FUZZ_CHECK(readPcx("again.pcx", pixelsAgain, coloursAgain, headerAgain, &error));
    FUZZ_CHECK(std::memcmp(pixels, pixelsAgain, sizeof pixels) == 0);
    FUZZ_CHECK(std::memcmp(colours, coloursAgain, sizeof colours) == 0);
    FUZZ_CHECK(std::memcmp(header, headerAgain, sizeof header) == 0);
    return 0;
}
