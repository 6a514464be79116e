// Windows only: the window's icon, from the program's own icon resource (dist/windows/
// program.rc.in: the .ico that holds every size drawn for itself), at the two sizes Windows
// shows a window's icon at: the small one in the title bar and on the taskbar (16 pixels at
// 100 %), the large one in Alt+Tab (32). Windows picks the drawing of each size from the
// resource itself; SDL's one 64-pixel picture would be shrunk for both, blurred. (The Linux
// version is sdl_icon.cpp.)
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kIconResource = 1;

// The window keeps using what it is given, so each is loaded once and kept for the program's
// life (Windows frees them as it ends).
HICON iconAt(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                         MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, size,
                                         size, LR_DEFAULTCOLOR));
}

}  // namespace

void sdlSetWindowIcon(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_WINDOWS)
        return;  // the window keeps the class's icon, the same resource
    static const HICON small = iconAt(GetSystemMetrics(SM_CXSMICON));
    static const HICON large = iconAt(GetSystemMetrics(SM_CXICON));
    if (small != nullptr)
        SendMessageW(info.info.win.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    if (large != nullptr)
        SendMessageW(info.info.win.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
}
