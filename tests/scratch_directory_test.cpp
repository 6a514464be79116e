// The tests' scratch directories: each test runs in a process of its own, so a directory must
// go when that process ends, not only when the next one is made. A test run leaves nothing in
// the temporary folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/machine.h"

namespace {

namespace fs = std::filesystem;

// A child process makes a scratch directory, fills it and ends with std::exit(0), as the end
// of a test's process does; gives the directory it made.
std::string scratchOfAChild() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "";
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::string made = enterScratchDirectory();
        std::ofstream("ZOVI.DAT") << "something to remove";
        fs::create_directory("inner");
        std::ofstream("inner/file") << "and more";
        if (write(pipeEnds[1], made.data(), made.size()) != static_cast<ssize_t>(made.size()))
            _exit(3);
        close(pipeEnds[1]);
        std::exit(0);
    }
    close(pipeEnds[1]);
    std::string made;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) made.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return made;
}

TEST(ScratchDirectory, GoesWhenTheProcessEnds) {
    std::string made = scratchOfAChild();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(fs::path(made).parent_path(), fs::temp_directory_path());
    EXPECT_FALSE(fs::exists(made)) << made;
}

TEST(ScratchDirectory, TheNextOneTakesThePlaceOfTheLast) {
    std::string first = enterScratchDirectory();
    std::ofstream("file") << "x";
    std::string second = enterScratchDirectory();
    EXPECT_NE(first, second);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_EQ(fs::current_path(), fs::path(second));
}

}  // namespace
