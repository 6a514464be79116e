/*
 * Turns the program's arguments into a CommandLine, and builds the help text from the same table
 * that drives the parsing. Each table entry pairs an option with the setter or reader that stores
 * its value, so parsing fills the struct entry by entry. parseCommandLine then tests combinations
 * of options, which no single entry can judge. Failures travel as a one-line message in `error`
 * together with the action `bad`.
 */
#include "platform/host/command_line.h"

#include "platform/host/options.h"
#include "platform/host/stick_speed.h"

#ifndef HOOFSTORM_VERSION
// Used only when the build defines no version of its own; a definition from the build must be a
// quoted string, since it initialises a char pointer.
#define HOOFSTORM_VERSION "0.0.0"
#endif

const char* const kGameVersion = HOOFSTORM_VERSION;

// Where the window keeps its settings, as the player writes it on this host.
#ifdef _WIN32
#define kSettingsFilePlace "%APPDATA%\\Hoofstorm\\hoofstorm.ini"
#else
// A macro rather than a constant, because the help text joins it to its neighbouring string
// literals at compile time.
#define kSettingsFilePlace "$XDG_CONFIG_HOME/hoofstorm/hoofstorm.ini"
#endif

const char* const kUsageLine = "usage: hoofstorm [options]\n";

namespace {

// Returns nothing, so a filled `error` is the only sign of a refused value. The match is exact:
// "Square" is refused and leaves the aspect as it was.
void readAspect(CommandLine& options, const std::string& value, std::string& error) {
    if (value == "4:3") options.aspect = Aspect::fourByThree;
    else if (value == "square") options.aspect = Aspect::square;
    else error = "--aspect expects 4:3 or square, not '" + value + "'";
}

void readStickSpeed(CommandLine& options, const std::string& value, std::string& error) {
    // The test below asks whether a value is present, not whether it is nonzero. A refused value
    // also clears a speed stored earlier.
    options.stickSpeed = parseStickSpeed(value);
    if (!options.stickSpeed) error = std::string("--stick-speed expects ") + kStickSpeedRange + ", not '" + value + "'";
}

// Opposite switches such as --fullscreen and --window write true and false to one optional field;
// with neither given it stays unset, which lets the remembered choice stand.
const Option<CommandLine> kOptions[] = {
    {"--data", "DIR", "look for images.dat in DIR first", textInto(&CommandLine::dataFolder)},
    {"--save-dir", "DIR", "keep ZOVI.DAT (settings and high scores) in DIR",
     textInto(&CommandLine::saveFolder)},
    {"--fullscreen", nullptr, "start in fullscreen", setTo(&CommandLine::fullscreen, true)},
    {"--window", nullptr, "start in a window", setTo(&CommandLine::fullscreen, false)},
    {"--integer", nullptr, "scale by whole multiples only",
     setTo(&CommandLine::integerScale, true)},
    {"--no-integer", nullptr, "scale smoothly to the window's size",
     setTo(&CommandLine::integerScale, false)},
    {"--aspect", "4:3|square",
     "show the picture at 4:3 (as on a monitor of the time) or with square pixels",
     readAspect},
    {"--stick-speed", "N",
     "move the crosshair with a controller's stick N times as fast as usual (0.25 ... 4; "
     "1 crosses the picture in half a second)",
     readStickSpeed},
    {"--no-autopause", nullptr, "keep playing when the window loses focus",
     setTo(&CommandLine::autoPause, false)},
    {"--record", "FILE", "record the whole run as a replay into FILE",
     textInto(&CommandLine::recordFile)},
    {"--no-record", nullptr,
     "keep no replay of this run (every run is kept in the replays folder beside the "
     "saves otherwise)",
     setTo(&CommandLine::keepRun, false)},
    {"--replay", "FILE",
     "play a recorded run back; 'last' and 'best' play the newest kept run and the one "
     "with the highest score",
     textInto(&CommandLine::replayFile)},
    {"--list-replays", nullptr, "print the kept runs, newest first, and exit",
     setTo(&CommandLine::listReplays, true)},
    {"--force", nullptr, "with --replay: play even when images.dat differs from the recording's",
     setTo(&CommandLine::force, true)},
};

const ProgramHelp kProgramHelp = {
    kUsageLine,
    "Hoofstorm: aim the crosshair with the mouse (or a game controller) and bring down the "
    "running Zovi.",
    "In the window: Alt+Enter or F11 fullscreen, F12 screenshot, Pause to pause, Alt+I whole "
    "multiples, Alt+A 4:3 or square pixels. The window remembers its size, place and these "
    "choices in " kSettingsFilePlace "; the options above win over it.\n"
    "With a controller: left stick aims (right stick finely, d-pad a pixel), A shoots, X "
    "changes the crosshair, B gives up, Start is Enter, Y brings up a keyboard to type on.\n",
};

}  // namespace

// Must stay below both tables: objects in one source file are initialised in order of definition,
// and this one reads them at start-up.
const std::string kHelpText = optionsHelp(kProgramHelp, kOptions);

CommandLineAction parseCommandLine(int argc, const char* const* argv, CommandLine& options,
                                   std::string& error) {
    OptionsRead read = readOptions(argc, argv, kOptions, options, nullptr, error);
    if (read == OptionsRead::bad) return CommandLineAction::bad;
    // These checks wait until all arguments are read, so the order of the options doesn't matter.
    // The first clash found is the one reported.
    if (!options.recordFile.empty() && !options.replayFile.empty()) {
        error = "--record and --replay cannot be used together";
        return CommandLineAction::bad;
    }
    if (!options.keepRun && !options.recordFile.empty()) {
        error = "--record and --no-record cannot be used together";
        return CommandLineAction::bad;
    }
    if (options.listReplays && (!options.recordFile.empty() || !options.replayFile.empty())) {
        error = "--list-replays goes with neither --record nor --replay";
        return CommandLineAction::bad;
    }
    // --list-replays with --force ends here too, as no replay file is named.
    if (options.force && options.replayFile.empty()) {
        error = "--force only goes with --replay";
        return CommandLineAction::bad;
    }
    // Answered after the checks, so --force followed by --help without --replay gives `bad`, not
    // the help.
    if (read == OptionsRead::help) return CommandLineAction::help;
    if (read == OptionsRead::version) return CommandLineAction::version;
    return CommandLineAction::run;
}
