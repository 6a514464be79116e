// The machine model's side that only backends see: the clock they provide, the input they feed
// in, and the event times they sleep towards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- provided by each backend ---------------------------------------------------------------

// Monotonic time of the machine in nanoseconds (virtual in the headless backend).
uint64_t platformNowNanos();
// The host's date and time in seconds (set by the runner in the headless backend): what the
// game's time of day reads, unless the answer hooks answer instead (machine_answers.h).
uint32_t platformClockSeconds();

// ---- provided by the host's services (host/standard_streams.cpp, its Windows version) -------

// Whether standard error goes where standard output goes (the same terminal or file), so that
// a line meant for both is shown once.
bool hostStderrIsStdout();
// Hands a notice for the player to the backend's showing of them (host/player_notices.h):
// `words` to show, `line` as said on standard error.
void hostTellPlayer(const std::string& words, const std::string& line);

// ---- provided by the core for the backends ------------------------------------------------

// Puts one DOS key code into the keyboard queue (an extended key is two calls: 0, scan code).
// A full queue drops the code, as the BIOS buffer did.
void pcPushKey(uint8_t code);
// Sets the mouse driver's position (clamped to 0 ... 639, 0 ... 199) and button word.
void pcSetMouse(int x, int y, int buttons);
int pcMouseButtons();
// The same two halves for a host whose events come faster than the game reads the mouse: the
// position is always the latest, while every button change is shown to the game by one read
// of its own, so a press released before the next read still counts once. A queued change
// goes out at the very next read; nothing waits behind it. A change the game was not looking
// for (made when it was not reading the mouse again and again, pcMouseWatched, and with no read
// within one tick of it, or of the read that showed the change before it) is passed over: the
// buttons simply stand as they are now.
void pcSetMousePosition(int x, int y);
void pcQueueMouseButtons(int buttons);
// A queued button change waits for the game's next read.
bool pcMouseButtonsQueued();
// Whether the game is reading the mouse again and again (its last read within two ticks of now,
// or within twice the time between its last two reads where the game's frames run slow): a
// click made now will count.
bool pcMouseWatched();

// What the game has looked at since the last call: the tick count, the retrace bit, the mouse.
// A backend need wake for ticks or retrace edges only while the game watches them, and for a
// queued button change only while the game reads the mouse.
struct PcPolls {
    bool ticks;
    bool retrace;
    bool mouse;
};
PcPolls pcTakePolls();

// Until when a backend may sleep when the game waits: the next tick or retrace edge (of those
// the game watches, in the second form), or during a playback the moment the recording's next
// answer is due. UINT64_MAX when nothing of these is due.
uint64_t pcNextWakeNanos(uint64_t now);
uint64_t pcNextWakeNanos(uint64_t now, const PcPolls& polls);

// The machine as it stands, for backends and tools. The game's own questions (platform.h) go
// through the answer hooks (machine_answers.h); these never do, so looking never changes a
// recording.
uint32_t pcTickCount();
bool pcInRetrace();
bool pcKeyWaiting();
void pcMousePosition(int* x, int* y);
// True while the game waits in a key read for a key to come (a prompt, a typed name or code),
// so that a backend can offer a way of typing.
bool pcWaitingForKey();

// When the tick count next changes, and when the retrace bit next flips, seen from `now`.
uint64_t pcNextTickNanos(uint64_t now);
uint64_t pcNextRetraceEdgeNanos(uint64_t now);
// When the tick count reaches `tick` (`now` when it has already).
uint64_t pcTickDueNanos(uint32_t tick, uint64_t now);

constexpr uint64_t kRetraceHz = 70;

// Counts every change to video memory or colour table a backend might have to present: it
// goes up on each DAC write and mode switch; video memory itself is compared by the backend.
uint64_t pcDacVersion();

// The folders of the data files and of the save files (empty: the current folder).
void pcSetDataFolder(const std::string& folder);
void pcSetSaveFolder(const std::string& folder);
// The folders the data files were looked for in, in order, for the game's message when one is
// missing (platformDataFoldersTried).
void pcSetDataFoldersTried(const std::vector<std::string>& folders);
// For a host that keeps the save folder elsewhere as well (a browser's storage, shared by the
// page's tabs): `refresh` brings the latest copy of the save folder in before a save file is
// read; a change runs between `begin` (which keeps other copies of the game out and brings the
// latest copy in) and `end` (which stores the folder when `written` and lets the others in).
// Any of them may be null.
struct SaveStorageHooks {
    void (*refresh)() = nullptr;
    void (*begin)() = nullptr;
    void (*end)(bool written) = nullptr;
};
void pcSetSaveStorageHooks(const SaveStorageHooks& hooks);

// Standard output carries the console's copy (and, from the headless runner, lines of its
// own). Ends the line the copy stands inside, if it does; the text screen is not touched. The
// backends call it when the program ends, and the runner before each line of its own, so the
// shell's prompt and every such line start at the left.
void pcFinishStdoutLine();

// How many times the game has said a level begins (platformLevelBegins), and of the last time
// the level's number and the tick count then.
struct PcLevelsBegun {
    uint32_t count = 0;
    int level = 0;
    uint32_t tick = 0;
};
PcLevelsBegun pcLevelsBegun();

// The console's copy on standard output: while off, nothing of it is written; otherwise the
// next `skip` bytes it would write are left out (they were written once already, by a run of
// the same program before it was started again). How far the copy has come (bytes written or
// left out) since power-on.
void pcSetConsoleCopy(bool on);
void pcSkipConsoleCopy(uint64_t skip);
uint64_t pcConsoleCopyWritten();

// Puts the whole model back to its state at power-on (for tests that run many programs).
void pcReset();
// The same for a program started again in the same host (a replay played again from its
// start): the video, the colours, the console (its copy counted from 0 again), the timer, the
// keyboard, the mouse, what the game watches and the far heap go back to power-on (every block
// it held is freed: call this before the game puts its own state back); the answer hooks, the
// folders, the far heap's cap, the storage hooks and whether the copy is on stay as they are.
void pcRestartMachine();
// Caps the far heap (bytes a program may hold) to let tests see allocations fail; 0 lifts it.
void pcSetFarHeapLimit(uint32_t bytes);
uint32_t pcFarHeapHeld();
// The model's conventional memory: 640 KiB, of which the program image takes this much.
constexpr int32_t kConventionalBytes = 640 * 1024;
constexpr int32_t kProgramImageBytes = 128 * 1024;
