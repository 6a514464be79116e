// Where the settings file lives and when it is read and written: $XDG_CONFIG_HOME/hoofstorm/
// hoofstorm.ini ($HOME/.config when XDG_CONFIG_HOME is unset or not an absolute path, as the
// XDG rules say; %APPDATA%\Hoofstorm on Windows, beside the program for a portable copy), read
// once at start, written whole to a temporary file that then replaces it when what it
// remembers has changed and settled for a moment (a dragged window moves many times a
// second), and at the end.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/file_folders.h"
#include "platform/host/host_paths.h"
#include "platform/host/replace_file.h"
#include "platform/machine/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/settings_file.h"

namespace {

constexpr uint64_t kSettleNanos = 500000000;
constexpr const char* kNotRead = "Window settings not read";

WindowSettings remembered;
WindowSettings written;
bool writeDue = false;
uint64_t writeAtWall = UINT64_MAX;
bool writeFailureReported = false;

// The folder, or "" when the host names none.
std::string settingsFolder() {
#ifdef _WIN32
    if (!chosenFileFolders().settings.empty()) return chosenFileFolders().settings;
    std::string appData = hostEnvironment("APPDATA");
    if (!appData.empty()) return utf8FromPath(pathFromUtf8(appData) / "Hoofstorm");
    return "";
#else
    std::string config = hostEnvironment("XDG_CONFIG_HOME");
    if (!config.empty() && config[0] == '/') return config + "/hoofstorm";
    std::string home = hostEnvironment("HOME");
    if (!home.empty() && home[0] == '/') return home + "/.config/hoofstorm";
    return "";
#endif
}

std::string settingsPath() {
    std::string folder = settingsFolder();
    return folder.empty() ? "" : utf8FromPath(pathFromUtf8(folder) / "hoofstorm.ini");
}

// The new file goes beside the old one and replaces it in one step, so a crash or a full disk
// leaves either the old settings or the new ones, never half of either.
bool writeSettings(const WindowSettings& settings, std::string& why) {
    std::string path = settingsPath();
    if (path.empty()) return true;  // nowhere to keep them: nothing to do
    if (!hostMakeFolders(settingsFolder(), true, why)) return false;
    std::string text = formatWindowSettings(settings);
    return hostReplaceFile(path, text.data(), text.size(), why);
}

}  // namespace

WindowSettings sdlLoadSettings() {
    remembered = written = WindowSettings{};
    std::string path = settingsPath();
    if (path.empty()) return remembered;
    bool missing = false;
    std::string problem;
    std::FILE* file = platformOpenForReading(path, missing, problem);
    if (file == nullptr) {
        // Missing: never written yet. Anything else the player hears of, once.
        if (!missing)
            platformTellPlayer(kNotRead, "hoofstorm: " + path +
                                             (problem.rfind("is ", 0) == 0 ? " " : ": ") +
                                             problem + "; the window's settings were not read");
        return remembered;
    }
    std::string text;
    char buffer[4096];
    size_t got;
    while (text.size() <= kLargestSettingsFile &&
           (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    if (text.size() > kLargestSettingsFile) {
        platformTellPlayer(kNotRead, settingsTooLargeLine(path));
        return remembered;
    }
    std::vector<SettingsProblem> problems;
    remembered = written = parseWindowSettings(text, problems);
    // Each line said on standard error; the player shown once that some were passed over.
    std::vector<std::string> lines = settingsProblemLines(path, problems);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == 0) platformTellPlayer("Some window settings not read", lines[i]);
        else platformWarning(lines[i]);
    }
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
        platformTellPlayer("Window settings not saved",
                           "hoofstorm: cannot write " + settingsPath() + ": " + why);
        writeFailureReported = true;
    }
}
