// Windows only: a named mutex held from before main until the game ends, so that the installer
// and the uninstaller can tell that the game is running (Windows keeps a running program's
// file from being replaced or removed) and ask the player to close it first. The name is the
// build's (HOOFSTORM_RUNNING_MUTEX), in the player's session.
#include <windows.h>

#ifndef HOOFSTORM_RUNNING_MUTEX
#error "the build names the mutex (cmake/windows/windows_package.cmake)"
#endif

namespace {

// Held, not owned: waiting on it is not what it is for. Windows closes it as the process ends,
// however it ends.
const HANDLE runningMark = CreateMutexW(nullptr, FALSE, L"Local\\" HOOFSTORM_RUNNING_MUTEX);

}  // namespace
