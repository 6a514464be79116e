// The machine model under the headless clock: colour table ports, text console, far heap,
// interval timer, retrace, keyboard queue, mouse, and the virtual clock itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "platform/host/png_file.h"
#include "support/machine.h"
#include "support/nanoseconds.h"
#include "support/png_reading.h"
#include "support/runner_process.h"
#include "support/param_name.h"

namespace {


// Fixture for the tests below. Each one starts on a freshly reset headless machine whose time is
// virtual, so a delay of seconds costs no real waiting and gives the same result on every run.
class MachineModel : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        // A program exit becomes a ProgramExit exception, which unwinds out of the platform call
        // back into the test. The time limit and platformExit tests catch it to look at the
        // status; without the handler's throw there would be nothing for them to catch.
        headlessSetExitHandler([](int status) { throw ProgramExit{status}; });
        // An hour of virtual time, in nanoseconds. A wait whose end never comes therefore stops
        // with an exit and does not hang the test run.
        headlessSetTimeLimit(3600 * kSecond);
    }
};

// Gives one console row with its trailing blanks cut off. The cells have no terminator between
// rows, so the length is passed explicitly. On a blank row find_last_not_of gives npos, and npos +
// 1 wraps to 0, which yields the empty string.
std::string consoleRow(int row) {
    std::string text(platformConsoleCells() + row * kConsoleColumns, kConsoleColumns);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// ---- colour table ----

TEST_F(MachineModel, DacWritesKeepSixBitsAndAdvanceAfterBlue) {
    // One index write serves six data writes: three components fill entry 5 and the next three
    // fall into entry 6. Only the low six bits stay, so 64 (0x40) becomes 0, 0xFF becomes 63 and
    // 0x87 becomes 7.
    platformDacWriteIndex(5);
    const uint8_t written[6] = {1, 2, 63, 64, 0xFF, 0x80 | 7};
    for (uint8_t value : written) platformDacWriteData(value);
    const uint8_t* table = platformDacTable();
    const uint8_t expected[6] = {1, 2, 63, 0, 63, 7};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(table[5 * 3 + i], expected[i]) << "component " << i;

    // The read side has to advance in the same way, so six reads after one index write cross from
    // entry 5 into entry 6.
    platformDacReadIndex(5);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(platformDacReadData(), expected[i]) << "read " << i;
}

TEST_F(MachineModel, DacIndexWrapsAndANewIndexStartsAtRed) {
    // Entry 255 takes 10, 11, 12; the index then wraps, and 20, 21, 22 land in entry 0, not beyond
    // the 768-byte table.
    platformDacWriteIndex(255);
    for (uint8_t value : {10, 11, 12, 20, 21, 22}) platformDacWriteData(value);
    const uint8_t* table = platformDacTable();
    EXPECT_EQ(table[255 * 3 + 2], 12);
    EXPECT_EQ(table[0], 20);
    EXPECT_EQ(table[2], 22);

    // Two components, then the index port again: the next value is red of the new entry.
    platformDacWriteIndex(9);
    // These two writes leave entry 9 waiting for its blue. If the index write did not start again
    // at red, 40 would become that blue, and 41 and 42 would spill into entry 10, which is why
    // entry 10 is checked to be still 0.
    platformDacWriteData(30);
    platformDacWriteData(31);
    platformDacWriteIndex(9);
    for (uint8_t value : {40, 41, 42}) platformDacWriteData(value);
    EXPECT_EQ(table[9 * 3 + 0], 40);
    EXPECT_EQ(table[9 * 3 + 1], 41);
    EXPECT_EQ(table[9 * 3 + 2], 42);
    EXPECT_EQ(table[10 * 3 + 0], 0);

    // The first two reads only step over red and green of entry 255, so that the checked reads are
    // its blue and then the first component after the wrap.
    platformDacReadIndex(255);
    platformDacReadData();
    platformDacReadData();
    EXPECT_EQ(platformDacReadData(), 12);
    EXPECT_EQ(platformDacReadData(), 20);  // entry 0 red, read after the wrap
}

TEST_F(MachineModel, GraphicsModeClearsVideoMemoryAndCountsAsAChange) {
    // A nonzero fill makes the clearing visible; memory that was already zero would pass the loop
    // below without any clear.
    std::memset(platformVideoRam, 7, kScreenBytes);
    uint64_t before = pcDacVersion();
    platformSetVideoMode(kVideoModeGraphics);
    EXPECT_EQ(platformVideoMode(), kVideoModeGraphics);
    for (int i = 0; i < kScreenBytes; ++i) ASSERT_EQ(platformVideoRam[i], 0) << "byte " << i;
    EXPECT_GT(pcDacVersion(), before);
}

// ---- text console ----

TEST_F(MachineModel, ConsoleStoresLinesAndMirrorsThemToStandardOutput) {
    // Console text is copied to standard output as raw characters, so the capture holds the
    // carriage return itself, while on the screen it only moves the cursor to column 0. The X then
    // replaces the c of "cd." and leaves "Xd." with the cursor at column 1.
    testing::internal::CaptureStdout();
    platformConsoleWrite("ab\ncd");
    platformConsolePutChar('.');
    platformConsoleWrite("\rX");
    std::string mirrored = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mirrored, "ab\ncd.\rX");
    EXPECT_EQ(consoleRow(0), "ab");
    EXPECT_EQ(consoleRow(1), "Xd.");
    EXPECT_EQ(platformConsoleCursorRow(), 1);
    EXPECT_EQ(platformConsoleCursorColumn(), 1);
}

