// Checks and reads a whole script before anything runs, so a bad line never leaves half a
// script played.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "bot.h"
#include "common/screen_layout.h"
#include "platform/host/host_paths.h"
#include "platform/host/shown_text.h"
#include "script.h"

namespace {

// The same six characters that `>>` skips in the classic locale, so cutting off the verb here and
// splitting arguments in `words` agree. The `\r` matters for scripts with CRLF line ends:
// `std::getline` leaves it on the line, and trimming takes it off.
constexpr const char* kSpaces = " \t\r\n\f\v";

std::string trimmed(const std::string& text) {
    size_t start = text.find_first_not_of(kSpaces);
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(kSpaces) - start + 1);
}

// Runs of whitespace count as one separator, so no empty word comes out. Quotes have no meaning:
// an argument that may hold spaces has to be taken from the raw rest of the line instead.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) result.push_back(word);
    return result;
}

// Decimal digits only, and the whole word must be used up: "12ms" and "0x10" stop early and are
// refused, as is a value that overflows 32 bits. `value` may already be written when this returns
// false (300 against a `high` of 255), so callers must drop the command on failure.
bool readNumber(const std::string& word, uint32_t high, uint32_t& value) {
    if (word.empty() || word[0] < '0' || word[0] > '9') return false;
    const char* end = word.data() + word.size();
    auto [stop, fault] = std::from_chars(word.data(), end, value);
    return fault == std::errc() && stop == end && value <= high;
}

