// Leaks one block of 4242 bytes from our own code, linked with the window program's leak-check
// settings: the sanitizer build must still report it (the test looks for the report).
#include <cstdlib>
#include <cstring>

namespace {

void* volatile kept = nullptr;

__attribute__((noinline)) void leakFromOurOwnCode() {
    kept = std::malloc(4242);
    std::memset(kept, 1, 4242);
    kept = nullptr;  // the only pointer to it is gone
}

}  // namespace

int main() {
    leakFromOurOwnCode();
    return 0;
}
