// The shared machine model: video memory, colour table, text console, interval timer,
// keyboard queue, mouse driver state and far heap. Backends supply the clock and the waiting.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "platform/machine/console_wrap.h"
#include "platform/machine/machine_answers.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"

uint8_t platformVideoRam[kScreenBytes];

namespace {

// ---- answers: the machine's own, unless its hooks answer instead ----
const MachineAnswerHooks* answerHooks = nullptr;

template <typename Live>
uint32_t answerTheGame(MachineQuestion question, Live live) {
    uint32_t given;
    if (answerHooks != nullptr && answerHooks->answerInstead(question, given)) return given;
    given = static_cast<uint32_t>(live());
    if (answerHooks != nullptr) answerHooks->noteAnswer(question, given);
    return given;
}

bool hostInputTaken() { return answerHooks != nullptr && answerHooks->hostInputTaken(); }

int videoMode = kVideoModeText;

// ---- colour table ----
uint8_t dac[768];
int dacWriteIndex = 0;
int dacWriteComponent = 0;
int dacReadIndex = 0;
int dacReadComponent = 0;
uint64_t dacVersion = 0;

// The colours mode 13h starts with: the 16 text colours, a grey ramp, then hue rings.
void loadDefaultDac() {
    static const uint8_t ega[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) dac[i * 3 + c] = ega[i][c];
    for (int i = 0; i < 16; ++i) {
        uint8_t grey = static_cast<uint8_t>(i * 63 / 15);
        for (int c = 0; c < 3; ++c) dac[(16 + i) * 3 + c] = grey;
    }
    for (int i = 32; i < 256; ++i) {
        int ring = (i - 32) / 24;  // brightness band
        int hue = (i - 32) % 24;   // position round the colour wheel
        int level = 63 - ring * 7;
        int rise = hue % 8 * level / 8;
        int r = 0, g = 0, b = 0;
        switch (hue / 8) {
            case 0: r = level; g = rise; break;
            case 1: g = level; b = rise; break;
            default: b = level; r = rise; break;
        }
        dac[i * 3 + 0] = static_cast<uint8_t>(r);
        dac[i * 3 + 1] = static_cast<uint8_t>(g);
        dac[i * 3 + 2] = static_cast<uint8_t>(b);
    }
    ++dacVersion;
}

// ---- text console ----
char consoleCells[kConsoleRows * kConsoleColumns];
int cursorRow = 0;
int cursorColumn = 0;
// The ROM's character set until the game names its own.
const uint8_t* consoleFont = fontGlyphs;
// Whether the standard-output copy of the console stands at the start of a line.
bool stdoutAtLineStart = true;
// The copy: on or off, bytes still to leave out, how far it has come.
bool copyOn = true;
uint64_t copySkip = 0;
uint64_t copyCome = 0;

void copyOut(const char* text, size_t count) {
    if (!copyOn) return;
    copyCome += count;
    if (copySkip >= count) {
        copySkip -= count;
        return;
    }
    text += copySkip;
    count -= static_cast<size_t>(copySkip);
    copySkip = 0;
    std::fwrite(text, 1, count, stdout);
    std::fflush(stdout);
}

void clearConsole() {
    std::memset(consoleCells, ' ', sizeof consoleCells);
    cursorRow = 0;
    cursorColumn = 0;
}

void consoleNewLine() {
    cursorColumn = 0;
    if (++cursorRow == kConsoleRows) {
        std::memmove(consoleCells, consoleCells + kConsoleColumns,
                     (kConsoleRows - 1) * kConsoleColumns);
        std::memset(consoleCells + (kConsoleRows - 1) * kConsoleColumns, ' ', kConsoleColumns);
        cursorRow = kConsoleRows - 1;
    }
}

void consoleStore(char c) {
    if (c == '\n') {
        consoleNewLine();
    } else if (c == '\r') {
        cursorColumn = 0;
    } else {
        consoleCells[cursorRow * kConsoleColumns + cursorColumn] = c;
        if (++cursorColumn == kConsoleColumns) consoleNewLine();
    }
}

// ---- interval timer ----
// The count runs from `timerBaseTicks` at `timerBaseNanos`; a new divisor restarts the count
// down at that moment, as reprogramming channel 0 does, so the tick count never jumps.
uint32_t timerDivisorClocks = 65536;
uint64_t timerBaseNanos = 0;
uint32_t timerBaseTicks = 0;

uint64_t clocksBetween(uint64_t from, uint64_t to) {
    unsigned __int128 span = to - from;
    return static_cast<uint64_t>(span * kTimerInputHz / 1000000000u);
}

// ---- keyboard ----
uint8_t keyQueue[256];
int keyHead = 0;
int keyCount = 0;
bool waitingForKey = false;

// ---- mouse ----
int mouseXValue = 320;
int mouseYValue = 100;
int mouseButtonWord = 0;
bool mousePointerShown = false;
// Button words the game has still to be shown, oldest first, each by one read; the last is the
// buttons as they are now. Beyond its size, the newest entry is overwritten. Each carries the
// moment it was queued and whether the game was watching the mouse then (it had read it in the
// last two ticks: a host may wake the game a little late). A change made while the game was
// not watching counts only at a read within one tick of it (or of the read before, which showed
// the change ahead of it), so a click made at a prompt that waits for a key is not taken
// seconds later by the next screen that does look.
int queuedButtons[16];
uint64_t queuedAtNanos[16];
bool queuedWatched[16];
int queuedButtonCount = 0;
uint64_t lastMouseReadNanos = 0;
uint64_t readBeforeLastNanos = 0;
int mouseReads = 0;  // counted up to 2: the game watches only once it reads again and again

// ---- what the game watches ----
PcLevelsBegun levelsBegun;
bool tickCountPolled = false;
bool playInProgress = false;  // a level being played, as the game says
bool escapeEndsProgram = false;
PlatformTapTarget tapTargets[kMostTapTargets];
int tapTargetCount = 0;
bool retracePolled = false;
bool mousePolled = false;

// ---- far heap ----
// Each block carries its size in front, so the heap knows what it holds.
struct alignas(16) BlockHeader {
    size_t bytes;
};
uint32_t farHeapHeld = 0;
uint32_t farHeapLimit = 0;
// The blocks held now: a machine started again frees them all, and a pointer the program kept
// from before is then let go of as one it never had.
std::unordered_set<void*>& heldBlocks() {
    static std::unordered_set<void*> blocks;
    return blocks;
}

uint32_t farHeapCapacity() {
    uint32_t model = static_cast<uint32_t>(kConventionalBytes - kProgramImageBytes);
    return farHeapLimit != 0 && farHeapLimit < model ? farHeapLimit : model;
}

struct ModelStart {
    ModelStart() { clearConsole(); }
} modelStart;

}  // namespace

