// What the fuzz targets share: a headless machine and a scratch folder of the process's own,
// a file written from the input, and a check that ends the run as a crash when a property
// does not hold (libFuzzer then keeps the input that broke it).
#pragma once

#include <cstddef>
#include <cstdint>

// For the time of one input: the machine back at power-on (mode 13h, the picture block and the
// back buffer, the game's shared state zero) and the process's scratch folder current, for the
// files the game opens by name. The folder the process was started in is current again
// afterwards, so that the fuzzer's own paths mean what they meant. The program ending (a fatal
// message, the virtual time limit) is a failure: a target must never get there.
struct FreshMachine {
    FreshMachine();
    ~FreshMachine();
    FreshMachine(const FreshMachine&) = delete;
    FreshMachine& operator=(const FreshMachine&) = delete;
};

// Replaces the file `name` in the scratch folder with the bytes given.
void fuzzWriteFile(const char* name, const uint8_t* data, size_t size);

[[noreturn]] void fuzzFail(const char* what, const char* file, int line);
#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : fuzzFail(#condition, __FILE__, __LINE__))
