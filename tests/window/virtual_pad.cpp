// A test build's controller hand: linked into the whole window game, it plugs SDL virtual
// joysticks in and out and moves their sticks and buttons, so that the game gets them through
// SDL's real event path exactly as from a controller on the couch.
//
// With HOOFSTORM_VIRTUAL_PAD naming a FIFO it reads commands from it, one a line, on a thread
// of its own, and answers each in the file HOOFSTORM_VIRTUAL_PAD_LOG with "ok N" (N counting
// the commands from 1) after any lines of its own:
//   attach                      plug in a controller; "attached SLOT"
//   detach SLOT                 unplug it
//   press SLOT BUTTON, release SLOT BUTTON   (a b x y back guide start leftstick rightstick
//                               leftshoulder rightshoulder up down left right)
//   tap SLOT BUTTON             press, hold until SDL has taken it in, release, and the same
//   axis SLOT AXIS VALUE        leftx lefty rightx righty lefttrigger righttrigger, -32768 ... 32767
//   steer SLOT X Y              the left stick, pushed as a player would, until the mouse
//                               driver's position is within a pixel of (X, Y); "steered X Y"
//   shoot-deer SLOT             the same after the running deer until the crosshair is well
//                               inside it, then A pressed and let go while the stick keeps
//                               after it; "shot" (or "no deer" after 4 s)
//   state                       "state score=S mouse=X,Y buttons=B"
// The game's state is read from this thread while the game runs: a test's look, no more.
#include <SDL.h>
#include <time.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "common/game_state.h"
#include "gfx/sprite.h"
#include "levels/levels.h"
#include "platform/controller/controller_input.h"
#include "platform/controller/stick_motion.h"
#include "platform/machine/pc_model.h"

