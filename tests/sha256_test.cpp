// SHA-256 against the published test vectors, fed whole and in awkward pieces, and of files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/replay/sha256.h"
#include "support/machine.h"

namespace {

// The digest is lower-case hex, the form hexOf gives, because the two are compared as text.
struct Vector {
    std::string message;
    const char* digest;
};

const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
     "lmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    // Either side of 56 bytes, where the length no longer fits the last block, and a whole
    // block (digests from another implementation).
    {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
    {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
    {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
};

// Hashes the message in a single call, as the reference for the tests that feed it otherwise.
std::string digestOf(const std::string& message) {
    uint8_t digest[kSha256Bytes];
    sha256Of(message.data(), message.size(), digest);
    return hexOf(digest, kSha256Bytes);
}

TEST(Sha256, KnownDigests) {
    for (size_t i = 0; i < std::size(kVectors); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(digestOf(kVectors[i].message), kVectors[i].digest);
    }
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    // This message is 112 bytes, more than one 64-byte block and less than two. Pieces of 63, 64
    // and 65 bytes end just before, on and just after the block's edge.
    const std::string message = kVectors[3].message;
    for (size_t piece : {1u, 3u, 63u, 64u, 65u}) {
        SCOPED_TRACE(piece);
        Sha256 hash;
        sha256Start(hash);
        // The last piece is cut to what is left: in steps of 65 the pieces are 65 and 47 bytes.
        for (size_t at = 0; at < message.size(); at += piece)
            sha256Add(hash, message.data() + at, std::min(piece, message.size() - at));
        uint8_t digest[kSha256Bytes];
        sha256Finish(hash, digest);
        EXPECT_EQ(hexOf(digest, kSha256Bytes), kVectors[3].digest);
    }
}

TEST(Sha256, FileDigestIsTheDigestOfItsBytes) {
    enterScratchDirectory();
    // 40000 bytes are exactly 625 blocks of 64, so the padding needs a block of its own.
    std::string bytes(40000, '\0');
    // The pattern repeats every 251 bytes, out of step with the 64-byte blocks, so a block skipped
    // or taken twice would change the digest.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    std::FILE* file = std::fopen("data.bin", "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    uint8_t digest[kSha256Bytes];
    ASSERT_TRUE(sha256OfFile("data.bin", digest));
    EXPECT_EQ(hexOf(digest, kSha256Bytes), digestOf(bytes));
    // A file that is not there must be reported by the return value; the digest is not looked at.
    EXPECT_FALSE(sha256OfFile("missing.bin", digest));
}

}  // namespace