// ---- video ----------------------------------------------------------------------------------

void platformSetVideoMode(int mode) {
    videoMode = mode & 0xFF;
    if (videoMode == kVideoModeGraphics) {
        std::memset(platformVideoRam, 0, sizeof platformVideoRam);
        loadDefaultDac();
    } else {
        // What was on the text screen is gone; what comes next starts a line of its own in
        // the copy too, as it does on the screen.
        clearConsole();
        pcFinishStdoutLine();
        ++dacVersion;
    }
}

int platformVideoMode() { return videoMode; }

void platformDacWriteIndex(uint8_t index) {
    dacWriteIndex = index;
    dacWriteComponent = 0;
}

void platformDacReadIndex(uint8_t index) {
    dacReadIndex = index;
    dacReadComponent = 0;
}

void platformDacWriteData(uint8_t value) {
    dac[dacWriteIndex * 3 + dacWriteComponent] = value & 63;
    if (++dacWriteComponent == 3) {
        dacWriteComponent = 0;
        dacWriteIndex = (dacWriteIndex + 1) & 0xFF;
    }
    ++dacVersion;
}

uint8_t platformDacReadData() {
    uint8_t value = dac[dacReadIndex * 3 + dacReadComponent];
    if (++dacReadComponent == 3) {
        dacReadComponent = 0;
        dacReadIndex = (dacReadIndex + 1) & 0xFF;
    }
    return value;
}

