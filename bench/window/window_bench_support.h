// What the window benchmarks share: a private Xvfb screen, the real game started on it as a
// child process in a scratch folder, its processor time and memory read from /proc, and an X
// connection of the benchmark's own that drives the game with XTest (as a player's mouse and
// keyboard would) and sees each frame arrive in its window through the Damage extension.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

uint64_t wallNanos();  // monotonic

// ---- processes ----

// Starts `program` with `arguments` in `folder`, with exactly the environment given.
pid_t startProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& folder, const std::vector<std::string>& environment);
// TERM, then KILL if it has not gone within two seconds; returns the exit status.
int stopProcess(pid_t pid);
// Processor time used by all the process's threads so far (scheduler statistics, ns).
uint64_t processCpuNanos(pid_t pid);
// Resident memory now and at its peak, in KiB.
long processRssKib(pid_t pid);
long processPeakRssKib(pid_t pid);

// ---- the private display ----

struct PrivateDisplay {
    pid_t pid = 0;
    std::string name;  // ":N"
};
bool startDisplay(int width, int height, PrivateDisplay& display);
void stopDisplay(PrivateDisplay& display);

// ---- the game in a scratch folder ----

struct GameRun {
    std::string folder;  // scratch: images.dat, ZOVI.DAT, the settings folder
    pid_t pid = 0;
    uint64_t startedAt = 0;
    int padCommands = -1;  // the test build's controller hand, when it has one
};
// Starts the game with images.dat and a ZOVI.DAT of the given speed, with only DISPLAY (and a
// HOME and XDG_CONFIG_HOME inside the scratch folder, so no settings of the machine's are
// read or written) in its environment. With `virtualPad` the game is the test build with the
// controller hand (tests/window/virtual_pad.cpp), given its FIFO in the scratch folder.
bool startGame(const std::string& game, const std::string& imagesDat, int speed,
               const PrivateDisplay& display, GameRun& run,
               const std::vector<std::string>& arguments = {}, bool virtualPad = false);
void stopGame(GameRun& run);
// One command to the controller hand ("attach", "press 0 x", "axis 0 leftx 32767").
bool padCommand(GameRun& run, const std::string& command);
// Waits until the hand has answered `line` (a whole line of its answers).
bool padAnswered(const GameRun& run, const std::string& line, double seconds);

// ---- watching and driving the window ----

struct WindowWatch;
// Connects to the display and waits for a window titled `title`; frames presented into it are
// counted from then on.
WindowWatch* watchWindow(const PrivateDisplay& display, const char* title, double seconds);
void unwatch(WindowWatch* watch);
int windowWidth(WindowWatch* watch);
int windowHeight(WindowWatch* watch);
// Waits for the next frame presented into the window, until the deadline; returns the moment
// it arrived, or 0. A frame is a burst of damage with no gap of a millisecond in it.
uint64_t nextFrame(WindowWatch* watch, uint64_t deadline);
// Waits until no frame has arrived for `quietSeconds`, at most `seconds`; true when it went quiet.
bool waitQuiet(WindowWatch* watch, double quietSeconds, double seconds);
// Counts the frames arriving until the deadline.
int countFrames(WindowWatch* watch, uint64_t deadline);
// Input as XTest sends it: the pointer to a point of the window, a button, a key (keysym name).
void movePointer(WindowWatch* watch, int x, int y);
void pressButton(WindowWatch* watch, int button, bool down);
void tapKey(WindowWatch* watch, const char* keysym);
// Takes the keyboard focus away from the window (as when the player turns to another), and
// gives it back.
void dropFocus(WindowWatch* watch);
void giveFocus(WindowWatch* watch);
// The window's pixels in a rectangle, as 32-bit values.
std::vector<uint32_t> grab(WindowWatch* watch, int x, int y, int width, int height);

// Drives a freshly started game to the first level's field: the key prompt, the two intro
// pictures, New Game on the menu, the level's card. The picture must fill the window.
bool driveIntoLevel(WindowWatch* watch);
