// How every Hoofstorm program reads its command line: a table with one entry an option (its
// name, the name of its value, its line in --help and what it does to the program's
// settings). The reader answers --help, -h and --version for every program itself.
//
//   const Option<Settings> kOptions[] = {
//       {"--data", "DIR", "look for images.dat in DIR first", textInto(&Settings::dataFolder)},
//       {"--force", nullptr, "play even so", setTo(&Settings::force, true)},
//   };
//
// An option takes its value as the next argument or after '=' (--data=DIR); an empty value is
// refused. Options are spelt out in full: no abbreviations, so a short form that works today
// cannot come to mean another option when one is added.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

enum class OptionsRead { run, help, version, bad };

// What the reader and the help text know of an option.
struct OptionName {
    const char* name;   // "--data"
    const char* value;  // the value's name in the help ("DIR"); nullptr: the option takes none
    const char* help;   // its text in --help; '\n' starts another line
};

// The lines of a program's --help: the usage line(s), a line on what it does, the options
// (--help and --version first), and what follows them (may be empty).
struct ProgramHelp {
    const char* usage;  // "usage: hoofstorm [options]\n"
    const char* about;
    const char* after;
};

// The table's entry. `apply` stores the value (empty for an option that takes none) in the
// settings, or puts a one-line message in `error` when the value will not do.
template <typename Settings>
struct Option {
    const char* name;
    const char* value;
    const char* help;
    std::function<void(Settings& settings, const std::string& value, std::string& error)> apply;
};

// The two usual entries: the value as it is into a text field, a fixed value into a field.
template <typename Settings>
auto textInto(std::string Settings::*field) {
    return [field](Settings& settings, const std::string& value, std::string&) {
        settings.*field = value;
    };
}
template <typename Settings, typename Field, typename Value>
auto setTo(Field Settings::*field, Value fixed) {
    return [field, fixed](Settings& settings, const std::string&, std::string&) {
        settings.*field = fixed;
    };
}

// The reader itself, on any table: `describe(i)` names the i-th option, `apply(i, value,
// error)` carries it out. Arguments that are not options go to `operands` when the program
// takes any (nullptr: it takes none, and each is refused); "--" ends the options there.
// Help and version win over running, never over a mistake.
OptionsRead readOptionsFrom(int argc, const char* const* argv, size_t count,
                            const std::function<OptionName(size_t)>& describe,
                            const std::function<void(size_t, const std::string&, std::string&)>& apply,
                            std::vector<std::string>* operands, std::string& error);
std::string optionsHelpFrom(const ProgramHelp& program, size_t count,
                            const std::function<OptionName(size_t)>& describe);

template <typename Settings, size_t N>
OptionsRead readOptions(int argc, const char* const* argv, const Option<Settings> (&table)[N],
                        Settings& settings, std::vector<std::string>* operands,
                        std::string& error) {
    return readOptionsFrom(
        argc, argv, N,
        [&](size_t i) { return OptionName{table[i].name, table[i].value, table[i].help}; },
        [&](size_t i, const std::string& value, std::string& fault) {
            table[i].apply(settings, value, fault);
        },
        operands, error);
}

template <typename Settings, size_t N>
std::string optionsHelp(const ProgramHelp& program, const Option<Settings> (&table)[N]) {
    return optionsHelpFrom(program, N, [&](size_t i) {
        return OptionName{table[i].name, table[i].value, table[i].help};
    });
}

// A program with no options of its own beyond --help and --version.
inline OptionsRead readOptions(int argc, const char* const* argv,
                               std::vector<std::string>* operands, std::string& error) {
    return readOptionsFrom(argc, argv, 0, nullptr, nullptr, operands, error);
}
inline std::string optionsHelp(const ProgramHelp& program) {
    return optionsHelpFrom(program, 0, nullptr);
}

// "hoofstorm-headless 1.0.0\n": what --version prints.
std::string versionLine(const char* program);

// On help or version: `help` or the version line printed on standard output, and true (the
// program ends with status 0); false for the other outcomes.
bool answeredHelpOrVersion(OptionsRead read, const char* program, const std::string& help);
