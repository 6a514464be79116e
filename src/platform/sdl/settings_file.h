// The window's settings file, hoofstorm.ini: what the window remembers between runs (fullscreen,
// its size and place, the scaling choices). A small text file of `name = value` lines under
// a [window] heading; the game's own settings stay in ZOVI.DAT.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/command_line.h"

struct WindowSettings {
    std::optional<bool> fullscreen;
    std::optional<int> width;  // the window's size when it is not fullscreen
    std::optional<int> height;
    std::optional<int> x;  // and its place on the desktop
    std::optional<int> y;
    std::optional<bool> integerScale;
    std::optional<Aspect> aspect;
    std::optional<double> stickSpeed;  // a controller's stick: multiple of the usual speed
    bool operator==(const WindowSettings&) const = default;
};

struct SettingsProblem {
    int line;          // counted from 1
    std::string what;  // one line, no newline
};

// A settings file the game wrote is a few lines long; one larger than this is not read.
constexpr size_t kLargestSettingsFile = 64 * 1024;
// How many bad lines are named one by one; the rest are counted.
constexpr size_t kProblemsShown = 5;

// Reads the file's text. Every line that cannot be used is listed in `problems` and skipped;
// the rest still counts. A line holding a NUL byte is such a line. What a problem quotes from
// the file is shown with its control characters escaped (\x1b).
WindowSettings parseWindowSettings(const std::string& text, std::vector<SettingsProblem>& problems);

// The warnings for the player about the file at `path`: the first kProblemsShown problems, one
// line each, then one line counting the rest.
std::vector<std::string> settingsProblemLines(const std::string& path,
                                              const std::vector<SettingsProblem>& problems);
// The one line for a file over kLargestSettingsFile.
std::string settingsTooLargeLine(const std::string& path);

// The text of a file that reads back as `settings` (unset values left out).
std::string formatWindowSettings(const WindowSettings& settings);