TEST_F(MachineModel, ConsoleWrapsAtEightyColumnsAndScrollsAtTheBottom) {
    testing::internal::CaptureStdout();
    // 85 characters fill the 80 columns of row 0 and carry five over to row 1, with no line end in
    // the text.
    platformConsoleWrite(std::string(85, 'w').c_str());
    EXPECT_EQ(consoleRow(0), std::string(80, 'w'));
    EXPECT_EQ(consoleRow(1), "wwwww");
    platformConsoleWrite("\n");
    for (int line = 0; line < 30; ++line)
        platformConsoleWrite(("line " + std::to_string(line) + "\n").c_str());
    testing::internal::GetCapturedStdout();
    // Rows 0 and 1 hold the w's, then 30 lines: the cursor would be on row 32, so the screen
    // has scrolled 8 times and its top row is line 6.
    EXPECT_EQ(consoleRow(0), "line 6");
    EXPECT_EQ(consoleRow(kConsoleRows - 2), "line 29");
    EXPECT_EQ(consoleRow(kConsoleRows - 1), "");
    EXPECT_EQ(platformConsoleCursorRow(), kConsoleRows - 1);
    EXPECT_EQ(platformConsoleCursorColumn(), 0);
}

// A message on the text screen is broken at spaces, never inside a word or a path (spaces in
// a folder's name and all); its copy on standard output stays as it was written.
TEST_F(MachineModel, MessagesBreakAtSpacesNotInsideAPath) {
    // The widths decide the breaks. "Cannot ... looked in" takes 33 columns and the first path
    // with its comma 56, which with a space makes 90, over 80. The second path needs 27 more after
    // those 56, 84 with the space, so it moves down too. The rest, 78 columns, fits on row 2.
    const std::string message =
        "Cannot find images.dat; looked in C:\\Users\\Zoe Player\\Saved Games\\Old DOS Games\\Hoofstorm, "
        "C:\\Program Files\\Hoofstorm, /usr/local/share/hoofstorm and nowhere else at all\n";
    testing::internal::CaptureStdout();
    // Standard error is captured to keep it out of the test's own output; what arrives there is
    // not checked here.
    testing::internal::CaptureStderr();
    platformConsoleWriteError(message.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), message);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(consoleRow(0), "Cannot find images.dat; looked in");
    EXPECT_EQ(consoleRow(1), "C:\\Users\\Zoe Player\\Saved Games\\Old DOS Games\\Hoofstorm,");
    EXPECT_EQ(consoleRow(2),
              "C:\\Program Files\\Hoofstorm, /usr/local/share/hoofstorm and nowhere else at all");
    EXPECT_EQ(platformConsoleCursorRow(), 3);
}

TEST_F(MachineModel, APathWiderThanTheScreenBreaksAfterAFolder) {
    // The path is 1 + 50 + 1 + 50 + 11 = 113 columns wide, so no single row can hold it and a
    // break inside it is unavoidable. It must come after a slash: 52 columns on one row, then 61
    // on the next.
    const std::string folder(50, 'f');
    const std::string path = "/" + folder + "/" + folder + "/images.dat";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The prompt leaves the cursor at column 8, so the message has to be wrapped from there and
    // not from column 0. "damaged:" still fits behind it and ends at column 16.
    platformConsoleWrite("prompt> ");
    platformConsoleWriteError(("damaged: " + path + "\n").c_str());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(consoleRow(0), "prompt> damaged:");
    EXPECT_EQ(consoleRow(1), "/" + folder + "/");
    EXPECT_EQ(consoleRow(2), folder + "/images.dat");
    // A row filled to the last column moves on by itself: its line end leaves no empty row.
    platformSetVideoMode(3);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    platformConsoleWriteError((std::string(80, 'x') + "\nnext\n").c_str());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(consoleRow(0), std::string(80, 'x'));
    EXPECT_EQ(consoleRow(1), "next");
}

TEST_F(MachineModel, TextModeClearsTheConsole) {
    testing::internal::CaptureStdout();
    // Two rows are filled, so a clear that reached only the cursor's row would be noticed.
    platformConsoleWrite("banner\nmore");
    platformSetVideoMode(kVideoModeText);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(consoleRow(0), "");
    EXPECT_EQ(consoleRow(1), "");
    EXPECT_EQ(platformConsoleCursorRow(), 0);
    EXPECT_EQ(platformConsoleCursorColumn(), 0);
}

