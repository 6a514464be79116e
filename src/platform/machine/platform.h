// The stand-in for the PC the game was written for: what DOS, the BIOS, the VGA card, the
// interval timer and the mouse driver offered, in host-neutral form. The game's input and
// graphics code call only these functions; nothing here knows about deer, menus or scores.
//
// The machine model (video memory, DAC, text console, tick count, key queue, mouse state, far
// heap) lives in the shared core; each backend (sdl, headless) supplies the clock, the waiting
// and the host's input and output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// ---- video --------------------------------------------------------------------------------

constexpr int kVideoModeGraphics = 0x13;  // 320 x 200, 256 colours
constexpr int kVideoModeText = 3;         // 80 x 25 colour text
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kScreenBytes = kScreenWidth * kScreenHeight;

// The 64,000 bytes of mode 13h video memory; what the display shows through the DAC.
extern uint8_t platformVideoRam[kScreenBytes];

// Switches the video mode: 0x13 clears the video memory to 0 and loads the default colours,
// 3 clears the text screen and homes its cursor.
void platformSetVideoMode(int mode);
int platformVideoMode();

// The colour table as the ports behaved: 3C8h sets the write index, 3C7h the read index, 3C9h
// carries red, green, blue (0 ... 63) one after another; the index advances after each blue.
void platformDacWriteIndex(uint8_t index);
void platformDacReadIndex(uint8_t index);
void platformDacWriteData(uint8_t value);
uint8_t platformDacReadData();
// The 768 components (0 ... 63) the display applies right now.
const uint8_t* platformDacTable();

// Bit 3 of port 3DAh: the display is in its vertical retrace (70 a second in mode 13h).
bool platformInRetrace();

// ---- text console (mode 3) ----------------------------------------------------------------

constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 25;

// Writes text to the 80 x 25 screen ('\n' starts a new line, the screen scrolls) and mirrors it
// to standard output at once. Where the text screen is cleared (mode 3 is set) in the middle of
// a line, and when the program ends there, the copy on standard output gets a line break.
void platformConsoleWrite(const char* text);
void platformConsolePutChar(char c);
// A message the player must not miss: on the screen (and so on standard output) and on
// standard error.
void platformConsoleWriteError(const char* text);
// A line for the player outside the game's own screens (a save that failed, a screenshot
// taken): `line` and a line break on standard error. Where standard error is the terminal that
// standard output is, the console's copy is ended first, so the line never lands in the middle
// of one of the game's (the key prompt has none of its own).
void platformWarning(const std::string& line);
// A failure the player must know of (a save, a kept run, a screenshot, the window's settings):
// `line` on standard error as platformWarning says it, and `notice`, a few words of the
// window's own ("Speed not saved"), shown where the player looks whether or not a terminal is
// there: over the picture in the window for a few seconds (never over a level's deer), in the
// page's bar. The game's own screens and texts do not change.
void platformTellPlayer(const char* notice, const std::string& line);
// The 80 x 25 characters (row after row) and the cursor, for a backend that draws them.
const char* platformConsoleCells();
int platformConsoleCursorRow();
int platformConsoleCursorColumn();
// The PC's 8 x 8 character set, as its ROM holds it (our own drawing of it): codes 0 ... 127,
// 8 bytes a glyph, top row first, bit 7 the leftmost pixel. The game draws its text with it,
// and the text screen shows it from the start, before the game has drawn anything.
constexpr int kFontGlyphs = 128;
extern const uint8_t fontGlyphs[kFontGlyphs * 8];
// The 8 x 8 glyphs (128 codes, 8 bytes each, bit 7 leftmost) a backend draws the console with;
// the ROM's until the game names others.
void platformSetConsoleFont(const uint8_t* glyphs);
const uint8_t* platformConsoleFont();

// ---- interval timer -----------------------------------------------------------------------

constexpr uint32_t kTimerInputHz = 1193182;

// Channel 0 divisor (0 means 65536). The tick count goes on from where it stands, at the new
// rate of 1,193,182 / divisor ticks a second.
void platformSetTimerDivisor(uint16_t divisor);
uint16_t platformTimerDivisor();
// The BIOS tick count.
uint32_t platformTickCount();

