#include "script_driver.h"

#include <cstdio>
#include <list>
#include <string>

#include "bot.h"
#include "common/game_state.h"
#include "gfx/picture.h"
#include "platform/headless/headless.h"
#include "platform/host/png_file.h"
#include "platform/host/shown_text.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "state_line.h"

namespace {

constexpr uint64_t kNanosPerMilli = 1000000;

Script script;
size_t next = 0;      // the command being run
int phase = 0;        // how far a command that takes time has got
uint64_t waitEnd = 0;
uint32_t phaseTick = 0;

void setButtons(int buttons) {
    int x, y;
    pcMousePosition(&x, &y);
    pcSetMouse(x, y, buttons);
}

void cannotWrite(const ScriptCommand& command, const std::string& problem) {
    pcFinishStdoutLine();
    // The name holds no control characters: the script reader refuses them.
    std::fprintf(stderr, "%s:%d: cannot write '%s': %s%s\n", script.name.c_str(), command.line,
                 command.text.c_str(), problem.rfind("is ", 0) == 0 ? "it " : "",
                 problem.c_str());
}

// A shot that could not be written ends the program (status 2), and nothing more of the
// script is done at its end.
bool scriptFailed = false;

void writeShot(const ScriptCommand& command) {
    std::string problem;
    if (headlessWriteScreenPng(command.text.c_str(), &problem)) return;
    cannotWrite(command, problem);
    scriptFailed = true;
    platformExit(2);  // as the program's end, so that a recording is closed properly
}

// Shots of a tick's picture: the screen as it stood at the last wait of that tick, written
// once the tick count has moved past it.
struct TickShot {
    ScriptCommand command;
    ScreenImage picture;
};
std::list<TickShot> tickShots;

bool writeTickShot(const TickShot& shot) {
    const ScreenImage& p = shot.picture;
    std::string problem;
    if (writePng(shot.command.text.c_str(), p.pixels.data(), p.width, p.height, p.colours,
                 &problem))
        return true;
    cannotWrite(shot.command, problem);
    return false;
}

void lookAtTickShots() {
    uint32_t tick = pcTickCount();
    for (auto shot = tickShots.begin(); shot != tickShots.end();) {
        if (static_cast<int32_t>(tick - shot->command.first) <= 0) {
            headlessScreenImage(shot->picture);
            ++shot;
            continue;
        }
        TickShot done = std::move(*shot);
        shot = tickShots.erase(shot);
        if (!writeTickShot(done)) {
            scriptFailed = true;
            platformExit(2);
        }
    }
}

// Runs one command as far as it can go now. True when it is finished; otherwise `due` is
// when it wants to be looked at again.
bool step(const ScriptCommand& command, uint64_t now, uint64_t& due) {
    uint32_t tick = pcTickCount();
    switch (command.kind) {
        case CommandKind::Wait:
            if (phase == 0) {
                waitEnd = now + command.first * kNanosPerMilli;
                phase = 1;
            }
            due = waitEnd;
            return now >= waitEnd;
        case CommandKind::Key:
            pcPushKey(static_cast<uint8_t>(command.first));
            return true;
        case CommandKind::Type:
            for (char c : command.text) pcPushKey(static_cast<uint8_t>(c));
            return true;
        case CommandKind::Mouse:
            pcSetMouse(static_cast<int>(command.first), static_cast<int>(command.second),
                       pcMouseButtons());
            return true;
        case CommandKind::Down:
            setButtons(pcMouseButtons() | static_cast<int>(command.first));
            return true;
        case CommandKind::Up:
            setButtons(pcMouseButtons() & ~static_cast<int>(command.first));
            return true;
        case CommandKind::Click:
            // Down across one tick, so a frame sees it, then up across one tick, so the next
            // click counts too.
            if (phase == 0) {
                setButtons(pcMouseButtons() | static_cast<int>(command.first));
                phaseTick = tick;
                phase = 1;
            } else if (phase == 1 && tick != phaseTick) {
                setButtons(pcMouseButtons() & ~static_cast<int>(command.first));
                phaseTick = tick;
                phase = 2;
            } else if (phase == 2 && tick != phaseTick) {
                return true;
            }
            due = pcNextTickNanos(now);
            return false;
        case CommandKind::Shot:
            if (!command.ofTick) {
                writeShot(command);
                return true;
            }
            tickShots.push_back(TickShot{command, {}});
            headlessScreenImage(tickShots.back().picture);
            return true;
        case CommandKind::State:
            printStateLine();
            return true;
        case CommandKind::UntilPicture:
            return lastLoadedPicture == static_cast<int16_t>(command.first);
        case CommandKind::UntilTick:
            if (static_cast<int32_t>(tick - command.first) >= 0) return true;
            due = pcTickDueNanos(command.first, now);
            return false;
        case CommandKind::UntilExit:
            return false;
        case CommandKind::Bot:
            setBotPlaying(static_cast<BotPlay>(command.first));
            return true;
    }
    return true;
}

bool (*waitWatcher)() = nullptr;

uint64_t drive(uint64_t now) {
    if (waitWatcher != nullptr && waitWatcher()) platformExit(0);
    lookAtTickShots();
    uint64_t due = UINT64_MAX;
    while (next < script.commands.size()) {
        uint64_t stepDue = UINT64_MAX;
        if (!step(script.commands[next], now, stepDue)) {
            due = stepDue;
            break;
        }
        ++next;
        phase = 0;
    }
    // Called again as the next tick begins, so that a shot waiting for it is written then.
    for (const TickShot& shot : tickShots) {
        uint64_t ends = pcTickDueNanos(shot.command.first + 1, now);
        if (ends < due) due = ends;
    }
    uint64_t botDue = botStep(now);
    return botDue < due ? botDue : due;
}

}  // namespace

