// SHA-256 (FIPS 180-4), for telling one images.dat from another: a replay names the archive it
// was recorded with by this digest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kSha256Bytes = 32;

struct Sha256 {
    uint32_t state[8];
    uint8_t block[64];
    size_t blockUsed;
    uint64_t totalBytes;
};

void sha256Start(Sha256& hash);
void sha256Add(Sha256& hash, const void* data, size_t bytes);
void sha256Finish(Sha256& hash, uint8_t digest[kSha256Bytes]);

// The digest of one piece of memory.
void sha256Of(const void* data, size_t bytes, uint8_t digest[kSha256Bytes]);
// The digest of a whole file; false when it cannot be read to its end.
bool sha256OfFile(const std::string& path, uint8_t digest[kSha256Bytes]);
// Lower-case hexadecimal, two digits a byte.
std::string hexOf(const uint8_t* bytes, size_t count);