// ---- keyboard -----------------------------------------------------------------------------

// DOS key codes: characters as typed, an extended key as 0 followed by its scan code.
bool platformKeyWaiting();
// The next code; waits (idling) when none is waiting.
uint8_t platformReadKey();

// ---- mouse --------------------------------------------------------------------------------

// Driver function 00h: resets the driver; returns 0xFFFF (installed) and the button count.
int16_t platformMouseReset(int16_t* buttons);
void platformMouseShowPointer();
void platformMouseHidePointer();
bool platformMousePointerShown();
// Driver function 03h: x 0 ... 639 (two units a pixel), y 0 ... 199, button word (bit 0 left,
// bit 1 right).
void platformMouseRead(int16_t* x, int16_t* y, int16_t* buttons);

// ---- files ------------------------------------------------------------------------------

// Where the game's files are on the host: `images.dat` (read only) is a data file, `ZOVI.DAT`
// and its temporary are save files. The game names them as it always has; the backend decides
// the folders, which are the current folder unless it says otherwise.
std::string platformDataPath(const char* name);
std::string platformSavePath(const char* name);
// The folder the data files were found in, as a whole path, for messages about them.
std::string platformDataFolder();
// The folders the data files were looked for in, in order, as the player reads them
// ("/home/me, /usr/local/bin, /usr/local/share/hoofstorm"); the data folder alone when the
// backend did not search.
std::string platformDataFoldersTried();
// fopen, rename (over a file that exists, in one step) and remove for the game's files: the
// path is UTF-8 on every host.
std::FILE* platformOpenFile(const std::string& path, const char* mode);
bool platformRenameFile(const std::string& from, const std::string& to);
bool platformRemoveFile(const std::string& path);
// A new, empty folder of a unique name, only the player's, in the host's temporary folder; its
// name starts with `start`. "" with the reason in `why` when none could be made.
std::string platformMakeTemporaryFolder(const std::string& start, std::string& why);
// Opens a file of the game's for reading (a data file, a settings file) without ever waiting on
// something that only bears its name: a FIFO, a device or a folder is refused. nullptr when it
// cannot be read: `missing` says whether nothing bears the name, `problem` why, as the end of a
// sentence that starts with the file's name ("is a FIFO, not a file", "Permission denied").
std::FILE* platformOpenForReading(const std::string& path, bool& missing, std::string& problem);
// Opens a file of the game's for writing (a recording, a picture), made when missing and
// emptied when there, with the same care: something that only bears the name is refused, left
// as it is and never waited on. nullptr with `problem` as above.
std::FILE* platformOpenForWriting(const std::string& path, std::string& problem);

// Save files are read and changed under a lock that every copy of the game running on the
// machine takes (two windows, a window and a runner, two browser tabs), so a change is made to
// the file as it is at that moment and never writes over what another copy saved meanwhile.
enum class SaveReadResult { kRead, kMissing, kRefused };
// Reads the save file's first `count` bytes (zeros where it is shorter) as one whole: never
// half of a change that another copy is making. `problem` (one line naming the file) unless
// kRead; kRefused for something that is not a file or cannot be read.
SaveReadResult platformReadSaveFile(const char* name, void* bytes, size_t count,
                                    std::string& problem);

// The change a caller makes to a save file's bytes, given the bytes as the file holds them now
// (`fileWasThere`) or, for a file that does not exist, as the caller put them in. False when
// nothing is to be written.
using SaveChange = bool (*)(void* bytes, bool fileWasThere, void* context);
enum class SaveChangeResult { kWritten, kUnchanged, kFailed };
// Reads the save file again under the lock, applies `change` and writes the result, all before
// another copy may touch the file; `bytes` then hold the record as changed (written or not).
// A missing file is made only if `change` asks for it (and when two copies make it at once,
// the second's change goes into the first's file). Written whole so that a crash or a full
// disk never leaves it half written: into a temporary of this copy's own beside it (beside the
// file it links to, for a link), flushed to disk, renamed over it, the folder flushed after;
// where no temporary can be made there, the file is written in place, still under the lock. A
// file the player may not write is left as it is. kFailed, with `failure` saying what and why
// (one line, no newline), when nothing was saved.
SaveChangeResult platformChangeSaveFile(const char* name, void* bytes, size_t count,
                                        SaveChange change, void* context, std::string& failure);
