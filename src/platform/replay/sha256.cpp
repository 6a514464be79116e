/*
 * Computes SHA-256 step by step over state the caller owns. Starting loads the initial words,
 * adding gathers input into a 64-byte block and compresses it whenever it fills, and finishing
 * pads the message and writes out the state. The calls must come in that order, with any number of
 * adds between. Finishing sends its padding through the same adding path, which alters the state,
 * so another message needs a fresh start. The memory and file helpers wrap this sequence.
 */
#include "platform/replay/sha256.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/machine/platform.h"

namespace {

constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
    0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
    0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
    0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
    0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
    0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
    0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2};

// `bits` must be from 1 to 31: at 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
constexpr uint32_t rotateRight(uint32_t value, int bits) {
    return (value >> bits) | (value << (32 - bits));
}

void compressBlock(uint32_t state[8], const uint8_t block[64]) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = static_cast<uint32_t>(block[4 * i]) << 24 |
               static_cast<uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
    // The 16 words of the block are stretched to 64, each from four earlier ones. The sums here
    // and in the rounds rely on unsigned arithmetic wrapping modulo 2^32.
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
        uint32_t choice = (e & f) ^ (~e & g);
        uint32_t t1 = h + s1 + choice + kRoundConstants[i] + w[i];
        uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
        uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        uint32_t t2 = s0 + majority;
        // The order matters: each variable is copied on before it is overwritten, and `e` must
        // take the old `d` before `d` receives `c`.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Added to the old state rather than replacing it, so each block's result depends on all the
    // blocks before it.
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
    state[4] += e; state[5] += f; state[6] += g; state[7] += h;
}

}  // namespace

void sha256Start(Sha256& hash) {
    static constexpr uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(hash.state, kInitial, sizeof kInitial);
    hash.blockUsed = 0;
    hash.totalBytes = 0;
}

void sha256Add(Sha256& hash, const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    hash.totalBytes += bytes;
    while (bytes > 0) {
        size_t take = sizeof hash.block - hash.blockUsed;
        if (take > bytes) take = bytes;
        std::memcpy(hash.block + hash.blockUsed, p, take);
        hash.blockUsed += take;
        p += take;
        bytes -= take;
        // A full block is compressed at once, so `blockUsed` is between 0 and 63 whenever this
        // function returns; the padding sum in sha256Finish counts on that.
        if (hash.blockUsed == sizeof hash.block) {
            compressBlock(hash.state, hash.block);
            hash.blockUsed = 0;
        }
    }
}

// The message is closed by a 1 bit, zeros up to 8 bytes short of a block boundary, and its
// length in bits as a big-endian 64-bit number.
void sha256Finish(Sha256& hash, uint8_t digest[kSha256Bytes]) {
    // Taken before the padding goes in, because the calls below raise `totalBytes` as well.
    uint64_t bits = hash.totalBytes * 8;
    static constexpr uint8_t kPadding[64] = {0x80};
    // With 3 bytes waiting, 53 of padding reach 56 and the length fills the block. With 60 waiting
    // there is no room for the length, so 60 bytes of padding close this block and run 56 into the
    // next. The result stays between 1 and 64, within `kPadding`.
    size_t padBytes = hash.blockUsed < 56 ? 56 - hash.blockUsed : 120 - hash.blockUsed;
    sha256Add(hash, kPadding, padBytes);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    sha256Add(hash, length, sizeof length);
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k)
            digest[4 * i + k] = static_cast<uint8_t>(hash.state[i] >> (24 - 8 * k));
}

void sha256Of(const void* data, size_t bytes, uint8_t digest[kSha256Bytes]) {
    Sha256 hash;
    sha256Start(hash);
    sha256Add(hash, data, bytes);
    sha256Finish(hash, digest);
}

// On false, `digest` is left as it was.
bool sha256OfFile(const std::string& path, uint8_t digest[kSha256Bytes]) {
    bool missing = false;
    std::string problem;
    std::FILE* file = platformOpenForReading(path, missing, problem);
    if (file == nullptr) return false;
    Sha256 hash;
    sha256Start(hash);
    uint8_t buffer[16384];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) sha256Add(hash, buffer, got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, so a partly
    // read file gets no digest.
    bool whole = std::ferror(file) == 0;
    std::fclose(file);
    if (whole) sha256Finish(hash, digest);
    return whole;
}

std::string hexOf(const uint8_t* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}
