// Whether standard error goes where standard output goes (pc_model.h).
// Windows: both streams on a console are the one console; two files are the same where their
// volume and file index agree. Pipes and missing handles count as different. (The Linux
// version is standard_streams.cpp.)
#include "platform/machine/pc_model.h"

#include <windows.h>

bool hostStderrIsStdout() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (out == nullptr || err == nullptr || out == INVALID_HANDLE_VALUE ||
        err == INVALID_HANDLE_VALUE)
        return false;
    if (out == err) return true;
    DWORD mode = 0;
    bool outConsole = GetConsoleMode(out, &mode) != 0;
    bool errConsole = GetConsoleMode(err, &mode) != 0;
    if (outConsole || errConsole) return outConsole && errConsole;
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    return GetFileType(out) == FILE_TYPE_DISK && GetFileType(err) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(out, &first) != 0 &&
           GetFileInformationByHandle(err, &second) != 0 &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}