// The copy on standard output knows whether it stands at the start of a line: a clear of the
// text screen in mid-line, and the end of the program (pcFinishStdoutLine), end that line
// there, once; the text screen gets nothing.
TEST_F(MachineModel, StandardOutputCopyEndsALineWhereTheScreenIsClearedOrTheProgramEnds) {
    // Each case is a sequence of console calls and the exact bytes that standard output must hold
    // afterwards.
    struct Case {
        const char* name;
        std::function<void()> steps;
        std::string mirrored;
    };
    const Case cases[] = {
        {"clear after a prompt", [] { platformConsoleWrite("prompt"); platformSetVideoMode(3); },
         "prompt\n"},
        {"clear after a whole line", [] { platformConsoleWrite("line\n"); platformSetVideoMode(3); },
         "line\n"},
        {"a dot put after the line", [] {
             platformConsoleWrite("line\n");
             platformConsolePutChar('.');
             pcFinishStdoutLine();
         }, "line\n.\n"},
        {"a line break put last", [] {
             // The line break arrives through the single-character call, which must also mark the
             // line as ended; otherwise pcFinishStdoutLine would add a second one.
             platformConsoleWrite("dots.");
             platformConsolePutChar('\n');
             pcFinishStdoutLine();
         }, "dots.\n"},
        {"the end twice", [] {
             // The first call ends the open line, so the second finds the copy at a line start and
             // adds nothing.
             platformConsoleWrite("prompt");
             pcFinishStdoutLine();
             pcFinishStdoutLine();
         }, "prompt\n"},
        {"an empty write changes nothing", [] {
             // An empty write has no last character to judge by. It must leave the remembered line
             // start as it was, or the finish would add an empty line after "ok".
             platformConsoleWrite("ok\n");
             platformConsoleWrite("");
             pcFinishStdoutLine();
         }, "ok\n"},
        {"nothing written", [] { pcFinishStdoutLine(); }, ""},
        {"graphics mode leaves the line open", [] {
             // Only the change to text mode ends an open line; the change to graphics mode writes
             // nothing to the copy.
             platformConsoleWrite("prompt");
             platformSetVideoMode(kVideoModeGraphics);
         }, "prompt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset stops an open line left by one case, such as the last one's "prompt", from
        // affecting the next. It stands before the capture, so only the steps themselves are
        // measured.
        resetMachine();
        testing::internal::CaptureStdout();
        c.steps();
        std::string mirrored = testing::internal::GetCapturedStdout();
        EXPECT_EQ(mirrored, c.mirrored);
    }
    // The screen itself: the clear leaves it empty, the end of the line adds nothing to it.
    resetMachine();
    testing::internal::CaptureStdout();
    platformConsoleWrite("prompt");
    // The line is ended on standard output only: on the screen the cursor stays right behind the
    // six letters, at row 0, column 6.
    pcFinishStdoutLine();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(consoleRow(0), "prompt");
    EXPECT_EQ(platformConsoleCursorRow(), 0);
    EXPECT_EQ(platformConsoleCursorColumn(), 6);
}

// Standard output and standard error sent to the files `out` and `err` (the same one when they
// are equal) while `steps` run; gives what each file then holds.
std::pair<std::string, std::string> outputOf(const std::function<void()>& steps,
                                             const std::string& out, const std::string& err) {
    // Text still buffered from earlier belongs to the old destination, so it is flushed before the
    // descriptors change; otherwise it would turn up at the start of the new files.
    std::fflush(stdout);
    std::fflush(stderr);
    // Copies of both descriptors are kept, as dup2 below closes what descriptors 1 and 2 refer to
    // and these copies are the only way back.
    int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
    int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // For a shared file the descriptor is duplicated, not opened again. Duplicates share one file
    // offset, so the two streams follow each other in the file; two separate opens would each
    // start at offset 0 and overwrite one another.
    int errFile = err == out ? dup(outFile) : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(outFile, STDOUT_FILENO);
    dup2(errFile, STDERR_FILENO);
    // Descriptors 1 and 2 now hold the files open themselves, so the extra ones can go.
    close(outFile);
    close(errFile);
    steps();
    // This flush must come before the descriptors are put back, or text that stdio still holds
    // would go to the test's own output and be missing from the files.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    return {wholeFile(out), wholeFile(err)};
}

TEST_F(MachineModel, AWarningStandsOnALineOfItsOwnWhereItSharesTheTerminal) {
    std::string folder = enterScratchDirectory();
    // The prompt has no line end, so the warning arrives in mid-line, and the write after it shows
    // where the console's text goes on.
    auto steps = [] {
        platformConsoleWrite("press a key!");
        platformWarning("hoofstorm: the table was not saved");
        platformConsoleWrite("more");
    };
    // Equal paths select the shared file. There a line end is put in before the warning, because
    // "press a key!" left the line open, and "more" then starts on a fresh line.
    auto [together, same] = outputOf(steps, folder + "/both.txt", folder + "/both.txt");
    EXPECT_EQ(together, "press a key!\nhoofstorm: the table was not saved\nmore");

    // Apart, the console's copy stays exactly the console's text.
    auto [out, err] = outputOf(steps, folder + "/out.txt", folder + "/err.txt");
    // With separate files no line end is put in: the two console writes join up, and the warning
    // stands alone in the other file.
    EXPECT_EQ(out, "press a key!more");
    EXPECT_EQ(err, "hoofstorm: the table was not saved\n");
}

// ---- far heap ----

TEST_F(MachineModel, FarHeapCountsEveryBlockAgainstFreeMemory) {
    // Free memory and held bytes must move by the same amount in opposite directions. The odd size
    // 64001 shows that requests are counted exactly, with no rounding: 64000 + 64001 = 128001.
    int32_t start = platformFreeConventionalMemory();
    uint32_t heldBefore = pcFarHeapHeld();
    void* a = platformFarAlloc(64000);
    void* b = platformFarAlloc(64001);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(platformFreeConventionalMemory(), start - 128001);
    EXPECT_EQ(pcFarHeapHeld(), heldBefore + 128001);
    platformFarFree(a);
    EXPECT_EQ(platformFreeConventionalMemory(), start - 64001);
    platformFarFree(b);
    // Freeing a null pointer has to be accepted and must not change the count.
    platformFarFree(nullptr);
    EXPECT_EQ(platformFreeConventionalMemory(), start);
}

TEST_F(MachineModel, FarHeapRefusesWhatTheModelCannotHold) {
    int32_t start = platformFreeConventionalMemory();
    // The edge from both sides: one byte more than is free is refused, exactly the free amount
    // succeeds and leaves 0, and after that even one byte is refused.
    EXPECT_EQ(platformFarAlloc(static_cast<size_t>(start) + 1), nullptr);
    void* all = platformFarAlloc(static_cast<size_t>(start));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(platformFreeConventionalMemory(), 0);
    EXPECT_EQ(platformFarAlloc(1), nullptr);
    platformFarFree(all);
}

TEST_F(MachineModel, FarHeapLimitMakesAllocationsFail) {
    // The limit applies to the total held, so what is already held is added in. With 100000 bytes
    // of room the first 64000 fit and leave 36000, too little for the second block.
    uint32_t held = pcFarHeapHeld();
    pcSetFarHeapLimit(held + 100000);
    void* first = platformFarAlloc(64000);
    ASSERT_NE(first, nullptr);
    int32_t freeBefore = platformFreeConventionalMemory();
    EXPECT_EQ(platformFarAlloc(64000), nullptr);
    EXPECT_EQ(platformFreeConventionalMemory(), freeBefore);  // a refusal takes nothing

    // A cap below what is already held leaves nothing to allocate (it must not wrap round).
    pcSetFarHeapLimit(held + 1000);
    // The total held is now 63000 above the cap. As a 32-bit unsigned difference the room left
    // would come out as 4294904296, and both requests would succeed.
    EXPECT_EQ(platformFarAlloc(16), nullptr);
    EXPECT_EQ(platformFarAlloc(64000), nullptr);

    // A limit of 0 means no cap, so the size refused above is granted again. Both blocks are then
    // freed, which brings the held count back to its starting value.
    pcSetFarHeapLimit(0);
    void* second = platformFarAlloc(64000);
    EXPECT_NE(second, nullptr);
    platformFarFree(second);
    platformFarFree(first);
    EXPECT_EQ(pcFarHeapHeld(), held);
}

// ---- interval timer ----

struct TimerRate {
    // Input clocks per tick; 0 stands for 65536, the longest period a 16-bit divisor can express.
    uint16_t divisor;
    uint32_t ticksInOneSecond;
    // Counted from the start, not from the first second. The longer run shows that fractions of a
    // tick are carried along: 30.998 ticks a second give 30 after one second but 309 after ten,
    // not 300.
    uint32_t ticksInTenSeconds;
};

// gtest finds this function through the argument's type and uses it to print the parameter, in
// place of a dump of its bytes.
void PrintTo(const TimerRate& r, std::ostream* out) { *out << "divisor " << r.divisor; }

// MachineModel supplies the reset machine and WithParamInterface the divisor, so the fixture's
// SetUp runs anew for each rate.
class TimerRates : public MachineModel, public ::testing::WithParamInterface<TimerRate> {};

TEST_P(TimerRates, TickCountAdvancesAtTheRateOfTheDivisor) {
    const TimerRate& rate = GetParam();
    platformSetTimerDivisor(rate.divisor);
    uint64_t clocks = rate.divisor == 0 ? 65536 : rate.divisor;
    // The first tick comes one divisor's worth of input clocks after the setting, not before.
    uint64_t firstTick = (clocks * kSecond + kTimerInputHz - 1) / kTimerInputHz;
    // The expected time is rounded up to the first whole nanosecond at which the divisor's clocks
    // have all passed. Time 0 can be used because the divisor was set right after the reset.
    EXPECT_EQ(pcNextTickNanos(0), firstTick);
    // The division cuts to whole milliseconds and so stops just short of the tick: 8 of 8.33 ms
    // for divisor 9943, 54 of 54.9 ms for 65535. The count must still be 0 there.
    platformDelay(static_cast<uint32_t>(firstTick / kMilli));
    EXPECT_EQ(platformTickCount(), 0u);

    // The clock starts again and the divisor is set anew, so that the counts below are measured
    // from time zero without the short delay above.
    headlessReset();
    platformSetTimerDivisor(rate.divisor);
    platformDelay(1000);
    EXPECT_EQ(platformTickCount(), rate.ticksInOneSecond);
    platformDelay(9000);
    EXPECT_EQ(platformTickCount(), rate.ticksInTenSeconds);
}

// 1,193,182 / divisor ticks a second: 18.2, 31.0 (30.998), 60.0 and 120.0.
INSTANTIATE_TEST_SUITE_P(SpeedDivisors, TimerRates,
                         ::testing::Values(TimerRate{65535, 18, 182}, TimerRate{0, 18, 182},
                                           TimerRate{38492, 30, 309}, TimerRate{19886, 60, 600},
                                           TimerRate{9943, 120, 1200}),
                         ReadableParamName());

TEST_F(MachineModel, NewDivisorGoesOnFromTheCurrentCountWithoutAJump) {
    platformSetTimerDivisor(65535);
    platformDelay(1000);
    ASSERT_EQ(platformTickCount(), 18u);
    uint64_t now = headlessNowNanos();

    platformSetTimerDivisor(9943);
    EXPECT_EQ(platformTickCount(), 18u);
    // The first tick at the new rate comes one full new period, about 8.33 ms, after the change.
    // The part of a slow tick already passed (18.2 ticks had gone by, 18 counted) is not carried
    // over.
    EXPECT_EQ(pcNextTickNanos(now) - now, (9943 * kSecond + kTimerInputHz - 1) / kTimerInputHz);
    platformDelay(1000);
    // A count worked out as all elapsed time at the new rate would show about 240 here; the 18 old
    // ticks must be kept and 120 added.
    EXPECT_EQ(platformTickCount(), 18u + 120u);

    // And back to the slow rate: no step backwards or forwards either.
    platformSetTimerDivisor(65535);
    EXPECT_EQ(platformTickCount(), 138u);
    platformDelay(1000);
    EXPECT_EQ(platformTickCount(), 138u + 18u);
    EXPECT_EQ(platformTimerDivisor(), 65535);
}

TEST_F(MachineModel, IdleWakesAtEachTickWhilePolling) {
    platformSetTimerDivisor(19886);
    uint32_t start = platformTickCount();
    // The time of the last tick comparison's start is noted before the polling loop, so that the
    // next tick, about 16.67 ms later at this divisor, can be worked out independently of where
    // the loop ended.
    uint64_t before = headlessNowNanos();
    while (platformTickCount() == start) platformIdle();
    // The wait ends on the tick itself, not later.
    EXPECT_EQ(headlessNowNanos(), pcNextTickNanos(before));
}

// ---- retrace ----

TEST_F(MachineModel, RetraceStartsSeventyTimesASecond) {
    // Collects the moments at which a retrace begins. The first inner loop leaves the retrace in
    // progress and the second waits for the next, so one retrace is not recorded twice.
    std::vector<uint64_t> starts;
    while (headlessNowNanos() < kSecond) {
        while (platformInRetrace()) platformIdle();
        while (!platformInRetrace()) platformIdle();
        // The second wait may run up to the end of the second. Frame 70 starts at exactly 1 s and
        // is left out by this test, which leaves frames 1 to 69.
        if (headlessNowNanos() < kSecond) starts.push_back(headlessNowNanos());
    }
    // Frame 0 starts at time 0 while we are already in it, so the first start seen is frame 1.
    ASSERT_EQ(starts.size(), 69u);
    for (size_t i = 0; i < starts.size(); ++i) {
        uint64_t frame = i + 1;
        // Starts are rounded up to a whole nanosecond from the frame number, so errors do not add
        // up: frame 1 begins at 14285715 ns and frame 7 at exactly 100 ms.
        EXPECT_EQ(starts[i], (frame * kSecond + kRetraceHz - 1) / kRetraceHz) << "frame " << frame;
    }
}

// ---- keyboard ----

TEST_F(MachineModel, KeysComeOutInTheOrderTheyWentIn) {
    EXPECT_FALSE(platformKeyWaiting());
    // The values 0 and 255 are in the list because they must pass through as ordinary codes; a
    // queue that took 0 for "no key" would lose it.
    const uint8_t codes[] = {'a', 0, 72, 13, 27, 255};
    for (uint8_t code : codes) pcPushKey(code);
    for (uint8_t code : codes) {
        ASSERT_TRUE(platformKeyWaiting());
        EXPECT_EQ(platformReadKey(), code);
    }
    EXPECT_FALSE(platformKeyWaiting());
}

TEST_F(MachineModel, FullKeyQueueDropsTheNewestCodes) {
    // The pushes carry the codes 0 to 255 and then 0 to 43. The queue holds 256, so the last 44
    // are lost; had the oldest been dropped, the first code read would be 44 and not 0.
    for (int i = 0; i < 300; ++i) pcPushKey(static_cast<uint8_t>(i));
    int read = 0;
    while (platformKeyWaiting()) {
        EXPECT_EQ(platformReadKey(), static_cast<uint8_t>(read));
        ++read;
    }
    EXPECT_EQ(read, 256);
}

TEST_F(MachineModel, ReadKeyWaitsInVirtualTimeForTheKey) {
    // A driver is called with the current virtual time and returns when it wants its next call.
    // The call at 0 asks for 250 ms; the one at 250 ms pushes the key and asks for no more with
    // UINT64_MAX.
    headlessSetDriver([](uint64_t now) -> uint64_t {
        if (now >= 250 * kMilli) {
            if (!platformKeyWaiting()) pcPushKey('k');
            return UINT64_MAX;
        }
        return 250 * kMilli;
    });
    EXPECT_EQ(platformReadKey(), 'k');
    // The read returns at the moment the key was pushed, not at some later polling step.
    EXPECT_EQ(headlessNowNanos(), 250 * kMilli);
}

// ---- mouse ----

TEST_F(MachineModel, MouseReportsClampedPositionAndTwoButtonBits) {
    int16_t buttons = 0;
    EXPECT_EQ(platformMouseReset(&buttons), -1);
    EXPECT_EQ(buttons, 2);
    struct Case {
        int x, y, buttons;
        int16_t wantX, wantY, wantButtons;
    };
    // Positions are held within 0 to 639 and 0 to 199, so (-5, 250) reads as (0, 199). Of the
    // buttons only the two low bits are kept: 4 | 1 reads as 1.
    const Case cases[] = {{0, 0, 0, 0, 0, 0},          {639, 199, 1, 639, 199, 1},
                          {-5, 250, 2, 0, 199, 2},     {700, -1, 3, 639, 0, 3},
                          {100, 50, 4 | 1, 100, 50, 1}};
    for (const Case& c : cases) {
        pcSetMouse(c.x, c.y, c.buttons);
        int16_t x, y, b;
        platformMouseRead(&x, &y, &b);
        EXPECT_EQ(x, c.wantX) << c.x;
        EXPECT_EQ(y, c.wantY) << c.y;
        EXPECT_EQ(b, c.wantButtons) << c.buttons;
    }
}

TEST_F(MachineModel, QueuedButtonChangesAreEachShownByOneRead) {
    struct Case {
        const char* what;
        std::vector<int> changes;  // button words queued before the reads
        // One entry per read. Where there are more reads than changes, the extra ones show that
        // the last word stays in force once the queue is empty.
        std::vector<int16_t> reads;
    };
    const Case cases[] = {
        {"a press alone", {1}, {1, 1}},
        {"a click quicker than a read", {1, 0}, {1, 0, 0}},
        {"a double click", {1, 0, 1, 0}, {1, 0, 1, 0, 0}},
        {"both buttons, let go in turn", {1, 3, 2, 0}, {1, 3, 2, 0}},
        {"the same word twice counts once", {2, 2, 0}, {2, 0, 0}},
        {"a right click", {2, 0}, {2, 0}},
    };
    for (const Case& c : cases) {
        // Setting the mouse outright gives every case an empty queue and released buttons, so a
        // first word of 1 or 2 counts as a change.
        pcSetMouse(10, 20, 0);
        for (int word : c.changes) pcQueueMouseButtons(word);
        // pcMouseButtons tells the newest word at once, even while platformMouseRead still has the
        // earlier ones to hand out.
        EXPECT_EQ(pcMouseButtons(), c.changes.back()) << c.what;
        std::vector<int16_t> seen;
        for (size_t i = 0; i < c.reads.size(); ++i) {
            int16_t x, y, b;
            platformMouseRead(&x, &y, &b);
            seen.push_back(b);
        }
        EXPECT_EQ(seen, c.reads) << c.what;
        EXPECT_FALSE(pcMouseButtonsQueued()) << c.what;
    }
}

TEST_F(MachineModel, ThePositionIsAlwaysTheLatestAndAFullQueueKeepsTheNewestWord) {
    pcSetMouse(0, 0, 0);
    pcQueueMouseButtons(1);
    pcSetMousePosition(700, 50);  // clamped, and current at once, before the press is read
    int16_t x, y, b;
    platformMouseRead(&x, &y, &b);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(b, 1);

    pcSetMouse(0, 0, 0);
    // Alternating words are needed to fill the queue, since a repeated word does not count as a
    // change.
    for (int i = 0; i < 100; ++i) pcQueueMouseButtons(i % 2);
    // The word 2 occurs nowhere among the earlier ones, so seeing it last proves that the newest
    // word survived the overflow.
    pcQueueMouseButtons(2);
    int16_t last = -1;
    // The bound ends the loop even if the queue never ran empty; the check after it would then
    // fail instead of the test hanging.
    for (int i = 0; i < 100 && pcMouseButtonsQueued(); ++i) platformMouseRead(&x, &y, &last);
    EXPECT_EQ(last, 2);
    EXPECT_FALSE(pcMouseButtonsQueued());

    // Setting the mouse outright forgets what was queued.
    pcQueueMouseButtons(1);
    pcSetMouse(5, 5, 0);
    EXPECT_FALSE(pcMouseButtonsQueued());
    platformMouseRead(&x, &y, &b);
    EXPECT_EQ(b, 0);
}

// A queued change counts only at a read within one tick of it (or of the read before): a click
// made at a prompt that never looks at the mouse is not taken by the next screen that does.
TEST_F(MachineModel, AButtonChangeTheGameWasNotLookingForIsPassedOver) {
    constexpr int kRead = -1;
    // Negative, so it cannot be mistaken for a button word.
    struct Step {
        uint32_t atMs;  // virtual time of the step
        int action;     // a button word to queue, or kRead
        int16_t want;   // what the read shows
    };
    struct Case {
        const char* what;
        uint16_t divisor;  // the timer's rate: 0 is 18.2 ticks a second, 9943 about 120
        std::vector<Step> steps;
    };
    // A tick lasts about 54.9 ms at divisor 0 and 8.3 ms at 9943, so a click read after 40 ms
    // counts in one case and one read after 20 ms is lost in another. A slower reader gets room by
    // its own pace: with reads 25 ms apart, a click at 60 read at 75 counts, but one at 80, 55 ms
    // after the last read, does not.
    const Case cases[] = {
        {"a click at the key prompt, the next look two seconds later", 0,
         {{0, 1, 0}, {100, 0, 0}, {2100, kRead, 0}, {2150, kRead, 0}}},
        {"a click read within the tick", 0, {{0, 1, 0}, {0, 0, 0}, {40, kRead, 1}, {90, kRead, 0}}},
        {"a double click read once a tick", 0,
         {{0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0},
          {10, kRead, 1}, {60, kRead, 0}, {110, kRead, 1}, {160, kRead, 0}}},
        {"a press still held when the game looks late", 0, {{0, 1, 0}, {1000, kRead, 1}}},
        {"a click while the game watches, read after a late wake", 0,
         {{0, kRead, 0}, {55, kRead, 0}, {100, 1, 0}, {100, 0, 0}, {185, kRead, 1},
          {195, kRead, 0}}},
        {"one read alone (the driver's reset) is no watching", 0,
         {{0, kRead, 0}, {20, 1, 0}, {20, 0, 0}, {600, kRead, 0}}},
        {"a click a while after the game stopped watching", 0,
         {{0, kRead, 0}, {300, 1, 0}, {300, 0, 0}, {600, kRead, 0}}},
        {"the look stops in the middle of a double click", 0,
         {{0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {10, kRead, 1}, {500, kRead, 0},
          {510, kRead, 0}}},
        {"at about 120 ticks a second a tick is short", 9943,
         {{0, 1, 0}, {0, 0, 0}, {20, kRead, 0}}},
        {"at about 120 ticks a second, read each tick", 9943,
         {{0, 1, 0}, {0, 0, 0}, {5, kRead, 1}, {12, kRead, 0}}},
        {"a frame loop slowed to a frame every three ticks still gets its click", 9943,
         {{0, kRead, 0}, {25, kRead, 0}, {50, kRead, 0}, {60, 1, 0}, {60, 0, 0}, {75, kRead, 1},
          {100, kRead, 0}}},
        {"the slowed loop stops reading: a click after twice its pace is passed over", 9943,
         {{0, kRead, 0}, {25, kRead, 0}, {80, 1, 0}, {80, 0, 0}, {300, kRead, 0}}},
    };
    for (const Case& c : cases) {
        // The reads of the case before must not count as watching, so the machine is reset and the
        // divisor set again for each case.
        headlessReset();
        platformSetTimerDivisor(c.divisor);
        uint64_t start = headlessNowNanos();
        std::vector<int16_t> seen, wanted;
        for (const Step& step : c.steps) {
            uint64_t at = start + step.atMs * kMilli;
            // Steps are listed in time order; those with the same time run without a delay between
            // them, which is how a click quicker than any read is made.
            if (at > headlessNowNanos()) platformDelay(static_cast<uint32_t>((at - headlessNowNanos()) / kMilli));
            if (step.action != kRead) {
                pcQueueMouseButtons(step.action);
                continue;
            }
            int16_t x, y, b;
            platformMouseRead(&x, &y, &b);
            seen.push_back(b);
            wanted.push_back(step.want);
        }
        EXPECT_EQ(seen, wanted) << c.what;
        // Changes that were passed over are removed, not kept for a later read. A button that is
        // still down is shown all the same, as the case of the held press expects.
        EXPECT_FALSE(pcMouseButtonsQueued()) << c.what;
    }
}

TEST_F(MachineModel, PollsTellWhatTheGameLookedAtSinceTheLastTake) {
    // The first take throws away whatever was noted before, so that the second one must come back
    // empty.
    pcTakePolls();
    PcPolls none = pcTakePolls();
    EXPECT_FALSE(none.ticks || none.retrace || none.mouse);
    platformSetTimerDivisor(19886);  // setting the rate is not watching the count
    EXPECT_FALSE(pcTakePolls().ticks);
    platformTickCount();
    PcPolls ticks = pcTakePolls();
    EXPECT_TRUE(ticks.ticks);
    EXPECT_FALSE(ticks.retrace || ticks.mouse);
    platformInRetrace();
    int16_t x, y, b;
    platformMouseRead(&x, &y, &b);
    // Taking also clears: the tick poll reported by the previous take must not show again here,
    // and the last take below must no longer show the retrace.
    PcPolls both = pcTakePolls();
    EXPECT_FALSE(both.ticks);
    EXPECT_TRUE(both.retrace && both.mouse);
    EXPECT_FALSE(pcTakePolls().retrace);
}

// ---- the virtual clock ----

TEST_F(MachineModel, DelayAdvancesExactlyAndWakesTheDriverOnTime) {
    std::vector<uint64_t> calls;
    headlessSetDriver([&calls](uint64_t now) -> uint64_t {
        calls.push_back(now);
        return now + 70 * kMilli;
    });
    platformDelay(200);
    EXPECT_EQ(headlessNowNanos(), 200 * kMilli);
    // Asking for 70 ms more each time gives calls at 0, 70 and 140 ms; the next would be due at
    // 210 ms, after the delay has ended.
    EXPECT_EQ(calls, (std::vector<uint64_t>{0, 70 * kMilli, 140 * kMilli}));
    // The driver's wake-ups split the wait, but it still counts as one delay call of 200 ms.
    EXPECT_EQ(headlessDelayCalls(), 1u);
    EXPECT_EQ(headlessDelayedMillis(), 200u);
}

TEST_F(MachineModel, DriverMayReplaceOrRemoveItselfWhileItRuns) {
    // Each driver still uses what it holds after replacing itself: that must stay alive until
    // it returns.
    std::vector<std::string> calls;
    std::string first = "the first driver, with a name long enough to live on the heap";
    std::string second = "the second driver, with a name long enough to live on the heap";
    // The lambda owns copies of both strings and reads its own copy of `first` after installing
    // its successor. If the replacement destroyed the running driver at once, that read would
    // touch freed memory.
    headlessSetDriver([&calls, first, second](uint64_t) -> uint64_t {
        headlessSetDriver([&calls, second](uint64_t) -> uint64_t {
            // The same holds for a driver that removes itself: its `second` is still read on the
            // next line.
            headlessSetDriver(nullptr);
            calls.push_back(second);
            return 0;
        });
        calls.push_back(first);
        return 0;
    });
    // More idle calls than drivers: the later ones run with no driver installed and must add
    // nothing to the list.
    for (int i = 0; i < 4; ++i) platformIdle();
    EXPECT_EQ(calls, (std::vector<std::string>{first, second}));
}

TEST_F(MachineModel, PassingTheTimeLimitEndsTheProgramWith124) {
    headlessSetTimeLimit(500 * kMilli);
    platformDelay(500);  // reaching the limit is allowed
    try {
        platformDelay(1);
        FAIL() << "the delay ran past the limit";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 124);
    }
    // The clock stays at the limit; the millisecond that was refused is not added.
    EXPECT_EQ(headlessNowNanos(), 500 * kMilli);
}

TEST_F(MachineModel, PlatformExitPassesTheStatusToTheHandler) {
    try {
        platformExit(1);
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 1);
        // Leaves the test on the expected path, so that the FAIL below is reached only if
        // platformExit came back to its caller.
        return;
    }
    FAIL() << "platformExit returned";
}

