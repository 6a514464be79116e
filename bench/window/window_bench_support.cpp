/*
 * Runs a game on a private X server and drives and observes it from outside, for the benchmarks.
 * startDisplay comes first, then startGame, which gives the game a fresh folder on that display,
 * then watchWindow, whose connection carries both the damage reports that stand for frames and the
 * XTest input going the other way. All moments come from wallNanos, so the sending of an event and
 * the frame that shows it can be subtracted. Child processes are noted in a shared table that the
 * signal handler reads. Teardown runs backwards: unwatch, stopGame, stopDisplay.
 */
#include "window_bench_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

// The monotonic clock is not moved by setting the date, so only the difference of two readings
// means anything; 2 s and 5 ns come back as 2000000005.
uint64_t wallNanos() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

// ---- processes ----

namespace {

// Every child still running, so that a benchmark stopped early leaves none behind.
constexpr int kMaxChildren = 16;
// Zero marks a free slot. Volatile, because the signal handler may read the table in the middle of
// other code.
volatile pid_t children[kMaxChildren];

// Takes the first free slot; with all 16 taken the pid goes unrecorded and stopChildrenAndLeave
// will not reach it.
void remember(pid_t pid) {
    for (volatile pid_t& slot : children)
        if (slot == 0) {
            slot = pid;
            return;
        }
}

void forget(pid_t pid) {
    for (volatile pid_t& slot : children)
        if (slot == pid) slot = 0;
}

// Runs inside a signal handler, so it keeps to kill and _exit, which are allowed there, and does
// not wait for the children. The exit code follows the shell's custom: SIGINT, number 2, gives
// 130.
void stopChildrenAndLeave(int signal) {
    for (volatile pid_t& slot : children)
        if (slot > 0) kill(slot, SIGTERM);
    _exit(128 + signal);
}

// The static object installs the handlers before main runs, so before a benchmark can start a
// child. Exec sets caught signals back to their defaults in the children.
struct StopChildrenOnSignals {
    StopChildrenOnSignals() {
        signal(SIGINT, stopChildrenAndLeave);
        signal(SIGTERM, stopChildrenAndLeave);
        signal(SIGHUP, stopChildrenAndLeave);
    }
} stopChildrenOnSignals;

}  // namespace

// Returns the child's pid, or -1 if fork fails; a program that cannot be executed still yields a
// pid and ends with code 127. The given environment is the whole one, nothing is inherited. PATH
// is not searched, and a relative program path is resolved after the change of folder.
pid_t startProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& folder, const std::vector<std::string>& environment) {
    pid_t pid = fork();
    if (pid > 0) remember(pid);
    if (pid != 0) return pid;
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_RDWR);
    // Standard error is left alone, so the program's complaints still reach the terminal.
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    // Plain exit would flush stdio buffers copied from the parent and could print their text
    // twice.
    _exit(127);
}

// Returns the raw wait status, or -1 if there is no process to stop. SIGTERM gets 200 checks 10 ms
// apart, about 2 s; after that SIGKILL, which cannot be caught, lets the blocking wait end.
int stopProcess(pid_t pid) {
    if (pid <= 0) return -1;
    // Must come before the child is reaped: its pid may then go to another process, which the
    // signal handler would hit.
    forget(pid);
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return status;
}

// Adds up the first number of each thread's schedstat, its time on the CPU in nanoseconds. Threads
// that have ended are no longer listed, so their time drops out of the sum. Gives 0 once the
// process is gone.
uint64_t processCpuNanos(pid_t pid) {
    uint64_t total = 0;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr) return 0;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        uint64_t onCpu = 0;
        if (stat >> onCpu) total += onCpu;
    }
    closedir(folder);
    return total;
}

namespace {

// The field name includes its colon; atol skips the blanks and stops at the unit, so "VmRSS:  5120
// kB" gives 5120. Returns -1 if the process or the field is missing.
long statusField(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::atol(line.c_str() + length);
    return -1;
}

}  // namespace

long processRssKib(pid_t pid) { return statusField(pid, "VmRSS:"); }
long processPeakRssKib(pid_t pid) { return statusField(pid, "VmHWM:"); }

// ---- the private display ----

