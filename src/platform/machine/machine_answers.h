// The questions through which time and input reach the game, and the one way something beside
// the machine may take part in them: answer in the machine's place, or take note of each
// answer the machine gives. A replay installs itself here; the machine never knows who it is.
#pragma once

#include <cstdint>

// The numbers are fixed: recordings keep them.
enum class MachineQuestion : uint8_t {
    tickCount = 2,   // the BIOS tick count
    retrace = 3,     // the vertical-retrace bit
    keyWaiting = 4,  // is a key code waiting?
    readKey = 5,     // the next key code
    mouse = 6,       // the mouse driver's position and buttons
    timeOfDay = 7,   // the date and time in seconds
};

// A mouse answer in one number: x (0 ... 639), y (0 ... 199), buttons (0 ... 3).
constexpr uint32_t packMouse(int x, int y, int buttons) {
    return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 10 |
           static_cast<uint32_t>(buttons) << 18;
}
constexpr int mouseXOf(uint32_t packed) { return static_cast<int>(packed & 0x3FF); }
constexpr int mouseYOf(uint32_t packed) { return static_cast<int>(packed >> 10 & 0xFF); }
constexpr int mouseButtonsOf(uint32_t packed) { return static_cast<int>(packed >> 18 & 3); }

struct MachineAnswerHooks {
    // Answers in the machine's place: true with `answer` set, false to let the machine answer.
    bool (*answerInstead)(MachineQuestion question, uint32_t& answer);
    // Told every answer the machine itself gave, just before the game gets it.
    void (*noteAnswer)(MachineQuestion question, uint32_t answer);
    // When an answer held back is next due (a backend sleeps no longer); UINT64_MAX for none.
    uint64_t (*nextDueNanos)(uint64_t now);
    // True while the host's keys and buttons are not the game's: keys go to `hostKey` then,
    // and button changes are dropped.
    bool (*hostInputTaken)();
    void (*hostKey)(uint8_t code);
    // The machine is being put back to power-on; the hooks are removed after this.
    void (*machineResets)();
};

// Installs the hooks (null: the machine answers alone). They stay until pcReset.
void pcSetAnswerHooks(const MachineAnswerHooks* hooks);