// The runner's lines always start at the left, even where the console's text stops mid-line.
void printStateLine() {
    pcFinishStdoutLine();
    std::printf("%s\n", stateLine().c_str());
    std::fflush(stdout);
}

void setWaitWatcher(bool (*watcher)()) { waitWatcher = watcher; }

bool finishTickShots() {
    // Once only: a shot that cannot be written ends the program from here again.
    static bool finishing = false;
    if (finishing || scriptFailed) return true;
    finishing = true;
    // What the script asks for at the moment the run ended (`at TICK shot` of its last tick) is
    // done, as far as it asks for nothing more to happen first.
    uint64_t due = 0;
    while (next < script.commands.size()) {
        const ScriptCommand& command = script.commands[next];
        bool looks = command.kind == CommandKind::Shot || command.kind == CommandKind::State ||
                     command.kind == CommandKind::UntilTick || command.kind == CommandKind::UntilPicture;
        if (!looks || !step(command, headlessNowNanos(), due)) break;
        ++next;
        phase = 0;
    }
    bool written = true;
    // The tick the run ended in shows the screen as the run left it, as a video's last frame.
    for (TickShot& shot : tickShots) {
        if (shot.command.first == pcTickCount()) headlessScreenImage(shot.picture);
        written = writeTickShot(shot) && written;
    }
    tickShots.clear();
    return written;
}

std::string scriptUnreachedLine() {
    if (next >= script.commands.size()) return "";
    const ScriptCommand& command = script.commands[next];
    const std::string where = textAsShown(script.name) + ":" + std::to_string(command.line) + ": ";
    if (command.kind == CommandKind::UntilPicture)
        return where + "picture " + std::to_string(command.first) + " never came; " +
               (lastLoadedPicture < 0 ? std::string("no picture was loaded")
                                      : "the last one loaded was " +
                                            std::to_string(lastLoadedPicture));
    if (command.kind == CommandKind::UntilTick)
        return where + "tick " + std::to_string(command.first) + " never came; the tick count " +
               "stood at " + std::to_string(pcTickCount());
    return "";
}

void startScript(const Script& newScript) {
    script = newScript;
    tickShots.clear();
    next = 0;
    phase = 0;
    setBotPlaying(BotPlay::off);
    headlessSetDriver(drive);
}
