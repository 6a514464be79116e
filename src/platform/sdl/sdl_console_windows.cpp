// Windows only: the console of the window program. The game is built for Windows' GUI
// subsystem, so nothing opens a console window for it when it starts from the Start menu or
// Explorer. Started from a console (cmd, PowerShell), it writes its start-up text to that
// console as it does to the terminal on Linux: before main runs it attaches to the console of
// the program that started it and points standard output and error there, unless they are
// already redirected to a file or a pipe, which they keep.
#include <windows.h>

#include <cstdio>

namespace {

bool goesSomewhere(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

struct ParentConsole {
    ParentConsole() {
        bool outputKept = goesSomewhere(STD_OUTPUT_HANDLE);
        bool errorsKept = goesSomewhere(STD_ERROR_HANDLE);
        if ((outputKept && errorsKept) || AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;
        if (!outputKept && std::freopen("CONOUT$", "w", stdout) != nullptr)
            std::setvbuf(stdout, nullptr, _IONBF, 0);
        if (!errorsKept && std::freopen("CONOUT$", "w", stderr) != nullptr)
            std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
};

const ParentConsole parentConsole;

}  // namespace
