// The headless runner's script parser. A script it takes holds only commands within their
// documented ranges, in line order (an `at TICK COMMAND` line gives two: the wait for the
// tick, then the command, on the same line); one it refuses names the script and the line,
// and nothing of it is kept.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "headless/bot.h"
#include "headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Script script;
    script.commands.push_back({CommandKind::State, 1, 0, 0, ""});  // must be replaced
    std::string error;
    if (!parseScript("fuzz", in, script, error)) {
        FUZZ_CHECK(script.commands.empty());
        FUZZ_CHECK(error.rfind("fuzz:", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(script.name == "fuzz");
    int lastLine = 0;
    bool lastWasAt = false;  // the command before was an `until tick` that may head its line
    for (const ScriptCommand& command : script.commands) {
        FUZZ_CHECK(command.line > lastLine || (lastWasAt && command.line == lastLine));
        // a line holds at most the one wait and the one command after it
        lastWasAt = command.kind == CommandKind::UntilTick && command.line > lastLine;
        lastLine = command.line;
        switch (command.kind) {
            case CommandKind::Key: FUZZ_CHECK(command.first <= 255); break;
            case CommandKind::Type: FUZZ_CHECK(!command.text.empty()); break;
            case CommandKind::Mouse:
                FUZZ_CHECK(command.first <= 639);
                FUZZ_CHECK(command.second <= 199);
                break;
            case CommandKind::Down:
            case CommandKind::Up:
            case CommandKind::Click: FUZZ_CHECK(command.first == 1 || command.first == 2); break;
            case CommandKind::Shot:
                FUZZ_CHECK(command.text.size() > 4);
                FUZZ_CHECK(command.text.find('#') == std::string::npos);
                break;
            case CommandKind::UntilPicture: FUZZ_CHECK(command.first <= INT16_MAX); break;
            case CommandKind::Bot:
                FUZZ_CHECK(command.first <= static_cast<uint32_t>(BotPlay::pairs));
                break;
            default: break;
        }
    }
    return 0;
}