namespace {

constexpr int kSlots = 8;
SDL_Joystick* slots[kSlots] = {};
std::FILE* answers = nullptr;

void answer(const char* format, ...) __attribute__((format(printf, 1, 2)));
void answer(const char* format, ...) {
    va_list list;
    va_start(list, format);
    std::vfprintf(answers, format, list);
    va_end(list);
    std::fputc('\n', answers);
    std::fflush(answers);
}

void sleepMs(int ms) {
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

struct Named {
    const char* name;
    int value;
};
constexpr Named kButtons[] = {
    {"a", SDL_CONTROLLER_BUTTON_A}, {"b", SDL_CONTROLLER_BUTTON_B}, {"x", SDL_CONTROLLER_BUTTON_X},
    {"y", SDL_CONTROLLER_BUTTON_Y}, {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"guide", SDL_CONTROLLER_BUTTON_GUIDE}, {"start", SDL_CONTROLLER_BUTTON_START},
    {"leftstick", SDL_CONTROLLER_BUTTON_LEFTSTICK}, {"rightstick", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {"leftshoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {"rightshoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}, {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN}, {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};
constexpr Named kAxes[] = {
    {"leftx", SDL_CONTROLLER_AXIS_LEFTX}, {"lefty", SDL_CONTROLLER_AXIS_LEFTY},
    {"rightx", SDL_CONTROLLER_AXIS_RIGHTX}, {"righty", SDL_CONTROLLER_AXIS_RIGHTY},
    {"lefttrigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT}, {"righttrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
};

template <size_t N>
int lookUp(const Named (&table)[N], const char* name) {
    for (const Named& entry : table)
        if (std::strcmp(entry.name, name) == 0) return entry.value;
    return -1;
}

SDL_Joystick* slot(int index) { return index >= 0 && index < kSlots ? slots[index] : nullptr; }

void attach() {
    // the game starts its controller layer with the window
    while (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) sleepMs(5);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual test pad";
    int device = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* joystick = device < 0 ? nullptr : SDL_JoystickOpen(device);
    for (int i = 0; i < kSlots && joystick != nullptr; ++i)
        if (slots[i] == nullptr) {
            slots[i] = joystick;
            return answer("attached %d", i);
        }
    answer("attach failed: %s", SDL_GetError());
}

void detach(int index) {
    SDL_Joystick* joystick = slot(index);
    if (joystick == nullptr) return answer("no controller in slot %d", index);
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    slots[index] = nullptr;
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
        if (SDL_JoystickGetDeviceInstanceID(device) == id) {
            SDL_JoystickDetachVirtual(device);
            return;
        }
}

// Sets a button and waits (5 s at most) until SDL has taken it in: the game's main thread, as
// it takes its events, copies the virtual state into the joystick and queues the event for
// the game. A press let go before that would be lost, as a real one would be.
bool setButtonSeen(SDL_Joystick* joystick, int button, bool down) {
    SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    for (int waited = 0; waited < 5000; waited += 2) {
        if ((SDL_JoystickGetButton(joystick, button) != 0) == down) return true;
        sleepMs(2);
    }
    return false;
}

void pushStick(SDL_Joystick* joystick, double x, double y) {
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<int16_t>(x * 32767));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<int16_t>(y * 32767));
}

// How far to push the stick for a crosshair speed of `pixelsPerSecond`: the mapping's curve
// the other way round.
double deflectionFor(double pixelsPerSecond) {
    double full = kLeftStickPixelsPerSecond * padStickSpeed();
    double past = std::pow(std::min(1.0, pixelsPerSecond / full), 1.0 / kStickCurve);
    return kStickDeadZone + 0.01 + past * (1.0 - kStickDeadZone - 0.01);
}

// Pushes the stick towards the point `where` gives (in picture pixels) until within `near`
// pixels of it, as a player's thumb closes in: fast when far, slow when near.
template <typename Where>
bool steer(SDL_Joystick* joystick, Where where, double near, int giveUpMs, bool keepOn = false) {
    for (int elapsed = 0; elapsed < giveUpMs; elapsed += 5) {
        double tx, ty;
        if (!where(&tx, &ty)) {
            pushStick(joystick, 0, 0);
            sleepMs(5);
            continue;
        }
        int mx, my;
        pcMousePosition(&mx, &my);
        double dx = tx - mx / 2.0, dy = ty - my;
        double distance = std::hypot(dx, dy);
        if (distance <= near) {
            if (!keepOn) pushStick(joystick, 0, 0);
            return true;
        }
        double deflection = deflectionFor(std::max(15.0, distance * 10));
        pushStick(joystick, dx / distance * deflection, dy / distance * deflection);
        sleepMs(5);
    }
    pushStick(joystick, 0, 0);
    return false;
}

bool runningDeer(double* x, double* y) {
    const Sprite* deer = nullptr;
    if (levelInPlay && zoviSprite.state == 1) deer = &zoviSprite;
    else if (levelInPlay && secondZovi != nullptr && secondZovi->state == 1) deer = secondZovi;
    if (deer == nullptr) return false;
    *x = deer->x + 18;  // the middle of its 37 x 29 box
    *y = deer->y + 14;
    return true;
}

void command(const char* line) {
    char verb[32] = "", name[32] = "";
    int index = -1, a = 0, b = 0;
    int fields = std::sscanf(line, "%31s %d %31s %d", verb, &index, name, &a);
    std::string what = verb;
    if (what == "attach") return attach();
    if (what == "state") {
        int x, y;
        pcMousePosition(&x, &y);
        return answer("state score=%u mouse=%d,%d buttons=%d", static_cast<unsigned>(score), x, y,
                      pcMouseButtons());
    }
    SDL_Joystick* joystick = slot(index);
    if (fields < 2 || joystick == nullptr) return answer("no controller in slot %d", index);
    if (what == "detach") return detach(index);
    if (what == "tap") {
        int button = lookUp(kButtons, name);
        if (button < 0) return answer("no button %s", name);
        if (!setButtonSeen(joystick, button, true) || !setButtonSeen(joystick, button, false))
            return answer("the game did not take the tap of %s", name);
        return;
    }
    if (what == "press" || what == "release") {
        int button = lookUp(kButtons, name);
        if (button < 0) return answer("no button %s", name);
        if (!setButtonSeen(joystick, button, what == "press"))
            return answer("the game did not take the %s of %s", what.c_str(), name);
        return;
    }
    if (what == "axis" && fields == 4) {
        int axis = lookUp(kAxes, name);
        if (axis < 0) return answer("no axis %s", name);
        SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<int16_t>(a));
        return;
    }
    if (what == "steer" && std::sscanf(line, "%*s %*d %d %d", &a, &b) == 2) {
        double tx = a / 2.0, ty = b;
        auto fixed = [&](double* x, double* y) {
            *x = tx;
            *y = ty;
            return true;
        };
        int x, y;
        bool there = steer(joystick, fixed, 1.0, 5000);
        pcMousePosition(&x, &y);
        return answer(there ? "steered %d %d" : "steer failed at %d %d", x, y);
    }
    if (what == "shoot-deer") {
        if (!steer(joystick, runningDeer, 6.0, 4000, true)) return answer("no deer");
        setButtonSeen(joystick, SDL_CONTROLLER_BUTTON_A, true);
        steer(joystick, runningDeer, 0.0, 60, true);
        setButtonSeen(joystick, SDL_CONTROLLER_BUTTON_A, false);
        steer(joystick, runningDeer, 0.0, 60);
        return answer("shot");
    }
    answer("unknown command: %s", line);
}

// Each writer of the FIFO in turn: a script may open it once or once a command.
void serve(std::string fifo) {
    char line[256];
    for (int count = 1;;) {
        std::FILE* commands = std::fopen(fifo.c_str(), "r");
        if (commands == nullptr) return answer("cannot read %s", fifo.c_str());
        for (; std::fgets(line, sizeof line, commands) != nullptr; ++count) {
            line[std::strcspn(line, "\n")] = '\0';
            command(line);
            answer("ok %d", count);
        }
        std::fclose(commands);
    }
}

// Started before main, as the game's own code cannot know of it.
struct Start {
    Start() {
        const char* fifo = std::getenv("HOOFSTORM_VIRTUAL_PAD");
        const char* log = std::getenv("HOOFSTORM_VIRTUAL_PAD_LOG");
        if (fifo == nullptr || log == nullptr) return;
        answers = std::fopen(log, "w");
        if (answers == nullptr) return;
        std::thread(serve, std::string(fifo)).detach();
    }
} start;

}  // namespace
