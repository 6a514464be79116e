#include "platform/sdl/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/host/shown_text.h"
#include "platform/host/stick_speed.h"

namespace {

constexpr int kLargestWindowSide = 16384;
constexpr int kFarthestPosition = 32767;

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::optional<bool> yesOrNo(const std::string& value) {
    if (value == "yes") return true;
    if (value == "no") return false;
    return std::nullopt;
}

// A whole decimal number in [low, high] and nothing else.
std::optional<int> number(const std::string& text, long low, long high) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return std::nullopt;
    if (text[0] == '+' || text[0] == ' ') return std::nullopt;
    return static_cast<int>(value);
}

// "A<separator>B", each a number in its range.
bool pair(const std::string& value, char separator, long low1, long high1, long low2, long high2,
          std::optional<int>& first, std::optional<int>& second) {
    size_t at = value.find(separator);
    if (at == std::string::npos) return false;
    std::optional<int> a = number(trimmed(value.substr(0, at)), low1, high1);
    std::optional<int> b = number(trimmed(value.substr(at + 1)), low2, high2);
    if (!a || !b) return false;
    first = a;
    second = b;
    return true;
}

// Takes one `name = value` into `settings`; returns what is wrong with it, or "".
std::string take(const std::string& name, const std::string& value, WindowSettings& settings) {
    if (name == "fullscreen" || name == "integer") {
        std::optional<bool> flag = yesOrNo(value);
        if (!flag) return name + " is yes or no, not '" + textAsShown(value) + "'";
        (name == "fullscreen" ? settings.fullscreen : settings.integerScale) = flag;
        return "";
    }
    if (name == "aspect") {
        if (value == "4:3") settings.aspect = Aspect::fourByThree;
        else if (value == "square") settings.aspect = Aspect::square;
        else return "aspect is 4:3 or square, not '" + textAsShown(value) + "'";
        return "";
    }
    if (name == "size") {
        if (!pair(value, 'x', 320, kLargestWindowSide, 240, kLargestWindowSide, settings.width,
                  settings.height))
            return "size is WIDTHxHEIGHT, at least 320x240, not '" + textAsShown(value) + "'";
        return "";
    }
    if (name == "position") {
        if (!pair(value, ',', -kFarthestPosition, kFarthestPosition, -kFarthestPosition,
                  kFarthestPosition, settings.x, settings.y))
            return "position is X,Y, not '" + textAsShown(value) + "'";
        return "";
    }
    if (name == "stick_speed") {
        settings.stickSpeed = parseStickSpeed(value);
        if (!settings.stickSpeed)
            return std::string("stick_speed is ") + kStickSpeedRange + ", not '" +
                   textAsShown(value) + "'";
        return "";
    }
    return "unknown setting '" + textAsShown(name) + "'";
}

}  // namespace

WindowSettings parseWindowSettings(const std::string& text, std::vector<SettingsProblem>& problems) {
    WindowSettings settings;
    size_t start = 0;
    for (int lineNumber = 1; start < text.size(); ++lineNumber) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        // A NUL has no place in a text file; the line is not cut short at it but refused.
        if (line.find('\0') != std::string::npos) {
            problems.push_back({lineNumber, "a NUL byte inside the line"});
            continue;
        }
        if (line.empty() || line[0] == '#' || line[0] == ';' || line == "[window]") continue;
        if (line[0] == '[') {
            problems.push_back({lineNumber, "unknown heading " + textAsShown(line)});
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            problems.push_back({lineNumber, "not a 'name = value' line"});
            continue;
        }
        std::string what = take(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)),
                                settings);
        if (!what.empty()) problems.push_back({lineNumber, what});
    }
    return settings;
}

std::string formatWindowSettings(const WindowSettings& settings) {
    std::string text = "# Hoofstorm's window, as it was left; written by the game.\n[window]\n";
    if (settings.fullscreen) text += std::string("fullscreen = ") + (*settings.fullscreen ? "yes" : "no") + "\n";
    if (settings.width && settings.height)
        text += "size = " + std::to_string(*settings.width) + "x" + std::to_string(*settings.height) + "\n";
    if (settings.x && settings.y)
        text += "position = " + std::to_string(*settings.x) + "," + std::to_string(*settings.y) + "\n";
    if (settings.integerScale)
        text += std::string("integer = ") + (*settings.integerScale ? "yes" : "no") + "\n";
    if (settings.aspect)
        text += std::string("aspect = ") + (*settings.aspect == Aspect::square ? "square" : "4:3") + "\n";
    if (settings.stickSpeed) {
        char speed[32];
        std::snprintf(speed, sizeof speed, "%g", *settings.stickSpeed);
        text += std::string("stick_speed = ") + speed + "\n";
    }
    return text;
}

std::vector<std::string> settingsProblemLines(const std::string& path,
                                              const std::vector<SettingsProblem>& problems) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i)
        lines.push_back("hoofstorm: " + textAsShown(path) + ":" + std::to_string(problems[i].line) +
                        ": " + problems[i].what + "; line skipped");
    if (problems.size() > kProblemsShown) {
        size_t more = problems.size() - kProblemsShown;
        lines.push_back("hoofstorm: " + textAsShown(path) + ": " + std::to_string(more) + " more bad " +
                        (more == 1 ? "line" : "lines") + " skipped");
    }
    return lines;
}

std::string settingsTooLargeLine(const std::string& path) {
    return "hoofstorm: " + textAsShown(path) + " is larger than " +
           std::to_string(kLargestSettingsFile / 1024) +
           " KB, too large to be the game's settings; not read (the window opens as on a first "
           "start)";
}
