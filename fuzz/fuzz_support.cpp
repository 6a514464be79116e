/*
 * Each input runs between the FreshMachine constructor, which saves the current folder, enters the
 * scratch folder and resets the globals, and the destructor, which goes back. The saved folder is
 * a single global, so two FreshMachine objects must not overlap. Failures end in abort, which
 * libFuzzer records as a crash.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/game_state.h"
#include "gfx/picture.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "platform/headless/headless.h"
#include "platform/machine/platform.h"

namespace {

// Made in the temporary folder on first use, removed when the process ends.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hoofstorm-fuzz-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("hoofstorm fuzz: no scratch folder");
            std::abort();
        }
        // mkdtemp has replaced the six X's in place, so the pattern now holds the real path.
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

ScratchFolder& scratchFolder() {
    static ScratchFolder scratch;
    return scratch;
}

std::filesystem::path startFolder;

// One hour of virtual time.
constexpr uint64_t kTimeLimitNanos = 3600ull * 1000000000ull;

}  // namespace

FreshMachine::FreshMachine() {
    startFolder = std::filesystem::current_path();
    std::filesystem::current_path(scratchFolder().path);
    headlessReset();
    headlessSetExitHandler([](int status) {
        std::fprintf(stderr, "hoofstorm fuzz: the program ended with status %d\n", status);
        std::abort();
    });
    headlessSetTimeLimit(kTimeLimitNanos);
    platformSetVideoMode(kVideoModeGraphics);
    // Allocated only while the pointer is null, so later inputs reuse the buffers instead of
    // leaking one each.
    if (picture.pixels == nullptr) createPictureBuffer(&picture);
    if (backBuffer == nullptr) createBackBuffer();
    gameSpeed = 0;
    score = 0;
    level = 0;
    zoviLeft = 0;
    hits = 0;
    mouseX = mouseY = mouseButtons = 0;
    clickArmed = 1;
    scanCodeDue = false;
    lastLoadedPicture = -1;
}

FreshMachine::~FreshMachine() { std::filesystem::current_path(startFolder); }

void fuzzWriteFile(const char* name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    // A zero-size input skips fwrite and leaves an empty file; fclose is checked because buffered
    // bytes may fail only when flushed.
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) ||
        std::fclose(file) != 0) {
        std::perror("hoofstorm fuzz: cannot write the input file");
        std::abort();
    }
}

void fuzzFail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "hoofstorm fuzz: %s:%d: %s does not hold\n", file, line, what);
    // Back where the fuzzer was started, so that it keeps the input where it was told to.
    if (!startFolder.empty()) {
        std::error_code ignored;
        std::filesystem::current_path(startFolder, ignored);
    }
    std::abort();
}