// ---- screen capture ----

std::vector<uint8_t> readPngRgb(const std::string& path, int& width, int& height) {
    PngImage image = readPng(path);
    width = image.width;
    height = image.height;
    // An image without exactly three channels gives an empty vector, which the callers' size check
    // turns into a failure before a pixel is read.
    return image.channels == 3 ? image.pixels : std::vector<uint8_t>{};
}

TEST_F(MachineModel, ScreenCaptureShowsVideoMemoryThroughTheCurrentColours) {
    enterScratchDirectory();
    platformSetVideoMode(kVideoModeGraphics);
    platformDacWriteIndex(200);
    // Six values after one index write set entry 200 and, by the advance, entry 201.
    for (uint8_t value : {63, 0, 32, 1, 2, 3}) platformDacWriteData(value);
    platformVideoRam[0] = 200;
    platformVideoRam[319] = 201;
    // Offset 199 * 320 + 5 is column 5 of the bottom row. Together with both ends of row 0 it
    // would show a picture that was flipped or had a wrong row length.
    platformVideoRam[199 * 320 + 5] = 200;
    ASSERT_TRUE(headlessWriteScreenPng("frame.png"));

    int width = 0, height = 0;
    std::vector<uint8_t> rgb = readPngRgb("frame.png", width, height);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 200);
    ASSERT_EQ(rgb.size(), 320u * 200 * 3);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = rgb.data() + (y * 320 + x) * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, dacTo8Bit(32)}));
    EXPECT_EQ(pixel(319, 0), (std::vector<int>{dacTo8Bit(1), dacTo8Bit(2), dacTo8Bit(3)}));
    EXPECT_EQ(pixel(5, 199), (std::vector<int>{255, 0, dacTo8Bit(32)}));
    EXPECT_EQ(pixel(1, 0), (std::vector<int>{0, 0, 0}));  // index 0 of the mode's colours
}

