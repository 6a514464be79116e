#include "platform/host/options.h"

#include <algorithm>
#include <cstdio>

#include "platform/host/command_line.h"

namespace {

// The options every program has, before its own.
constexpr OptionName kHelpOption = {"--help", nullptr, "show this text and exit"};
constexpr OptionName kVersionOption = {"--version", nullptr, "show the version and exit"};

// Where the help of an option starts: the option and its value stand in the columns before.
constexpr size_t kHelpColumn = 22;
// The widest line of --help: it fits a console of 80 columns (the Windows console, a terminal
// as it opens), where a line of all 80 would move on to the next line by itself.
constexpr size_t kHelpWidth = 79;

bool isHelp(const std::string& name) { return name == "--help" || name == "-h"; }

// Columns on the screen: every character once, however many bytes UTF-8 spells it with.
size_t columns(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// `line` (no line end in it), which starts at `column`, broken at spaces into lines no wider
// than kHelpWidth; each line after the first starts with `indent` spaces. A word wider than a
// line stands alone on one.
std::string wrapLine(const std::string& line, size_t column, size_t indent) {
    std::string out;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        const std::string word = line.substr(at, end - at);
        const bool lineStart = out.empty() || out.back() == '\n';
        if (!lineStart && column + 1 + columns(word) > kHelpWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
        } else if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += columns(word);
        at = end + 1;
    }
    return out;
}

// Each line of `text` wrapped; the first starts at `column`, the others at `indent`.
std::string wrapText(const std::string& text, size_t column, size_t indent) {
    std::string out;
    size_t at = 0;
    for (;;) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        out += wrapLine(line, out.empty() ? column : indent, indent);
        if (end == std::string::npos) break;
        out += '\n';
        if (end + 1 < text.size()) out.append(indent, ' ');
        at = end + 1;
    }
    return out;
}

}  // namespace

OptionsRead readOptionsFrom(int argc, const char* const* argv, size_t count,
                            const std::function<OptionName(size_t)>& describe,
                            const std::function<void(size_t, const std::string&, std::string&)>& apply,
                            std::vector<std::string>* operands, std::string& error) {
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        bool looksLikeOption = argument.size() > 1 && argument[0] == '-';
        if (operands != nullptr && (optionsEnded || !looksLikeOption)) {
            operands->push_back(argument);
            continue;
        }
        if (operands != nullptr && argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = argument;
        std::string value;
        bool inlineValue = false;
        size_t equals = argument.find('=');
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            inlineValue = true;
        }
        bool builtIn = isHelp(name) || name == kVersionOption.name;
        size_t index = count;
        for (size_t k = 0; k < count && !builtIn; ++k)
            if (name == describe(k).name) index = k;
        if (!builtIn && index == count) {
            error = "unknown option '" + argument + "'";
            return OptionsRead::bad;
        }
        bool takesValue = !builtIn && describe(index).value != nullptr;
        if (!takesValue && inlineValue) {
            error = name + " takes no value";
            return OptionsRead::bad;
        }
        if (takesValue && !inlineValue) {
            if (i + 1 == argc) {
                error = name + " needs a value";
                return OptionsRead::bad;
            }
            value = argv[++i];
        }
        if (takesValue && value.empty()) {
            error = name + " needs a value";
            return OptionsRead::bad;
        }
        if (isHelp(name)) {
            help = true;
        } else if (name == kVersionOption.name) {
            version = true;
        } else {
            std::string fault;
            apply(index, value, fault);
            if (!fault.empty()) {
                error = fault;
                return OptionsRead::bad;
            }
        }
    }
    if (help) return OptionsRead::help;
    if (version) return OptionsRead::version;
    return OptionsRead::run;
}

std::string optionsHelpFrom(const ProgramHelp& program, size_t count,
                            const std::function<OptionName(size_t)>& describe) {
    std::string text = std::string(program.usage) + wrapText(program.about, 0, 0) + "\n\n";
    auto list = [&text](const OptionName& option) {
        std::string left = std::string("  ") + option.name;
        if (option.value != nullptr) left += std::string(" ") + option.value;
        left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
        text += left + wrapText(option.help, columns(left), kHelpColumn) + '\n';
    };
    list({"-h, --help", nullptr, kHelpOption.help});
    list(kVersionOption);
    for (size_t i = 0; i < count; ++i) list(describe(i));
    if (*program.after != '\0') {
        text += '\n';
        text += wrapText(program.after, 0, 0);
    }
    return text;
}

bool answeredHelpOrVersion(OptionsRead read, const char* program, const std::string& help) {
    if (read == OptionsRead::help) std::fputs(help.c_str(), stdout);
    else if (read == OptionsRead::version) std::fputs(versionLine(program).c_str(), stdout);
    else return false;
    return true;
}

std::string versionLine(const char* program) {
    return std::string(program) + " " + kGameVersion + "\n";
}
