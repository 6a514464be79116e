// A fresh machine for each test: the headless backend reset, virtual time at 0, and an end of
// the program (fatal path, time limit) turned into an exception the test can catch.
#pragma once

#include <cstdint>
#include <string>

struct ProgramExit {
    int status;
};

// Resets the machine and the game's shared state; a program end throws ProgramExit. Virtual
// time is capped (default one hour) so a test that waits for input it never gets fails fast.
void resetMachine(uint64_t timeLimitSeconds = 3600);

// A scratch directory of its own for the test, made current; removed with all it holds by the
// next call and when the test's process ends.
std::string enterScratchDirectory();

// Copies the built images.dat into the current directory.
void installImages();

// The text screen's characters, row after row (each row its full width, no line ends).
std::string consoleText();