const uint8_t* platformDacTable() { return dac; }

bool pcInRetrace() {
    uint64_t now = platformNowNanos();
    uint64_t frame = now * kRetraceHz / 1000000000u;
    uint64_t start = (frame * 1000000000u + kRetraceHz - 1) / kRetraceHz;
    return now - start < 500000;  // the retrace pulse, half a millisecond
}

bool platformInRetrace() {
    retracePolled = true;
    return answerTheGame(MachineQuestion::retrace, pcInRetrace) != 0;
}

uint64_t pcNextRetraceEdgeNanos(uint64_t now) {
    uint64_t frame = now * kRetraceHz / 1000000000u;
    uint64_t start = (frame * 1000000000u + kRetraceHz - 1) / kRetraceHz;
    if (now - start < 500000) return start + 500000;
    return ((frame + 1) * 1000000000u + kRetraceHz - 1) / kRetraceHz;
}

uint64_t pcDacVersion() { return dacVersion; }

// ---- console --------------------------------------------------------------------------------

void platformConsolePutChar(char c) {
    consoleStore(c);
    copyOut(&c, 1);
    stdoutAtLineStart = c == '\n';
}

void platformConsoleWrite(const char* text) {
    if (*text == '\0') return;
    const char* p = text;
    for (; *p != '\0'; ++p) consoleStore(*p);
    copyOut(text, static_cast<size_t>(p - text));
    stdoutAtLineStart = p[-1] == '\n';
}

void pcFinishStdoutLine() {
    if (stdoutAtLineStart) return;
    copyOut("\n", 1);
    stdoutAtLineStart = true;
}

void pcSetConsoleCopy(bool on) { copyOn = on; }
void pcSkipConsoleCopy(uint64_t skip) { copySkip = skip; }
uint64_t pcConsoleCopyWritten() { return copyCome; }

// Standard output already carries the console: where standard error is the very same file (a
// terminal), the line is not shown twice.
// On the screen it is broken at spaces, never inside a path; the copies keep it as it is (a
// terminal breaks its own lines).
void platformConsoleWriteError(const char* text) {
    if (*text == '\0') return;
    for (char c : wrapForTextScreen(text, cursorColumn)) consoleStore(c);
    std::fputs(text, stdout);
    std::fflush(stdout);
    stdoutAtLineStart = text[std::strlen(text) - 1] == '\n';
    if (!hostStderrIsStdout()) std::fputs(text, stderr);
}

