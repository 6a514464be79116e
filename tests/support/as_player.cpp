/*
 * Runs a test body under an account that file permissions bind, and prepares paths for it. Under
 * root, the body runs in a forked child that gives up its rights, and its standard error comes
 * back through a temporary file; otherwise it runs in this process under a stderr capture.
 */
#include "support/as_player.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const passwd* nobody() {
    const passwd* account = getpwnam("nobody");
    if (account == nullptr) std::abort();  // every Debian system has it
    return account;
}

}  // namespace

std::string runAsPlayer(const std::function<void()>& body) {
    if (geteuid() != 0) {
        testing::internal::CaptureStderr();
        body();
        return testing::internal::GetCapturedStderr();
    }
    fs::path errors = fs::temp_directory_path() / ("hoofstorm-player-" + std::to_string(getpid()));
    // Unflushed output would be copied into the child by fork and could appear twice.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        // Opened while still root: the descriptor stays usable after the change of account.
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(90);
        const passwd* player = nobody();
        // Groups go before the user id, because setuid gives up the right to change them.
        if (setgroups(0, nullptr) != 0 || setgid(player->pw_gid) != 0 ||
            setuid(player->pw_uid) != 0)
            _exit(91);
        body();
        // _exit skips stdio's own flushing.
        std::fflush(stderr);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the player's process failed (status " << status << ")";
    std::ifstream in(errors);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(errors);
    return text;
}

void giveToPlayer(const fs::path& path, fs::perms mode) {
    if (geteuid() == 0) {
        const passwd* player = nobody();
        if (lchown(path.c_str(), player->pw_uid, player->pw_gid) != 0) std::abort();
    }
    fs::permissions(path, mode);
}

void openWayForPlayer(const fs::path& folder) {
    fs::path top = fs::temp_directory_path();
    // Adds search bits only, climbing until the temporary folder or the root.
    for (fs::path at = folder; at.has_relative_path() && at != top; at = at.parent_path())
        fs::permissions(at, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
}