TEST_F(MachineModel, TextScreenCaptureDrawsEachGlyphEightByDoubledRows) {
    enterScratchDirectory();
    // A font in which 'A' is a solid block and 'b' lights only the leftmost column of row 0.
    static uint8_t glyphs[128 * 8] = {};
    // A glyph is eight bytes, one per row, found at the character's code times 8, with the top bit
    // as the leftmost pixel.
    for (int row = 0; row < 8; ++row) glyphs['A' * 8 + row] = 0xFF;
    glyphs['b' * 8] = 0x80;
    // The table is static, so the pointer handed over here stays valid for as long as the font is
    // set.
    platformSetConsoleFont(glyphs);
    testing::internal::CaptureStdout();
    platformConsoleWrite("A\n b");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(headlessWriteScreenPng("text.png"));

    int width = 0, height = 0;
    std::vector<uint8_t> rgb = readPngRgb("text.png", width, height);
    // 80 columns of 8 pixels make 640, and 25 rows of 8 glyph lines, each drawn twice, make 400.
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 400);
    ASSERT_EQ(rgb.size(), 640u * 400 * 3);
    int lit = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = rgb.data() + (y * width + x) * 3;
            // The A in cell (0, 0) covers x 0 to 7 and y 0 to 15. The b stands in column 1 of row
            // 1, so its single dot is at x 8 and, doubled, at y 16 and 17.
            bool inA = x < 8 && y < 16;
            bool inB = x == 8 && (y == 16 || y == 17);
            bool on = p[0] != 0;
            // An assertion, so the test stops at the first wrong pixel and does not report up to
            // 256000 of them.
            ASSERT_EQ(on, inA || inB) << "(" << x << ", " << y << ")";
            if (on) {
                EXPECT_EQ(p[0], dacTo8Bit(42));
                ++lit;
            }
        }
    // 128 pixels for the block and 2 for the doubled dot, 130 in all.
    EXPECT_EQ(lit, 8 * 16 + 2);
    // Takes the test's font away again, so that later captures do not draw with it.
    platformSetConsoleFont(nullptr);
}

TEST_F(MachineModel, ScreenCaptureToAnUnwritablePlaceFailsAndLeavesNothing) {
    enterScratchDirectory();
    platformSetVideoMode(kVideoModeGraphics);
    EXPECT_FALSE(headlessWriteScreenPng("no-such-folder/frame.png"));
    // Besides the failed result, no partly written file may stay behind under the ".part" name.
    EXPECT_EQ(std::fopen("no-such-folder/frame.png.part", "rb"), nullptr);
}

}  // namespace
