// The playback's own save folder, removed when the program is ended by a signal (Ctrl+C, a kill,
// a closed terminal or pipe) as it is at a normal end. A signal handler may call only what is
// safe at any moment, so the folder's path is kept ready in a plain buffer and the folder is
// emptied with the system's own calls, whatever names its files have.
#include "platform/replay/replay_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

char folderPath[4096];
volatile sig_atomic_t folderKept = 0;

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void removeFolderNow() {
    if (!folderKept) return;
    folderKept = 0;
    int folder = open(folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        // The entries as the kernel gives them (struct linux_dirent64), read until none are left.
        alignas(8) char entries[4096];
        long got;
        while ((got = syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0) {
            for (long at = 0; at < got;) {
                const char* entry = entries + at;
                unsigned short length;
                std::memcpy(&length, entry + 16, sizeof length);
                const char* name = entry + 19;
                if (!isDotOrDotDot(name)) unlinkat(folder, name, 0);
                at += length;
            }
        }
        close(folder);
    }
    rmdir(folderPath);
}

void onEndingSignal(int signal) {
    int saved = errno;
    removeFolderNow();
    errno = saved;
    // Ended as the signal would have ended the program: the parent sees the same status.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

void replaySignalsRemoveFolder(const std::string& folder) {
    if (folder.size() >= sizeof folderPath) return;
    folderKept = 0;
    std::memcpy(folderPath, folder.c_str(), folder.size() + 1);
    folderKept = 1;
    for (int signal : kSignals) {
        struct sigaction now {};
        if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = onEndingSignal;
        sigemptyset(&ours.sa_mask);
        sigaction(signal, &ours, nullptr);
    }
}

void replaySignalsForgetFolder() { folderKept = 0; }