bool startDisplay(int width, int height, PrivateDisplay& display) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    display.pid = fork();
    if (display.pid < 0) return false;
    if (display.pid > 0) remember(display.pid);
    if (display.pid == 0) {
        dup2(fds[1], 3);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // With -displayfd the server picks a free display number and writes it to descriptor 3
        // once it is ready, so no number is fixed here and no delay is guessed. With -noreset it
        // does not reset when its last client leaves.
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // While this copy of the write end is open, the read below would not see end of file if Xvfb
    // exits without writing, and would block.
    close(fds[1]);
    char number[32] = {};
    size_t got = 0;
    // Reads up to the newline, at most 31 characters to leave room for the terminator. For "99"
    // and a newline, got stops at 2, the terminator replaces the newline and the name becomes
    // ":99".
    while (got + 1 < sizeof number) {
        ssize_t n = read(fds[0], number + got, 1);
        if (n <= 0 || number[got] == '\n') break;
        ++got;
    }
    close(fds[0]);
    number[got] = '\0';
    if (got == 0) return false;
    display.name = std::string(":") + number;
    return true;
}

void stopDisplay(PrivateDisplay& display) {
    if (display.pid > 0) stopProcess(display.pid);
    display.pid = 0;
}

// ---- the game ----

bool startGame(const std::string& game, const std::string& imagesDat, int speed,
               const PrivateDisplay& display, GameRun& run,
               const std::vector<std::string>& arguments, bool virtualPad) {
    char folder[] = "/tmp/hoofstorm-bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    // Set before the later steps can fail, so that stopGame can remove the folder after a failed
    // start too.
    run.folder = folder;
    std::ifstream images(imagesDat, std::ios::binary);
    std::ofstream copy(run.folder + "/images.dat", std::ios::binary);
    copy << images.rdbuf();
    copy.close();
    // The settings record: the speed byte, then an empty high-score table.
    std::string record(266, '\0');
    // The speed is stored as a raw byte: 3 becomes the value 3, not the digit character.
    record[0] = static_cast<char>(speed);
    std::ofstream zovi(run.folder + "/ZOVI.DAT", std::ios::binary);
    zovi << record;
    // Without this the record might stay in the stream's buffer until the function returns, after
    // the game has started.
    zovi.close();
    std::vector<std::string> environment{"DISPLAY=" + display.name, "HOME=" + run.folder,
                                         "XDG_CONFIG_HOME=" + run.folder + "/config"};
    if (virtualPad) {
        if (mkfifo((run.folder + "/pad.fifo").c_str(), 0600) != 0) return false;
        environment.push_back("HOOFSTORM_VIRTUAL_PAD=" + run.folder + "/pad.fifo");
        environment.push_back("HOOFSTORM_VIRTUAL_PAD_LOG=" + run.folder + "/pad.log");
    }
    // Taken before the fork, so times measured from it include creating the process and loading
    // the program.
    run.startedAt = wallNanos();
    run.pid = startProcess(game, arguments, run.folder, environment);
    // The hand opens its end as the program starts; this end stays open for the whole run.
    if (run.pid > 0 && virtualPad) run.padCommands = open((run.folder + "/pad.fifo").c_str(), O_WRONLY);
    return run.pid > 0 && (!virtualPad || run.padCommands >= 0);
}