// A bare ".png" has no name before the extension and is refused; "a.PNG" passes. The cast to
// unsigned char is needed because `std::tolower` is undefined for negative values other than EOF.
bool endsWithPng(const std::string& name) {
    if (name.size() <= 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// One line's command; false with the reason (without the line prefix) in `error`.
bool parseCommand(const std::string& verb, const std::string& rest, ScriptCommand& command,
                  std::string& error) {
    std::vector<std::string> args = words(rest);
    // Checks the argument count and writes the error itself. With too many, it names the first
    // surplus word: "key 1 2" complains about '2'.
    auto expect = [&](size_t count, const char* usage) {
        if (args.size() == count) return true;
        if (args.size() < count)
            error = verb + ": missing argument (" + usage + ")";
        else
            error = verb + ": unexpected '" + args[count] + "' (" + usage + ")";
        return false;
    };
    // Returns false in every case, so it can stand after `||`: the message is then written only
    // when the check before it has failed.
    auto bad = [&](const std::string& arg, const char* usage) {
        error = verb + ": bad argument '" + arg + "' (" + usage + ")";
        return false;
    };

    if (verb == "wait") {
        const char* usage = "wait MS, milliseconds";
        command.kind = CommandKind::Wait;
        if (!expect(1, usage)) return false;
        return readNumber(args[0], UINT32_MAX, command.first) || bad(args[0], usage);
    }
    if (verb == "key") {
        const char* usage = "key CODE, a DOS key code 0 to 255";
        command.kind = CommandKind::Key;
        if (!expect(1, usage)) return false;
        // The driver narrows the code to uint8_t, so without this limit 300 would be pushed as 44.
        return readNumber(args[0], 255, command.first) || bad(args[0], usage);
    }
    if (verb == "type") {
        command.kind = CommandKind::Type;
        // The raw rest, not `args`, so that spaces between words are typed as written. Those at
        // either end are already trimmed away, and a '#' has already ended the line.
        command.text = rest;
        if (rest.empty()) error = "type: missing argument (type TEXT)";
        return !rest.empty();
    }
    if (verb == "mouse") {
        const char* usage = "mouse X Y, X 0 to 639 and Y 0 to 199";
        command.kind = CommandKind::Mouse;
        if (!expect(2, usage)) return false;
        if (!readNumber(args[0], 639, command.first)) return bad(args[0], usage);
        return readNumber(args[1], 199, command.second) || bad(args[1], usage);
    }
    if (verb == "down" || verb == "up" || verb == "click") {
        const char* usage = "left or right";
        command.kind = verb == "down" ? CommandKind::Down
                       : verb == "up" ? CommandKind::Up
                                      : CommandKind::Click;
        if (!expect(1, usage)) return false;
        // These are separate bits in the driver's button mask: it ORs one in for a press and masks
        // it out for a release, so one button can stay held while the other is clicked.
        if (args[0] == "left") command.first = 1;
        else if (args[0] == "right") command.first = 2;
        else return bad(args[0], usage);
        return true;
    }
    if (verb == "shot") {
        command.kind = CommandKind::Shot;
        // Kept whole, so a file name may contain spaces. The loop below looks at unsigned bytes:
        // as signed chars, the bytes of UTF-8 letters would be negative and count as control
        // characters.
        command.text = rest;
        if (rest.empty()) {
            error = "shot: missing argument (shot FILE.png)";
            return false;
        }
        // A name that holds control characters would make a file no listing can show as
        // it is (or one that writes to the terminal that lists it).
        for (unsigned char c : rest)
            if (c < 0x20 || c == 0x7f)
                return bad(rest, "a file's name holds no control characters");
        return endsWithPng(rest) || bad(rest, "shot FILE.png");
    }
    if (verb == "state") {
        command.kind = CommandKind::State;
        return expect(0, "state takes no argument");
    }
    if (verb == "until") {
        const char* usage = "until picture N, until tick N, or until exit";
        if (!args.empty() && args[0] == "exit") {
            command.kind = CommandKind::UntilExit;
            return expect(1, usage);
        }
        // A provisional kind, changed below if the word turns out to be "tick".
        command.kind = CommandKind::UntilPicture;
        // Two words can't be there when there are none, so this call fails and is made for its
        // "missing argument" message.
        if (args.empty()) return expect(2, usage);
        if (args[0] != "picture" && args[0] != "tick") return bad(args[0], usage);
        if (!expect(2, usage)) return false;
        if (args[0] == "tick") {
            command.kind = CommandKind::UntilTick;
            return readNumber(args[1], UINT32_MAX, command.first) || bad(args[1], usage);
        }
        // Read with the full range first, so that "until picture x" gets the general usage, while
        // "until picture 80" is a number and gets the message with the valid range.
        if (!readNumber(args[1], UINT32_MAX, command.first)) return bad(args[1], usage);
        // The archive's index has 75 slots: a number past them is never loaded.
        return command.first < kArchiveIndexEntries || bad(args[1], "until picture N, N 0 to 74");
    }
    if (verb == "bot") {
        const char* usage = "bot on, bot pairs, or bot off";
        command.kind = CommandKind::Bot;
        if (!expect(1, usage)) return false;
        // The enum value travels as a plain number in `first`; the driver casts it back to
        // `BotPlay` when it runs the command.
        if (args[0] == "off") command.first = static_cast<uint32_t>(BotPlay::off);
        else if (args[0] == "on") command.first = static_cast<uint32_t>(BotPlay::on);
        else if (args[0] == "pairs") command.first = static_cast<uint32_t>(BotPlay::pairs);
        else return bad(args[0], usage);
        return true;
    }
    error = "unknown command '" + verb + "'";
    return false;
}

}  // namespace

// Commands gather in a local list and move into `script` only after the last line has parsed. On
// failure `script` therefore keeps the name but holds no commands. A script of blank lines and
// comments alone succeeds with an empty list.
bool parseScript(const std::string& name, std::istream& in, Script& script, std::string& error) {
    script.name = name;
    script.commands.clear();
    std::vector<ScriptCommand> commands;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A '#' starts a comment wherever it stands, even inside an argument: "type a#b" types
        // just "a". Without one, `find` gives npos and `substr` takes the whole line.
        std::string text = trimmed(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        size_t verbEnd = text.find_first_of(kSpaces);
        std::string verb = text.substr(0, verbEnd);
        std::string rest = verbEnd == std::string::npos ? "" : trimmed(text.substr(verbEnd));
        std::string reason;
        if (verb == "at") {
            // at TICK COMMAND: the wait for the tick, then the command itself.
            ScriptCommand until{CommandKind::UntilTick, number, 0, 0, ""};
            // Peels off the tick, then the verb: "at 120 shot a.png" gives tick "120", verb "shot"
            // and rest "a.png", which then goes through `parseCommand` like any other line.
            size_t tickEnd = rest.find_first_of(kSpaces);
            std::string tick = rest.substr(0, tickEnd);
            rest = tickEnd == std::string::npos ? "" : trimmed(rest.substr(tickEnd));
            verbEnd = rest.find_first_of(kSpaces);
            verb = rest.substr(0, verbEnd);
            rest = verbEnd == std::string::npos ? "" : trimmed(rest.substr(verbEnd));
            if (tick.empty() || verb.empty()) {
                reason = "at: missing argument (at TICK COMMAND)";
            } else if (!readNumber(tick, UINT32_MAX, until.first)) {
                reason = "at: bad argument '" + tick + "' (at TICK COMMAND)";
            } else if (verb == "at") {
                reason = "at: one tick a line (at TICK COMMAND)";
            }
            // One `at` line thus becomes two commands with the same line number. If the command
            // after it turns out bad, this entry is discarded along with the local list.
            if (reason.empty()) commands.push_back(until);
        }
        // State is only a placeholder; `parseCommand` sets the real kind.
        ScriptCommand command{CommandKind::State, number, 0, 0, ""};
        // A reason found in the `at` part must skip `parseCommand`, which would replace it with an
        // error of its own.
        if (!reason.empty() || !parseCommand(verb, rest, command, reason)) {
            // What the line holds is quoted with its control bytes escaped: a script cannot
            // write to the terminal through a message about it.
            error = textAsShown(name) + ":" + std::to_string(number) + ": " + textAsShown(reason);
            return false;
        }
        // Only `at` puts a tick wait and another command on one line, so the line number tells
        // them apart: "until tick 50" followed by a shot on the next line stays an ordinary shot,
        // taken when the script reaches it.
        if (command.kind == CommandKind::Shot && !commands.empty() &&
            commands.back().kind == CommandKind::UntilTick && commands.back().line == number) {
            command.ofTick = true;
            // A shot has no number of its own, so `first` is free to carry the tick. The driver
            // refreshes the picture until the tick count has passed it, then writes the file.
            command.first = commands.back().first;
        }
        commands.push_back(command);
    }
    script.commands = std::move(commands);
    return true;
}

// Refuses the commands that produce input, even "bot off", and reports the first one found. Waits,
// shots, state lines and `until` pass, since they only watch the run.
bool scriptFitsReplay(const Script& script, std::string& error) {
    for (const ScriptCommand& command : script.commands) {
        const char* verb = nullptr;
        switch (command.kind) {
            case CommandKind::Key: verb = "key"; break;
            case CommandKind::Type: verb = "type"; break;
            case CommandKind::Mouse: verb = "mouse"; break;
            case CommandKind::Down: verb = "down"; break;
            case CommandKind::Up: verb = "up"; break;
            case CommandKind::Click: verb = "click"; break;
            case CommandKind::Bot: verb = "bot"; break;
            // Other kinds pass without notice, so a new command that produces input needs a case
            // above.
            default: break;
        }
        if (verb != nullptr) {
            error = script.name + ":" + std::to_string(command.line) + ": " + verb +
                    " cannot go with --replay: the recording holds all the input";
            return false;
        }
    }
    return true;
}

namespace {

// Scripts are a few hundred lines; a file far beyond that is a mistake on the command line.
constexpr size_t kLargestScript = 1u << 20;

#ifndef _WIN32
// Called once S_ISREG has failed, so the last answer covers only kinds not tested here.
const char* kindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}
#endif

#ifdef _WIN32
// On Windows: the same checks through the standard library, by the wide path.
bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    const std::string named = "script '" + path + "'";
    std::error_code failed;
    std::filesystem::file_status status = std::filesystem::status(pathFromUtf8(path), failed);
    if (failed) {
        error = "cannot read " + named + ": " + failed.message();
        return false;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        error = named + " is " +
                (status.type() == std::filesystem::file_type::directory ? "a folder"
                                                                          : "not a regular file") +
                ", not a script file";
        return false;
    }
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    if (!in) {
        error = "cannot read " + named + ": " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    // The last block is usually short and sets the stream's fail bit, yet its `gcount` is positive
    // and it is still appended; the following read then yields 0 and ends the loop.
    while (text.size() <= kLargestScript && in.read(buffer, sizeof buffer).gcount() > 0)
        text.append(buffer, static_cast<size_t>(in.gcount()));
    if (in.bad()) {
        error = "cannot read " + named + ": " + std::strerror(errno);
        return false;
    }
    if (text.size() > kLargestScript) {
        error = named + " is larger than " + std::to_string(kLargestScript >> 20) +
                " MiB, too large to be a script";
        return false;
    }
    return true;
}
#else
// The whole of a script file into `text`. A folder, a FIFO or a device is refused before a
// byte is read (opening never waits for a FIFO's writer), and so is anything larger than a
// script can sensibly be, whatever its size says (files of /proc say 0).
bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    const std::string named = "script '" + path + "'";
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + named + ": " + std::strerror(errno);
        return false;
    }
    struct stat about {};
    bool ok = true;
    // Asks about the open descriptor rather than the path, so the file checked is the very one
    // read, even if the path is replaced meanwhile.
    if (fstat(fd, &about) != 0) {
        error = "cannot read " + named + ": " + std::strerror(errno);
        ok = false;
    } else if (!S_ISREG(about.st_mode)) {
        error = named + " is " + kindOfFile(about.st_mode) + ", not a script file";
        ok = false;
    }
    char buffer[65536];
    // Reads on until the limit is exceeded, as that is what proves a file too large. Exactly
    // 1048576 bytes still passes: one more read returns 0. `text` can't grow beyond 1048576 +
    // 65536 bytes.
    while (ok && text.size() <= kLargestScript) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; this is no failure, so it has to be
        // tested before the general error case.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read " + named + ": " + std::strerror(errno);
            ok = false;
        }
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    if (ok && text.size() > kLargestScript) {
        error = named + " is larger than " + std::to_string(kLargestScript >> 20) +
                " MiB, too large to be a script";
        ok = false;
    }
    // Every path after a successful open comes through here, which is why failures set `ok`
    // instead of returning. Their messages are built earlier, before `close` can change errno.
    close(fd);
    return ok;
}
#endif

}  // namespace

// Commands are cleared before reading, so an unreadable file doesn't leave an earlier script's
// commands behind. The path becomes the script's name, which prefixes its messages.
bool loadScript(const std::string& path, Script& script, std::string& error) {
    script.commands.clear();
    std::string text;
    if (!readScriptFile(path, text, error)) return false;
    std::istringstream in(text);
    return parseScript(path, in, script, error);
}