// Writes `count` bytes at `offset` into the save file in place, under the same lock, and
// leaves every other byte as it is. kUnchanged, making no file, when there is none.
SaveChangeResult platformPatchSaveFile(const char* name, size_t offset, const void* bytes,
                                       size_t count, std::string& failure);

// ---- clock, memory, waiting, exit ----------------------------------------------------------

// Waits the given number of milliseconds (the run-time library's delay).
void platformDelay(uint32_t ms);
// The date and time in seconds, for the random seed.
uint32_t platformTimeOfDaySeconds();

// The far heap. Allocations count against the 640 KiB conventional memory of the model.
void* platformFarAlloc(size_t bytes);
void platformFarFree(void* block);
// Free conventional memory: 640 KiB less the program image and what the far heap holds.
int32_t platformFreeConventionalMemory();

// Called by every polling loop of the game: sleeps until the next tick, retrace edge, input
// event or delay end, pumps host events and presents the frame. Nothing spins.
void platformIdle();

// Ends the program with the given status (static objects are destroyed as at a normal exit).
[[noreturn]] void platformExit(int status);

// The game says when play is under way that leaving now would lose (a level being played), so
// a host that can ask before it is closed (the browser page) asks then and only then.
void platformSetPlayInProgress(bool inProgress);
bool platformPlayInProgress();

// The game says a level begins (its title card is next), naming it by its number (900 the
// bonus level), for a host that lets the watcher of a replay go to the start of any level.
// Nothing the game does depends on it.
void platformLevelBegins(int levelNumber);

// The game says while Escape ends the program (its main menu), so a host whose Escape is a
// button easily touched by mistake (a touch screen's) asks once more first.
void platformSetEscapeEndsProgram(bool ends);
bool platformEscapeEndsProgram();

// The buttons on the game's screen now, each as the mouse positions that press it (driver
// units, both ends inclusive), so a host whose pointer is a finger can take a tap that lands
// just beside one as a tap on it. What the game draws and tests does not change. Each screen
// with buttons offers them as it starts and takes them back (count 0) when it ends.
struct PlatformTapTarget {
    int16_t left, top, right, bottom;
};
constexpr int kMostTapTargets = 8;
void platformOfferTapTargets(const PlatformTapTarget* targets, int count);
// The targets offered now, at most kMostTapTargets; their number.
int platformTapTargets(const PlatformTapTarget** targets);

// ---- the game ------------------------------------------------------------------------------

// The game's entry routine, which the backend's main calls once it has set itself up.
int gameMain();
// Puts the game's own state back as the program found it when it started (its shared state,
// its sprites, the memory it held), after its entry routine was left half way by an exception:
// for a host that plays a replay again from its beginning within one process.
void gameStartAfresh();

// What the run has come to so far, for a host that keeps a list of the runs it recorded: the
// best score of its games, the furthest level any of them reached (21: all twenty won; 0: no
// game begun), the speed setting, and whether a score of it earned a place in the high-score
// table. The game keeps these as it goes; asking changes nothing.
struct GameRunSummary {
    uint32_t bestScore = 0;
    int levelReached = 0;
    int speed = 0;
    bool placedInTable = false;
};
GameRunSummary gameRunSummary();

// The game's own rule for taking in a save file that an earlier version kept elsewhere (an
// installed Windows copy once kept ZOVI.DAT in its own folder): `bytes` is how much of the
// file the game uses, and `merge` takes the other file's bytes into those of the file in use,
// false when that changes nothing.
struct SaveMerge {
    size_t bytes;
    bool (*merge)(void* into, const void* former);
};
SaveMerge gameSaveMerge();
