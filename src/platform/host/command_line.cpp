#include "platform/host/command_line.h"

#include <cstring>

#ifndef HOOFSTORM_VERSION
#define HOOFSTORM_VERSION "0.0.0"
#endif

const char* const kGameVersion = HOOFSTORM_VERSION;

const char* const kUsageLine = "usage: hoofstorm [options]\n";

const char* const kHelpText =
    "usage: hoofstorm [options]\n"
    "Hoofstorm: aim the crosshair with the mouse and bring down the running Zovi.\n"
    "\n"
    "  --help              show this text and exit\n"
    "  --version           show the version and exit\n"
    "  --data DIR          look for images.dat in DIR first\n"
    "  --save-dir DIR      keep ZOVI.DAT (settings and high scores) in DIR\n"
    "  --fullscreen        start in fullscreen\n"
    "  --window            start in a window\n"
    "  --integer           scale by whole multiples only\n"
    "  --no-integer        scale smoothly to the window's size\n"
    "  --aspect 4:3|square show the picture at 4:3 (as on a monitor of the time) or with\n"
    "                      square pixels\n"
    "  --no-autopause      keep playing when the window loses focus\n"
    "  --record FILE       record the whole run as a replay\n"
    "  --replay FILE       play a recorded run back\n"
    "  --force             with --replay: play even when images.dat differs from the\n"
    "                      recording's\n"
    "\n"
    "In the window: Alt+Enter or F11 fullscreen, F12 screenshot, Pause to pause, Alt+I whole\n"
    "multiples, Alt+A 4:3 or square pixels. The window remembers its size, place and these\n"
    "choices in $XDG_CONFIG_HOME/hoofstorm/hoofstorm.ini; the options above win over it.\n";

namespace {

enum class Takes { nothing, value };

struct OptionName {
    const char* name;
    Takes takes;
};

constexpr OptionName kOptions[] = {
    {"--help", Takes::nothing},     {"--version", Takes::nothing},
    {"--data", Takes::value},       {"--save-dir", Takes::value},
    {"--fullscreen", Takes::nothing}, {"--window", Takes::nothing},
    {"--integer", Takes::nothing},  {"--no-integer", Takes::nothing},
    {"--aspect", Takes::value},
    {"--no-autopause", Takes::nothing}, {"--record", Takes::value},
    {"--replay", Takes::value},     {"--force", Takes::nothing},
};

const OptionName* findOption(const std::string& name) {
    for (const OptionName& option : kOptions)
        if (name == option.name) return &option;
    return nullptr;
}

}  // namespace

CommandLineAction parseCommandLine(int argc, const char* const* argv, CommandLine& options,
                                   std::string& error) {
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::string name = argument;
        std::string value;
        bool inlineValue = false;
        size_t equals = argument.find('=');
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            inlineValue = true;
        }
        const OptionName* option = findOption(name);
        if (option == nullptr) {
            error = "unknown option '" + argument + "'";
            return CommandLineAction::bad;
        }
        if (option->takes == Takes::nothing && inlineValue) {
            error = name + " takes no value";
            return CommandLineAction::bad;
        }
        if (option->takes == Takes::value && !inlineValue) {
            if (i + 1 == argc) {
                error = name + " needs a value";
                return CommandLineAction::bad;
            }
            value = argv[++i];
        }
        if (option->takes == Takes::value && value.empty()) {
            error = name + " needs a value";
            return CommandLineAction::bad;
        }

        if (name == "--help") help = true;
        else if (name == "--version") version = true;
        else if (name == "--data") options.dataFolder = value;
        else if (name == "--save-dir") options.saveFolder = value;
        else if (name == "--fullscreen") options.fullscreen = true;
        else if (name == "--window") options.fullscreen = false;
        else if (name == "--integer") options.integerScale = true;
        else if (name == "--no-integer") options.integerScale = false;
        else if (name == "--no-autopause") options.autoPause = false;
        else if (name == "--record") options.recordFile = value;
        else if (name == "--replay") options.replayFile = value;
        else if (name == "--force") options.force = true;
        else if (name == "--aspect") {
            if (value == "4:3") {
                options.aspect = Aspect::fourByThree;
            } else if (value == "square") {
                options.aspect = Aspect::square;
            } else {
                error = "--aspect expects 4:3 or square, not '" + value + "'";
                return CommandLineAction::bad;
            }
        }
    }
    if (!options.recordFile.empty() && !options.replayFile.empty()) {
        error = "--record and --replay cannot be used together";
        return CommandLineAction::bad;
    }
    if (options.force && options.replayFile.empty()) {
        error = "--force only goes with --replay";
        return CommandLineAction::bad;
    }
    if (help) return CommandLineAction::help;
    if (version) return CommandLineAction::version;
    return CommandLineAction::run;
}
