// Game controllers in the window: SDL's game-controller layer opens each one as it comes (and
// those there at start), keeps what each holds from its own events, and hands the lot, put
// together, to the controller mapping shared with the page, which feeds the machine's mouse
// position and keys (the events put its buttons together with the mouse's). Controllers may
// come and go at any time; the mouse and keyboard go on working.
#include <SDL.h>

#include <cstdint>
#include <cstdio>

#include "platform/controller/controller_input.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/replay/replay_watch.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kMostControllers = 8;
constexpr uint64_t kHintNanos = 5000000000;
constexpr const char* kHint = "A shoots, X changes the crosshair, B gives up";

struct Controller {
    SDL_GameController* handle;
    SDL_JoystickID id;
    PadReading reading;
};
Controller controllers[kMostControllers];
int controllerCount = 0;
bool started = false;
bool pointerBehind = false;  // the controllers moved the crosshair away from the host's pointer
bool hintDue = false;  // a controller has been used; the hint goes up over the game's pictures

double axisValue(int16_t value) { return value < 0 ? value / 32768.0 : value / 32767.0; }

struct ButtonOf {
    SDL_GameControllerButton sdl;
    uint32_t pad;
};
constexpr ButtonOf kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, kPadA},
    {SDL_CONTROLLER_BUTTON_B, kPadB},
    {SDL_CONTROLLER_BUTTON_X, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY},
    {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_GUIDE, kPadGuide},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
};

uint32_t padButtonOf(uint8_t button) {
    for (const ButtonOf& entry : kButtons)
        if (entry.sdl == button) return entry.pad;
    return 0;
}

void setAxis(PadReading& reading, uint8_t axis, int16_t raw) {
    double value = axisValue(raw);
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: reading.left.x = value; break;
        case SDL_CONTROLLER_AXIS_LEFTY: reading.left.y = value; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: reading.right.x = value; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: reading.right.y = value; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: reading.leftTrigger = value; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: reading.rightTrigger = value; break;
        default: break;
    }
}

Controller* controllerWithId(SDL_JoystickID id) {
    for (int i = 0; i < controllerCount; ++i)
        if (controllers[i].id == id) return &controllers[i];
    return nullptr;
}

void open(int deviceIndex) {
    if (controllerCount == kMostControllers) return;
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (handle == nullptr) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    if (controllerWithId(id) != nullptr) {  // opened already: SDL counts the opens
        SDL_GameControllerClose(handle);
        return;
    }
    Controller& added = controllers[controllerCount++];
    added = Controller{handle, id, PadReading{}};
    // What it holds as it arrives counts as held, not as pressed now.
    for (const ButtonOf& entry : kButtons)
        if (SDL_GameControllerGetButton(handle, entry.sdl)) added.reading.buttons |= entry.pad;
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis)
        setAxis(added.reading, static_cast<uint8_t>(axis),
                SDL_GameControllerGetAxis(handle, static_cast<SDL_GameControllerAxis>(axis)));
}

void close(SDL_JoystickID id) {
    Controller* gone = controllerWithId(id);
    if (gone == nullptr) return;
    SDL_GameControllerClose(gone->handle);
    *gone = controllers[--controllerCount];
}

PadReading combined() {
    PadReading all;
    for (int i = 0; i < controllerCount; ++i) padCombine(all, controllers[i].reading);
    return all;
}

// Hands the controllers' state to the mapping; true when the game got something new.
bool update() {
    uint64_t now = sdlWallNanos();
    PadOutcome outcome = padUpdate(combined(), now, sdlPaused());
    if (outcome.used) SDL_ShowCursor(SDL_DISABLE);
    if (outcome.firstUse) hintDue = true;
    if (hintDue && watchOn()) hintDue = false;  // the watcher's buttons are others
    if (hintDue && platformVideoMode() == kVideoModeGraphics) {
        sdlShowNotice(kHint, now + kHintNanos);
        hintDue = false;
    }
    if (padTakeCrosshairMoved()) pointerBehind = true;
    return outcome.input;
}

}  // namespace

void sdlStartControllers() {
    // Without the controller layer the game is played with the mouse as ever.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        platformWarning(std::string("hoofstorm: no game controllers: ") + SDL_GetError());
        return;
    }
    started = true;
}

void sdlStopControllers() {
    while (controllerCount > 0) close(controllers[0].id);
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started = false;
}

bool sdlHandleControllerEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: open(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: close(event.cdevice.which); break;
        case SDL_CONTROLLERAXISMOTION: {
            Controller* controller = controllerWithId(event.caxis.which);
            if (controller == nullptr) return false;
            setAxis(controller->reading, event.caxis.axis, event.caxis.value);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Controller* controller = controllerWithId(event.cbutton.which);
            if (controller == nullptr) return false;
            uint32_t bit = padButtonOf(event.cbutton.button);
            // A replay's watcher: A pauses, the bumpers go by level and so on; B still stops.
            if (event.type == SDL_CONTROLLERBUTTONDOWN && !sdlPaused() && sdlWatchPadButton(bit))
                return true;
            if (event.type == SDL_CONTROLLERBUTTONDOWN) controller->reading.buttons |= bit;
            else controller->reading.buttons &= ~bit;
            break;
        }
        default: return false;
    }
    update();
    return true;
}

bool sdlControllerChores() {
    if (controllerCount == 0 && !padKeyboard().open && padMouseButtons() == 0 && !hintDue) return false;
    return update();
}

uint64_t sdlControllersDueWall() { return controllerCount == 0 ? UINT64_MAX : padDueNanos(); }

void sdlControllersReleaseAll() { padReleaseAll(sdlWallNanos()); }

bool sdlTakePointerBehind() {
    bool behind = pointerBehind;
    pointerBehind = false;
    return behind;
}