// True only if the whole line went into the pipe; false if no pipe is open.
bool padCommand(GameRun& run, const std::string& command) {
    std::string line = command + "\n";
    return run.padCommands >= 0 &&
           write(run.padCommands, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// Reads the log from its beginning every 10 ms and compares whole lines. A line written before the
// call counts too, so a repeated answer cannot be told from an earlier one.
bool padAnswered(const GameRun& run, const std::string& line, double seconds) {
    uint64_t deadline = wallNanos() + static_cast<uint64_t>(seconds * 1e9);
    while (wallNanos() < deadline) {
        std::ifstream answers(run.folder + "/pad.log");
        std::string answer;
        while (std::getline(answers, answer))
            if (answer == line) return true;
        usleep(10000);
    }
    return false;
}

// The game is stopped before its folder is deleted, so it cannot write there meanwhile. Each field
// is reset, which makes a second call do nothing.
void stopGame(GameRun& run) {
    if (run.padCommands >= 0) close(run.padCommands);
    run.padCommands = -1;
    if (run.pid > 0) stopProcess(run.pid);
    run.pid = 0;
    if (!run.folder.empty()) {
        std::string command = "rm -rf '" + run.folder + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", run.folder.c_str());
    }
    run.folder.clear();
}

// ---- watching and driving ----

struct WindowWatch {
    Display* display = nullptr;
    Window window = 0;
    Damage damage = 0;
    // The extension's first event number, assigned by the server; XDamageNotify is added to it to
    // recognise a report.
    int damageEvent = 0;
    // The size is read once, in watchWindow; a later resize is not followed.
    int width = 0;
    int height = 0;
};

namespace {

// An X error on the benchmark's own connection (a window gone meanwhile) is reported, not fatal.
int reportError(Display* display, XErrorEvent* error) {
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "(X error on the benchmark's connection: %s)\n", text);
    return 0;
}

// Searches depth first and returns the first window whose name equals the title exactly, or 0.
// Xlib allocates the name and the list of children, so both are freed here.
Window findWindow(Display* display, Window under, const char* title) {
    char* name = nullptr;
    if (XFetchName(display, under, &name) && name != nullptr) {
        bool match = std::strcmp(name, title) == 0;
        XFree(name);
        if (match) return under;
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = findWindow(display, children[i], title);
    if (children != nullptr) XFree(children);
    return found;
}

// The next damage report, until the deadline; the moment it came, or 0.
uint64_t nextDamage(WindowWatch* watch, uint64_t deadline) {
    for (;;) {
        while (XPending(watch->display) > 0) {
            XEvent event;
            XNextEvent(watch->display, &event);
            if (event.type == watch->damageEvent + XDamageNotify) {
                uint64_t at = wallNanos();
                // Damage is reported only when the region goes from empty to non-empty, so it must
                // be emptied or no further report would come.
                XDamageSubtract(watch->display, watch->damage, None, None);
                return at;
            }
        }
        uint64_t now = wallNanos();
        if (now >= deadline) return 0;
        pollfd fd{ConnectionNumber(watch->display), POLLIN, 0};
        // Rounded up by 1 ms: with 0.4 ms left the division gives 0, and poll would return at once
        // and spin until the deadline.
        int waitMs = static_cast<int>((deadline - now) / 1000000u) + 1;
        poll(&fd, 1, waitMs);
    }
}

}  // namespace

// Returns null if the display, the extension or a visible window is not there in time; otherwise
// the caller owns the result and hands it to unwatch.
WindowWatch* watchWindow(const PrivateDisplay& display, const char* title, double seconds) {
    auto* watch = new WindowWatch;
    watch->display = XOpenDisplay(display.name.c_str());
    if (watch->display == nullptr) {
        delete watch;
        return nullptr;
    }
    int error = 0;
    if (!XDamageQueryExtension(watch->display, &watch->damageEvent, &error)) {
        unwatch(watch);
        return nullptr;
    }
    // A window made hidden and shown later counts once it shows.
    XSetErrorHandler(reportError);
    uint64_t deadline = wallNanos() + static_cast<uint64_t>(seconds * 1e9);
    XWindowAttributes attributes{};
    while (wallNanos() < deadline) {
        watch->window = findWindow(watch->display, DefaultRootWindow(watch->display), title);
        if (watch->window != 0 && XGetWindowAttributes(watch->display, watch->window, &attributes) &&
            attributes.map_state == IsViewable)
            break;
        // Forgets a window that exists but is not yet visible, so that running out of time counts
        // as not found.
        watch->window = 0;
        usleep(1000);
    }
    if (watch->window == 0) {
        unwatch(watch);
        return nullptr;
    }
    watch->damage = XDamageCreate(watch->display, watch->window, XDamageReportNonEmpty);
    watch->width = attributes.width;
    watch->height = attributes.height;
    // Waits until the server has handled the damage request, so drawing after the return is
    // reported.
    XSync(watch->display, False);
    return watch;
}

void unwatch(WindowWatch* watch) {
    if (watch == nullptr) return;
    if (watch->display != nullptr) XCloseDisplay(watch->display);
    delete watch;
}

int windowWidth(WindowWatch* watch) { return watch->width; }
int windowHeight(WindowWatch* watch) { return watch->height; }

// Returns the time of the first report, then swallows followers until 1 ms passes without one.
// Reports at 0, 0.3 and 0.9 ms are thus one frame, dated 0; presents closer together than 1 ms
// merge.
uint64_t nextFrame(WindowWatch* watch, uint64_t deadline) {
    uint64_t first = nextDamage(watch, deadline);
    if (first == 0) return 0;
    // the rest of the same present
    while (nextDamage(watch, wallNanos() + 1000000) != 0) {
    }
    return first;
}

bool waitQuiet(WindowWatch* watch, double quietSeconds, double seconds) {
    uint64_t end = wallNanos() + static_cast<uint64_t>(seconds * 1e9);
    auto quiet = static_cast<uint64_t>(quietSeconds * 1e9);
    for (;;) {
        uint64_t until = wallNanos() + quiet;
        if (until > end) return false;
        if (nextDamage(watch, until) == 0) return true;
    }
}

int countFrames(WindowWatch* watch, uint64_t deadline) {
    int frames = 0;
    while (nextFrame(watch, deadline) != 0) ++frames;
    return frames;
}

// XTest wants root coordinates, so the window's are translated first. The last argument is a
// delay, and CurrentTime, being 0, means none. The flush sends the event now instead of leaving it
// in Xlib's buffer, which matters to callers timing it.
void movePointer(WindowWatch* watch, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(watch->display, watch->window, DefaultRootWindow(watch->display), x, y,
                          &rootX, &rootY, &child);
    XTestFakeMotionEvent(watch->display, -1, rootX, rootY, CurrentTime);
    XFlush(watch->display);
}

void pressButton(WindowWatch* watch, int button, bool down) {
    XTestFakeButtonEvent(watch->display, static_cast<unsigned int>(button), down, CurrentTime);
    XFlush(watch->display);
}

// The key goes to whichever window has the focus, so giveFocus comes first. No modifier is
// pressed, so a keysym that needs Shift gives the key's plain character.
void tapKey(WindowWatch* watch, const char* keysym) {
    KeyCode code = XKeysymToKeycode(watch->display, XStringToKeysym(keysym));
    XTestFakeKeyEvent(watch->display, code, True, CurrentTime);
    XTestFakeKeyEvent(watch->display, code, False, CurrentTime);
    XFlush(watch->display);
}

void dropFocus(WindowWatch* watch) {
    XSetInputFocus(watch->display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(watch->display, False);
}

// The server refuses focus for a window that is not viewable; watchWindow returns only viewable
// ones.
void giveFocus(WindowWatch* watch) {
    XSetInputFocus(watch->display, watch->window, RevertToParent, CurrentTime);
    XSync(watch->display, False);
}

// Gives the pixels row by row, or an empty vector if the server refuses, as it does for a
// rectangle reaching outside the window. The latency benchmark's 90-pixel square around y = 883
// ends at 928, inside a height of 960.
std::vector<uint32_t> grab(WindowWatch* watch, int x, int y, int width, int height) {
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(watch->display, watch->window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, column, row)));
    XDestroyImage(image);
    return pixels;
}

// Each step waits for the picture to stand still before sending the next input, and gives up with
// false if it does not in time.
bool driveIntoLevel(WindowWatch* watch) {
    giveFocus(watch);
    // Driver units (x 0 ... 639, y 0 ... 199) to window pixels, the picture filling the window.
    auto click = [&](int mouseX, int mouseY) {
        // Multiplies before dividing to keep precision, then steps inside the scaled unit and off
        // its edge. In a 1280 x 960 window, (158, 69) becomes (317, 333).
        movePointer(watch, mouseX * watch->width / 640 + 1, mouseY * watch->height / 200 + 2);
        usleep(50000);
        pressButton(watch, 1, true);
        pressButton(watch, 1, false);
    };
    if (!waitQuiet(watch, 0.5, 10)) return false;  // the key prompt
    tapKey(watch, "space");
    if (!waitQuiet(watch, 0.7, 20)) return false;  // the first intro picture
    click(320, 100);
    if (!waitQuiet(watch, 0.7, 20)) return false;  // the second
    click(320, 100);
    if (!waitQuiet(watch, 0.7, 20)) return false;  // the menu
    click(158, 69);                                 // New Game
    if (!waitQuiet(watch, 0.7, 20)) return false;  // the level's card
    click(320, 100);
    usleep(1500000);  // into the field
    return true;
}
