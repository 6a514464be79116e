#include "support/machine.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/game_state.h"
#include "input/input.h"
#include "platform/headless/headless.h"

void resetMachine(uint64_t timeLimitSeconds) {
    headlessReset();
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
}

std::string enterScratchDirectory() {
    static std::filesystem::path current;
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    if (!current.empty()) std::filesystem::remove_all(current);
    std::string pattern = (std::filesystem::temp_directory_path() / "hoofstorm-test-XXXXXX");
    char* made = mkdtemp(pattern.data());
    if (made == nullptr) std::abort();
    current = made;
    std::filesystem::current_path(current);
    return current.string();
}

void installImages() {
    std::filesystem::copy_file(HOOFSTORM_IMAGES_DAT, "images.dat",
                               std::filesystem::copy_options::overwrite_existing);
}
