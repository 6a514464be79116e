// Where the settings file lives and when it is read and written: $XDG_CONFIG_HOME/hoofstorm/
// hoofstorm.ini ($HOME/.config when XDG_CONFIG_HOME is unset or not an absolute path, as the
// XDG rules say), read once at start, written whole to a temporary file that then replaces it
// when what it remembers has changed and settled for a moment (a dragged window moves many
// times a second), and at the end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/settings_file.h"

namespace {

constexpr uint64_t kSettleNanos = 500000000;
constexpr size_t kLargestFile = 64 * 1024;

WindowSettings remembered;
WindowSettings written;
bool writeDue = false;
uint64_t writeAtWall = UINT64_MAX;
bool writeFailureReported = false;

// The folder, or "" when neither variable gives an absolute path.
std::string settingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/hoofstorm";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/hoofstorm";
    return "";
}

std::string settingsPath() {
    std::string folder = settingsFolder();
    return folder.empty() ? "" : folder + "/hoofstorm.ini";
}

bool makeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

bool writeWhole(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The new file goes beside the old one and replaces it in one step, so a crash or a full disk
// leaves either the old settings or the new ones, never half of either.
bool writeSettings(const WindowSettings& settings, std::string& why) {
    std::string path = settingsPath();
    if (path.empty()) return true;  // nowhere to keep them: nothing to do
    if (!makeFolders(settingsFolder())) {
        why = std::strerror(errno);
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = writeWhole(fd, formatWindowSettings(settings)) && fsync(fd) == 0;
    if (!ok) why = std::strerror(errno);
    if (close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok && std::rename(name.data(), path.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) unlink(name.data());
    return ok;
}

}  // namespace

WindowSettings sdlLoadSettings() {
    remembered = written = WindowSettings{};
    std::string path = settingsPath();
    if (path.empty()) return remembered;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return remembered;  // never written yet
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < kLargestFile)
        text.append(buffer, got);
    std::fclose(file);
    if (text.size() > kLargestFile) text.resize(kLargestFile);
    std::vector<SettingsProblem> problems;
    remembered = written = parseWindowSettings(text, problems);
    for (const SettingsProblem& problem : problems)
        platformWarning("hoofstorm: " + path + ":" + std::to_string(problem.line) + ": " +
                        problem.what + "; line skipped");
    return remembered;
}

void sdlRememberSettings(const WindowSettings& settings) {
    remembered = settings;
    writeDue = !(remembered == written);
    writeAtWall = writeDue ? sdlWallNanos() + kSettleNanos : UINT64_MAX;
}

const WindowSettings& sdlRememberedSettings() { return remembered; }

uint64_t sdlSettingsDueWall() { return writeDue ? writeAtWall : UINT64_MAX; }

void sdlWriteSettingsIfDue(bool evenIfNotDue) {
    if (!writeDue || (!evenIfNotDue && sdlWallNanos() < writeAtWall)) return;
    writeDue = false;
    writeAtWall = UINT64_MAX;
    std::string why;
    if (writeSettings(remembered, why)) {
        written = remembered;
    } else if (!writeFailureReported) {
        platformWarning("hoofstorm: cannot write " + settingsPath() + ": " + why);
        writeFailureReported = true;
    }
}
