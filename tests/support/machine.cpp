#include "support/machine.h"

#include <cstdlib>
#include <filesystem>

#include "common/game_state.h"
#include "input/input.h"
#include "platform/headless/headless.h"
#include "platform/host/host_paths.h"
#include "platform/host/player_notices.h"
#include "platform/machine/platform.h"
#include "shell/progression.h"

std::string consoleText() {
    return std::string(platformConsoleCells(), kConsoleRows * kConsoleColumns);
}

void resetMachine(uint64_t timeLimitSeconds) {
    headlessReset();
    hostForgetPlayerNotices();
    headlessSetExitHandler([](int status) { throw ProgramExit{status}; });
    headlessSetTimeLimit(timeLimitSeconds * 1000000000ull);
    gameSpeed = 0;
    score = 0;
    level = 0;
    zoviLeft = 0;
    hits = 0;
    mouseX = mouseY = mouseButtons = 0;
    clickArmed = 1;
    scanCodeDue = false;
    forgetRunSoFar();
}

namespace {

// The scratch directory in use. Each test runs in a process of its own, so the directory also
// goes when the process ends (at its normal end and through std::exit, which the program's end
// takes when a test lets it).
struct ScratchDirectory {
    std::filesystem::path path;
    void remove() {
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(path, ignored);
        path.clear();
    }
    ~ScratchDirectory() { remove(); }
};
ScratchDirectory scratch;

}  // namespace

std::string enterScratchDirectory() {
    scratch.remove();
    std::string why;
    std::string made = platformMakeTemporaryFolder("hoofstorm-test-", why);
    if (made.empty()) std::abort();
    scratch.path = pathFromUtf8(made);
    std::filesystem::current_path(scratch.path);
    return made;
}

void installImages() {
    std::filesystem::copy_file(HOOFSTORM_IMAGES_DAT, "images.dat",
                               std::filesystem::copy_options::overwrite_existing);
}