void platformWarning(const std::string& line) {
    if (hostStderrIsStdout()) pcFinishStdoutLine();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void platformTellPlayer(const char* notice, const std::string& line) {
    platformWarning(line);
    hostTellPlayer(notice, line);
}

const char* platformConsoleCells() { return consoleCells; }
int platformConsoleCursorRow() { return cursorRow; }
int platformConsoleCursorColumn() { return cursorColumn; }
void platformSetConsoleFont(const uint8_t* glyphs) { consoleFont = glyphs; }
const uint8_t* platformConsoleFont() { return consoleFont; }

// ---- timer ----------------------------------------------------------------------------------

uint32_t pcTickCount() {
    uint64_t clocks = clocksBetween(timerBaseNanos, platformNowNanos());
    return timerBaseTicks + static_cast<uint32_t>(clocks / timerDivisorClocks);
}

uint32_t platformTickCount() {
    tickCountPolled = true;
    return answerTheGame(MachineQuestion::tickCount, pcTickCount);
}

void platformSetTimerDivisor(uint16_t divisor) {
    uint64_t now = platformNowNanos();
    timerBaseTicks = pcTickCount();
    timerBaseNanos = now;
    timerDivisorClocks = divisor == 0 ? 65536u : divisor;
}

uint16_t platformTimerDivisor() { return static_cast<uint16_t>(timerDivisorClocks & 0xFFFF); }

PcPolls pcTakePolls() {
    PcPolls polls{tickCountPolled, retracePolled, mousePolled};
    tickCountPolled = retracePolled = mousePolled = false;
    return polls;
}

uint64_t pcNextTickNanos(uint64_t now) {
    uint64_t elapsedTicks = clocksBetween(timerBaseNanos, now) / timerDivisorClocks;
    unsigned __int128 clocksNeeded =
        static_cast<unsigned __int128>(elapsedTicks + 1) * timerDivisorClocks;
    uint64_t when = timerBaseNanos +
                    static_cast<uint64_t>((clocksNeeded * 1000000000u + kTimerInputHz - 1) /
                                          kTimerInputHz);
    while (clocksBetween(timerBaseNanos, when) / timerDivisorClocks <= elapsedTicks) ++when;
    return when;
}

uint64_t pcTickDueNanos(uint32_t tick, uint64_t now) {
    auto ahead = static_cast<int32_t>(tick - pcTickCount());
    if (ahead <= 0) return now;
    uint64_t ticksFromBase = static_cast<uint32_t>(tick - timerBaseTicks);
    unsigned __int128 clocksNeeded =
        static_cast<unsigned __int128>(ticksFromBase) * timerDivisorClocks;
    uint64_t when = timerBaseNanos +
                    static_cast<uint64_t>((clocksNeeded * 1000000000u + kTimerInputHz - 1) /
                                          kTimerInputHz);
    while (clocksBetween(timerBaseNanos, when) / timerDivisorClocks < ticksFromBase) ++when;
    return when > now ? when : now;
}

uint64_t pcNextWakeNanos(uint64_t now) { return pcNextWakeNanos(now, PcPolls{true, true, true}); }

uint64_t pcNextWakeNanos(uint64_t now, const PcPolls& polls) {
    uint64_t heldBackDue = answerHooks != nullptr ? answerHooks->nextDueNanos(now) : UINT64_MAX;
    if (heldBackDue != UINT64_MAX) return heldBackDue;
    uint64_t tick = polls.ticks ? pcNextTickNanos(now) : UINT64_MAX;
    uint64_t edge = polls.retrace ? pcNextRetraceEdgeNanos(now) : UINT64_MAX;
    return tick < edge ? tick : edge;
}

// ---- keyboard -------------------------------------------------------------------------------

void pcPushKey(uint8_t code) {
    // During a playback the keyboard is the viewer's, not the game's.
    if (hostInputTaken()) return answerHooks->hostKey(code);
    if (keyCount == static_cast<int>(sizeof keyQueue)) return;
    keyQueue[(keyHead + keyCount) % sizeof keyQueue] = code;
    ++keyCount;
}

bool pcKeyWaiting() { return keyCount > 0; }

bool pcWaitingForKey() { return waitingForKey; }

bool platformKeyWaiting() {
    return answerTheGame(MachineQuestion::keyWaiting, pcKeyWaiting) != 0;
}

uint8_t platformReadKey() {
    return static_cast<uint8_t>(answerTheGame(MachineQuestion::readKey, [] {
        while (keyCount == 0) {
            waitingForKey = true;
            platformIdle();
            waitingForKey = false;
        }
        uint8_t code = keyQueue[keyHead];
        keyHead = (keyHead + 1) % static_cast<int>(sizeof keyQueue);
        --keyCount;
        return code;
    }));
}

// ---- mouse ----------------------------------------------------------------------------------

void pcSetMousePosition(int x, int y) {
    mouseXValue = x < 0 ? 0 : (x > 639 ? 639 : x);
    mouseYValue = y < 0 ? 0 : (y > 199 ? 199 : y);
}

void pcSetMouse(int x, int y, int buttons) {
    pcSetMousePosition(x, y);
    mouseButtonWord = buttons & 3;
    queuedButtonCount = 0;
}

namespace {

// One tick of the timer as it runs now, in nanoseconds (rounded up).
uint64_t tickNanos() {
    return (static_cast<uint64_t>(timerDivisorClocks) * 1000000000u + kTimerInputHz - 1) /
           kTimerInputHz;
}

void dropFirstQueuedButtons() {
    mouseButtonWord = queuedButtons[0];
    --queuedButtonCount;
    for (int i = 0; i < queuedButtonCount; ++i) {
        queuedButtons[i] = queuedButtons[i + 1];
        queuedAtNanos[i] = queuedAtNanos[i + 1];
        queuedWatched[i] = queuedWatched[i + 1];
    }
}

}  // namespace

void pcQueueMouseButtons(int buttons) {
    if (hostInputTaken()) return;  // a playback's clicks are the recording's
    buttons &= 3;
    int latest = queuedButtonCount > 0 ? queuedButtons[queuedButtonCount - 1] : mouseButtonWord;
    if (buttons == latest) return;
    constexpr int kCapacity = static_cast<int>(sizeof queuedButtons / sizeof queuedButtons[0]);
    if (queuedButtonCount == kCapacity) --queuedButtonCount;
    queuedAtNanos[queuedButtonCount] = platformNowNanos();
    queuedWatched[queuedButtonCount] = pcMouseWatched();
    queuedButtons[queuedButtonCount++] = buttons;
}

int pcMouseButtons() {
    return queuedButtonCount > 0 ? queuedButtons[queuedButtonCount - 1] : mouseButtonWord;
}

void pcMousePosition(int* x, int* y) {
    *x = mouseXValue;
    *y = mouseYValue;
}

int16_t platformMouseReset(int16_t* buttons) {
    mousePointerShown = false;
    if (buttons != nullptr) *buttons = 2;
    return -1;  // 0xFFFF: a driver answers
}

void platformMouseShowPointer() { mousePointerShown = true; }
void platformMouseHidePointer() { mousePointerShown = false; }
bool platformMousePointerShown() { return mousePointerShown; }

bool pcMouseButtonsQueued() { return queuedButtonCount > 0; }

bool pcMouseWatched() {
    // Two reads, the last one recent for the pace the game reads at: within two ticks, or within
    // twice the time between its last two reads when a busy machine slows its frames (a frame
    // loop slowed so still looks at the mouse every frame, and its clicks must count). One read
    // alone (the driver's reset at start-up reads the position once) is no sign the game is
    // looking, and a screen that stops reading (a transition, the key prompt) stops watching.
    if (mouseReads < 2) return false;
    uint64_t allowed = std::max(2 * tickNanos(), 2 * (lastMouseReadNanos - readBeforeLastNanos));
    return platformNowNanos() - lastMouseReadNanos <= allowed;
}

void platformMouseRead(int16_t* x, int16_t* y, int16_t* buttons) {
    mousePolled = true;
    uint32_t answer = answerTheGame(MachineQuestion::mouse, [] {
        uint64_t now = platformNowNanos();
        uint64_t stale = tickNanos();
        // Changes the game was not looking for in time are passed over: the buttons stand as
        // the last of them left them.
        auto missed = [&](uint64_t queuedAt, bool watched) {
            if (watched) return false;
            uint64_t since = queuedAt > lastMouseReadNanos ? queuedAt : lastMouseReadNanos;
            return now > since && now - since > stale;
        };
        while (queuedButtonCount > 0 && missed(queuedAtNanos[0], queuedWatched[0]))
            dropFirstQueuedButtons();
        if (queuedButtonCount > 0) dropFirstQueuedButtons();
        readBeforeLastNanos = lastMouseReadNanos;
        lastMouseReadNanos = now;
        if (mouseReads < 2) ++mouseReads;
        return packMouse(mouseXValue, mouseYValue, mouseButtonWord);
    });
    *x = static_cast<int16_t>(mouseXOf(answer));
    *y = static_cast<int16_t>(mouseYOf(answer));
    *buttons = static_cast<int16_t>(mouseButtonsOf(answer));
}

// ---- clock ----------------------------------------------------------------------------------

uint32_t platformTimeOfDaySeconds() {
    return answerTheGame(MachineQuestion::timeOfDay, platformClockSeconds);
}

// ---- far heap -------------------------------------------------------------------------------

namespace {

// What an allocation can still get. A cap set below what is already held leaves nothing
// (rather than wrapping round to a huge amount).
uint32_t farHeapFree() {
    uint32_t capacity = farHeapCapacity();
    return farHeapHeld < capacity ? capacity - farHeapHeld : 0;
}

}  // namespace

void* platformFarAlloc(size_t bytes) {
    if (bytes > farHeapFree()) return nullptr;
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
    if (header == nullptr) return nullptr;
    header->bytes = bytes;
    farHeapHeld += static_cast<uint32_t>(bytes);
    heldBlocks().insert(header + 1);
    return header + 1;
}

void platformFarFree(void* block) {
    if (block == nullptr || heldBlocks().erase(block) == 0) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    farHeapHeld -= static_cast<uint32_t>(header->bytes);
    std::free(header);
}

int32_t platformFreeConventionalMemory() {
    return kConventionalBytes - kProgramImageBytes - static_cast<int32_t>(farHeapHeld);
}

void pcSetFarHeapLimit(uint32_t bytes) { farHeapLimit = bytes; }
uint32_t pcFarHeapHeld() { return farHeapHeld; }

// ---- reset ----------------------------------------------------------------------------------

void pcSetAnswerHooks(const MachineAnswerHooks* hooks) { answerHooks = hooks; }

namespace {

// Everything a program started afresh finds at power-on.
void powerOn() {
    videoMode = kVideoModeText;
    std::memset(platformVideoRam, 0, sizeof platformVideoRam);
    std::memset(dac, 0, sizeof dac);
    dacWriteIndex = dacWriteComponent = dacReadIndex = dacReadComponent = 0;
    ++dacVersion;
    clearConsole();
    stdoutAtLineStart = true;
    copySkip = 0;
    copyCome = 0;
    timerDivisorClocks = 65536;
    timerBaseNanos = platformNowNanos();
    timerBaseTicks = 0;
    keyHead = keyCount = 0;
    waitingForKey = false;
    mouseXValue = 320;
    mouseYValue = 100;
    mouseButtonWord = 0;
    queuedButtonCount = 0;
    lastMouseReadNanos = readBeforeLastNanos = 0;
    mouseReads = 0;
    mousePointerShown = false;
    tickCountPolled = retracePolled = mousePolled = false;
    playInProgress = false;
    escapeEndsProgram = false;
    tapTargetCount = 0;
    levelsBegun = PcLevelsBegun{};
}

}  // namespace

void pcReset() {
    if (answerHooks != nullptr) answerHooks->machineResets();
    answerHooks = nullptr;
    powerOn();
    copyOn = true;
    farHeapLimit = 0;
    pcSetDataFolder("");
    pcSetSaveFolder("");
    pcSetDataFoldersTried({});
    pcSetSaveStorageHooks({});
}

void pcRestartMachine() {
    powerOn();
    for (void* block : heldBlocks()) std::free(static_cast<BlockHeader*>(block) - 1);
    heldBlocks().clear();
    farHeapHeld = 0;
}

void platformSetPlayInProgress(bool inProgress) { playInProgress = inProgress; }
bool platformPlayInProgress() { return playInProgress; }

void platformLevelBegins(int levelNumber) {
    ++levelsBegun.count;
    levelsBegun.level = levelNumber;
    levelsBegun.tick = pcTickCount();
}

PcLevelsBegun pcLevelsBegun() { return levelsBegun; }

void platformSetEscapeEndsProgram(bool ends) { escapeEndsProgram = ends; }
bool platformEscapeEndsProgram() { return escapeEndsProgram; }

void platformOfferTapTargets(const PlatformTapTarget* targets, int count) {
    tapTargetCount = count < 0 ? 0 : (count > kMostTapTargets ? kMostTapTargets : count);
    for (int i = 0; i < tapTargetCount; ++i) tapTargets[i] = targets[i];
}

int platformTapTargets(const PlatformTapTarget** targets) {
    *targets = tapTargets;
    return tapTargetCount;
}
