#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/palette.h"
#include "gfx/picture.h"
#include "gfx/picture_codec.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "support/machine.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kBlock = kPicturePixelBytes;
constexpr size_t kGuard = 256;
constexpr uint8_t kGuardValue = 0xEE;

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

Bytes coloursOf(uint8_t seed) {
    Bytes colours(768);
    for (int i = 0; i < 768; ++i) colours[i] = static_cast<uint8_t>(i * 5 + seed);
    return colours;
}

Bytes headerOf(uint8_t seed) {
    Bytes header(128);
    for (int i = 0; i < 128; ++i) header[i] = static_cast<uint8_t>(i ^ seed);
    return header;
}

Bytes pixelsOf(uint8_t seed) {
    Bytes pixels(kBlock);
    for (size_t i = 0; i < kBlock; ++i)
        pixels[i] = static_cast<uint8_t>((i / 7 + i / 2000) * 3 + seed);  // runs and singles
    return pixels;
}

// One entry as it lies in the file: colours, header, then whatever stream the case needs.
Bytes entryBytes(const Bytes& colours, const Bytes& header, const Bytes& stream) {
    Bytes entry = colours;
    append(entry, header);
    append(entry, stream);
    return entry;
}

// Writes images.dat from entries laid out in `fileOrder`; the index points at each one, and
// slots without an entry keep `unusedPosition`.
void writeRawArchive(const std::vector<Bytes>& entries, const std::vector<int>& fileOrder,
                     int32_t unusedPosition = 0) {
    std::vector<int32_t> positions(75, unusedPosition);
    Bytes body;
    for (int n : fileOrder) {
        positions[static_cast<size_t>(n)] = static_cast<int32_t>(300 + body.size());
        append(body, entries[static_cast<size_t>(n)]);
    }
    Bytes file(300);
    for (int n = 0; n < 75; ++n)
        for (int b = 0; b < 4; ++b)
            file[4 * n + b] = static_cast<uint8_t>(static_cast<uint32_t>(positions[n]) >> (8 * b));
    append(file, body);
    FILE* out = std::fopen("images.dat", "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
    std::fclose(out);
}

void writeRawArchive(const Bytes& onlyEntry) { writeRawArchive({onlyEntry}, {0}); }

Bytes dacBytes() { return Bytes(platformDacTable(), platformDacTable() + 768); }

Bytes shifted(const Bytes& colours8) {
    Bytes palette(768);
    for (int i = 0; i < 768; ++i) palette[i] = colours8[i] >> 2;
    return palette;
}

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine(600);
        enterScratchDirectory();
        platformSetVideoMode(kVideoModeGraphics);
        block.assign(kBlock + kGuard, kGuardValue);
        std::memset(&target, 0x5A, sizeof target);
        target.pixels = block.data();
        for (int i = 0; i < 768; ++i) startingDac[i] = static_cast<uint8_t>((i * 11) % 64);
        writeDac(startingDac);
    }

    Bytes pixels() const { return Bytes(block.begin(), block.begin() + kBlock); }
    bool guardIntact() const {
        for (size_t i = kBlock; i < block.size(); ++i)
            if (block[i] != kGuardValue) return false;
        return true;
    }
    // The record and the DAC exactly as SetUp left them.
    void expectUntouched() const {
        Picture fresh;
        std::memset(&fresh, 0x5A, sizeof fresh);
        EXPECT_EQ(std::memcmp(target.header, fresh.header, 128), 0);
        EXPECT_EQ(std::memcmp(target.palette, fresh.palette, 768), 0);
        EXPECT_EQ(target.pixels, block.data());
        for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(block[i], kGuardValue) << i;
        EXPECT_EQ(dacBytes(), Bytes(startingDac, startingDac + 768));
    }

    std::vector<uint8_t> block;
    Picture target;
    uint8_t startingDac[768];
};

// ---- the pixel stream ----

struct StreamCase {
    const char* name;
    Bytes tokens;    // the start of the stream
    Bytes expected;  // the pixels those tokens make
};

// Each case's tokens are followed by an ordinary stream of 9s that completes the block, so a
// byte the tokens should have consumed shows up as a wrong first pixel.
TEST_F(PictureTest, RunLengthTokensDecodeAsTheFormatSays) {
    const StreamCase cases[] = {
        {"single below 192", {0, 191, 100}, {0, 191, 100}},
        {"192 then a value makes nothing", {192, 7}, {}},
        {"193 then 200 makes one 200", {193, 200}, {200}},
        {"255 then 0 makes 63 zeros", {255, 0}, Bytes(63, 0)},
        {"runs of small values", {195, 4, 194, 191}, {4, 4, 4, 191, 191}},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bytes stream = c.tokens;
        Bytes rest(kBlock - c.expected.size(), 9);
        append(stream, encodePixelStream(rest.data(), rest.size()));
        writeRawArchive(entryBytes(coloursOf(1), headerOf(1), stream));
        ASSERT_EQ(loadPicture(&target, 0, 0), 1);
        Bytes want = c.expected;
        append(want, rest);
        EXPECT_EQ(pixels(), want);
        EXPECT_TRUE(guardIntact());
    }
}

TEST_F(PictureTest, StreamOfExactly64001PixelsFillsTheBlockAndNeedsNoMore) {
    Bytes want = pixelsOf(3);
    // The entry is the last thing in the file: a loader that read one token more would find
    // the end of the file and call the entry damaged.
    writeRawArchive(entryBytes(coloursOf(2), headerOf(2), encodePixelStream(want.data(), kBlock)));
    ASSERT_EQ(loadPicture(&target, 0, 0), 1);
    EXPECT_EQ(pixels(), want);
    EXPECT_TRUE(guardIntact());
}

// The stream ends as soon as the count passes 64,000: a run that carries past the block is
// cut off at its end, and what follows in the file is not part of the picture.
TEST_F(PictureTest, RunPastTheEndIsCutOffAtTheBlock) {
    struct Overrun {
        const char* name;
        size_t before;  // pixels coded before the last run
        Bytes lastRun;
    };
    const Overrun cases[] = {
        {"63 from the last pixel", 64000, {255, 77}},
        {"63 from 20 before the end", 63981, {255, 77}},
        {"value 200 over the end", 63990, {230, 200}},
    };
    for (const Overrun& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bytes want = pixelsOf(5);
        Bytes stream = encodePixelStream(want.data(), c.before);
        append(stream, c.lastRun);
        append(stream, Bytes(500, 0xC3));  // more runs that must not be taken
        for (size_t i = c.before; i < kBlock; ++i) want[i] = c.lastRun[1];
        writeRawArchive(entryBytes(coloursOf(4), headerOf(4), stream));
        ASSERT_EQ(loadPicture(&target, 0, 1), 1);
        EXPECT_EQ(pixels(), want);
        EXPECT_TRUE(guardIntact());
    }
}

// An entry cut short still gives a defined picture: its colours and header, the pixels the
// stream held, 0 for the rest. The load reports 0. The colours were in the DAC before the
// first pixel was read, so they are there although the pixels ran out.
TEST_F(PictureTest, StreamThatEndsEarlyLeavesADefinedPicture) {
    struct Early {
        const char* name;
        size_t pixels;  // coded before the end of the file
        Bytes tail;     // what the file ends with
    };
    const Early cases[] = {
        {"ends between tokens", 1000, {}},
        {"ends after a run flag", 1000, {200}},
        {"ends before any pixel", 0, {}},
    };
    for (const Early& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bytes source = pixelsOf(6);
        Bytes stream = encodePixelStream(source.data(), c.pixels);
        append(stream, c.tail);
        Bytes colours = coloursOf(7);
        writeRawArchive(entryBytes(colours, headerOf(7), stream));
        lastLoadedPicture = 42;
        EXPECT_EQ(loadPicture(&target, 0, 1), 0);
        Bytes want(kBlock, 0);
        std::copy(source.begin(), source.begin() + static_cast<long>(c.pixels), want.begin());
        EXPECT_EQ(pixels(), want);
        EXPECT_TRUE(guardIntact());
        EXPECT_EQ(Bytes(target.palette, target.palette + 768), shifted(colours));
        EXPECT_EQ(Bytes(target.header, target.header + 128), headerOf(7));
        EXPECT_EQ(dacBytes(), shifted(colours));
        EXPECT_EQ(lastLoadedPicture, 0);  // the picture it left is entry 0, damaged
    }
}

TEST_F(PictureTest, HeaderCutShortIsZeroAndSoArePixels) {
    Bytes entry = coloursOf(8);
    append(entry, Bytes(50, 0x77));
    writeRawArchive(entry);
    EXPECT_EQ(loadPicture(&target, 0, 0), 0);
    Bytes header(128, 0);
    std::fill(header.begin(), header.begin() + 50, 0x77);
    EXPECT_EQ(Bytes(target.header, target.header + 128), header);
    EXPECT_EQ(Bytes(target.palette, target.palette + 768), shifted(coloursOf(8)));
    EXPECT_EQ(pixels(), Bytes(kBlock, 0));
    EXPECT_TRUE(guardIntact());
    EXPECT_EQ(lastLoadedPicture, 0);
}

// Nothing at all changes (record, pixels, DAC) when the load cannot even begin.
TEST_F(PictureTest, LoadsThatCannotBeginChangeNothing) {
    Bytes good = entryBytes(coloursOf(9), headerOf(9), encodePixelStream(pixelsOf(9).data(), kBlock));
    struct Refused {
        const char* name;
        int16_t n;
        int32_t position;  // where slot n points (-1: no archive at all)
        bool shortIndex;
    };
    const Refused cases[] = {
        {"images.dat missing", 0, -1, false},
        {"number below 0", -1, 300, false},
        {"number 75", 75, 300, false},
        {"number 1000", 1000, 300, false},
        {"index shorter than 300 bytes", 0, 300, true},
        {"position past the end of the file", 3, 10000000, false},
        {"negative position", 3, -5, false},
        {"colour table cut short", 3, 0, false},  // set below: 100 bytes before the end
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::filesystem::remove("images.dat");
        if (c.shortIndex) {
            FILE* out = std::fopen("images.dat", "wb");
            std::fwrite(good.data(), 1, 200, out);
            std::fclose(out);
        } else if (c.position != -1) {
            writeRawArchive({good}, {0});
            int32_t position = c.position;
            if (std::string(c.name) == "colour table cut short")
                position = static_cast<int32_t>(std::filesystem::file_size("images.dat") - 100);
            if (c.n >= 0 && c.n < 75) {
                FILE* patch = std::fopen("images.dat", "r+b");
                std::fseek(patch, 4 * c.n, SEEK_SET);
                for (int b = 0; b < 4; ++b)
                    std::fputc(static_cast<int>((static_cast<uint32_t>(position) >> (8 * b)) & 0xFF),
                               patch);
                std::fclose(patch);
            }
        }
        lastLoadedPicture = 17;
        EXPECT_EQ(loadPicture(&target, c.n, 1), 0);
        expectUntouched();
        EXPECT_EQ(lastLoadedPicture, 17);
    }
}

TEST_F(PictureTest, MissingPixelBlockIsNeverLoadedIntoOrShown) {
    writeRawArchive(entryBytes(coloursOf(1), headerOf(1), encodePixelStream(pixelsOf(1).data(), kBlock)));
    std::memset(platformVideoRam, 0x33, kScreenBytes);
    Picture empty;
    std::memset(&empty, 0x5A, sizeof empty);
    empty.pixels = nullptr;
    EXPECT_EQ(loadPicture(&empty, 0, 1), 0);
    EXPECT_EQ(loadPcxFile(&empty, "images.dat", 1), 0);
    showPicture(&empty);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(empty.palette[i], 0x5A);
    EXPECT_EQ(dacBytes(), Bytes(startingDac, startingDac + 768));
    EXPECT_EQ(platformVideoRam[0], 0x33);
}

// ---- colours ----

TEST_F(PictureTest, ColoursAreShiftedToTheDacsSixBits) {
    const std::pair<uint8_t, uint8_t> shifts[] = {{255, 63}, {252, 63}, {251, 62}, {3, 0},
                                                  {4, 1},    {0, 0},    {128, 32}};
    Bytes colours(768, 0);
    for (size_t k = 0; k < std::size(shifts); ++k) colours[k] = shifts[k].first;
    writeRawArchive(entryBytes(colours, headerOf(1), encodePixelStream(pixelsOf(1).data(), kBlock)));
    ASSERT_EQ(loadPicture(&target, 0, 1), 1);
    for (size_t k = 0; k < std::size(shifts); ++k) {
        EXPECT_EQ(target.palette[k], shifts[k].second) << +shifts[k].first;
        EXPECT_EQ(platformDacTable()[k], shifts[k].second) << +shifts[k].first;
    }
}

TEST_F(PictureTest, SetDacDecidesWhetherTheColoursReachTheDac) {
    Bytes colours = coloursOf(11);
    writeRawArchive(entryBytes(colours, headerOf(1), encodePixelStream(pixelsOf(1).data(), kBlock)));
    ASSERT_EQ(loadPicture(&target, 0, 0), 1);
    EXPECT_EQ(dacBytes(), Bytes(startingDac, startingDac + 768));
    EXPECT_EQ(Bytes(target.palette, target.palette + 768), shifted(colours));
    ASSERT_EQ(loadPicture(&target, 0, 1), 1);
    EXPECT_EQ(dacBytes(), shifted(colours));
}

// ---- the archive ----

// Entry n is found through its index slot alone: entries lie in the file in any order.
TEST_F(PictureTest, EntriesAreFoundThroughTheIndexInAnyFileOrder) {
    std::vector<Bytes> entries;
    for (int n = 0; n < 5; ++n) {
        auto seed = static_cast<uint8_t>(20 + n);
        entries.push_back(entryBytes(coloursOf(seed), headerOf(seed),
                                     encodePixelStream(pixelsOf(seed).data(), kBlock)));
    }
    const std::vector<int> orders[] = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}};
    for (const std::vector<int>& order : orders) {
        writeRawArchive(entries, order);
        for (int16_t n : {3, 0, 4, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << " entry " << n);
            auto seed = static_cast<uint8_t>(20 + n);
            ASSERT_EQ(loadPicture(&target, n, 0), 1);
            EXPECT_EQ(pixels(), pixelsOf(seed));
            EXPECT_EQ(Bytes(target.header, target.header + 128), headerOf(seed));
            EXPECT_EQ(Bytes(target.palette, target.palette + 768), shifted(coloursOf(seed)));
            EXPECT_EQ(lastLoadedPicture, n);
        }
    }
}

// The start-up check's count of a picture's pixels: 320 x 200 and the spare one the load fills
// after them, no fewer (the load would take the 64,001st from the next entry) and no more, the
// last token ending the slot.
TEST(ArchiveCheck, APictureIsExactlyItsPixelsAndTheSpareOne) {
    const Bytes sixtyThreeZeros = {255, 0};
    auto streamOf = [&](size_t runs, const Bytes& tail) {
        Bytes stream;
        for (size_t i = 0; i < runs; ++i) append(stream, sixtyThreeZeros);
        append(stream, tail);
        return stream;
    };
    // 1,015 runs of 63 make 63,945; 56 more make 64,001.
    const Bytes whole = streamOf(1015, {192 + 56, 7});
    struct Case {
        const char* what;
        Bytes lastStream;
        const char* says;
    };
    const Case cases[] = {
        {"64,001 pixels", whole, ""},
        {"64,001 with an empty run in it", streamOf(1015, {192, 9, 192 + 56, 7}), ""},
        {"64,001 ending in a single pixel", streamOf(1015, {192 + 55, 7, 3}), ""},
        {"64,000 pixels", streamOf(1015, {192 + 55, 7}),
         "picture 20's pixels are cut short by the end of the file: 64,000 of 64,001"},
        {"a run without its value", streamOf(1015, {192 + 55, 7, 200}),
         "picture 20's pixels are cut short by the end of the file: 64,000 of 64,001"},
        {"a last run past the spare pixel", streamOf(1015, {192 + 60, 7}),
         "picture 20's pixels run 4 past 64,001 (320 x 200 and the spare one)"},
        {"a byte after the pixels", streamOf(1015, {192 + 56, 7, 0}),
         "picture 20's pixels end 1 byte before the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file(300);
        for (int n = 0; n < 21; ++n) {
            const auto start = static_cast<uint32_t>(file.size());
            for (int i = 0; i < 4; ++i) file[4 * n + i] = static_cast<uint8_t>(start >> (8 * i));
            append(file, entryBytes(coloursOf(1), headerOf(2), n < 20 ? whole : c.lastStream));
        }
        EXPECT_EQ(archiveDamage(file.data(), static_cast<long>(file.size())), c.says);
    }
}

// Nothing of the earlier picture survives: header, palette and every pixel are the new one's.
TEST_F(PictureTest, LoadReplacesThePictureCompletely) {
    ArchiveEntry entries[2];
    for (int n = 0; n < 2; ++n) {
        auto seed = static_cast<uint8_t>(n * 100 + 1);
        std::memcpy(entries[n].colours, coloursOf(seed).data(), 768);
        std::memcpy(entries[n].header, headerOf(seed).data(), 128);
        std::memcpy(entries[n].pixels, pixelsOf(seed).data(), kBlock);
    }
    std::string error;
    ASSERT_TRUE(writeArchive("images.dat", entries, 2, &error)) << error;
    ASSERT_EQ(loadPicture(&target, 0, 1), 1);
    ASSERT_EQ(loadPicture(&target, 1, 0), 1);
    EXPECT_EQ(pixels(), pixelsOf(101));
    EXPECT_EQ(Bytes(target.header, target.header + 128), headerOf(101));
    EXPECT_EQ(Bytes(target.palette, target.palette + 768), shifted(coloursOf(101)));
    EXPECT_EQ(dacBytes(), shifted(coloursOf(1)));  // setDac 0 left picture 0's colours

    // Slots without an entry load entry 0, whole.
    ASSERT_EQ(loadPicture(&target, 74, 0), 1);
    EXPECT_EQ(pixels(), pixelsOf(1));
}

TEST_F(PictureTest, ShowPictureCopiesTheSurfaceButNotTheSpareByte) {
    Bytes source = pixelsOf(30);
    std::copy(source.begin(), source.end(), block.begin());
    std::memset(platformVideoRam, 0, kScreenBytes);
    showPicture(&target);
    EXPECT_EQ(Bytes(platformVideoRam, platformVideoRam + kScreenBytes),
              Bytes(source.begin(), source.begin() + kScreenBytes));
}

TEST_F(PictureTest, PixelBlockComesFromTheFarHeap) {
    Picture own{};
    uint32_t heldBefore = pcFarHeapHeld();
    ASSERT_EQ(createPictureBuffer(&own), 1);
    ASSERT_NE(own.pixels, nullptr);
    EXPECT_EQ(pcFarHeapHeld() - heldBefore, kBlock);
    own.pixels[kBlock - 1] = 1;  // the spare byte belongs to the block
    freePictureBuffer(&own);
    EXPECT_EQ(pcFarHeapHeld(), heldBefore);

    pcSetFarHeapLimit(heldBefore + 64000);
    Picture refused{};
    refused.pixels = block.data();
    EXPECT_EQ(createPictureBuffer(&refused), 0);
    EXPECT_EQ(refused.pixels, nullptr);
    pcSetFarHeapLimit(0);
}

// ---- the writing side ----

TEST(PictureCodecTest, EncoderCodesRunsAndHighValuesAsTheFormatNeeds) {
    struct EncodeCase {
        const char* name;
        Bytes pixels;
        Bytes stream;
    };
    Bytes long64(64, 7);
    Bytes long126(126, 192);
    const EncodeCase cases[] = {
        {"single", {5}, {5}},
        {"pair stays plain", {5, 5}, {5, 5}},
        {"three make a run", {5, 5, 5}, {195, 5}},
        {"191 stays plain", {191}, {191}},
        {"192 alone is a run of one", {192}, {193, 192}},
        {"255 alone is a run of one", {1, 255, 2}, {1, 193, 255, 2}},
        {"runs hold at most 63", long64, {255, 7, 7}},
        {"high value over two runs", long126, {255, 192, 255, 192}},
        {"empty", {}, {}},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodePixelStream(c.pixels.data(), c.pixels.size()), c.stream);
    }
    // Whatever goes in comes back out, byte for byte.
    Bytes noisy(kBlock);
    uint32_t r = 12345;
    for (uint8_t& p : noisy) {
        r = r * 1103515245 + 12345;
        p = (r >> 20) % 4 == 0 ? static_cast<uint8_t>(r >> 8) : static_cast<uint8_t>(r >> 28);
    }
    Bytes stream = encodePixelStream(noisy.data(), noisy.size());
    Bytes back(kBlock);
    size_t consumed = 0;
    EXPECT_EQ(decodePixelStream(stream.data(), stream.size(), back.data(), kBlock, &consumed), kBlock);
    EXPECT_EQ(consumed, stream.size());
    EXPECT_EQ(back, noisy);
}

// PCX lines are coded one at a time, so no run crosses from one line into the next.
TEST(PictureCodecTest, PcxLinesAreCodedOnTheirOwn) {
    resetMachine(600);
    enterScratchDirectory();
    Bytes flat(kScreenBytes, 0);
    Bytes colours = coloursOf(1);
    std::string error;
    ASSERT_TRUE(writePcx("flat.pcx", flat.data(), colours.data(), &error)) << error;
    // 320 = 5 x 63 + 5: five full runs and one of five, twelve bytes a line.
    Bytes line = {255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 197, 0};
    EXPECT_EQ(std::filesystem::file_size("flat.pcx"), 128u + 200u * line.size() + 769u);
    FILE* in = std::fopen("flat.pcx", "rb");
    Bytes file(std::filesystem::file_size("flat.pcx"));
    ASSERT_EQ(std::fread(file.data(), 1, file.size(), in), file.size());
    std::fclose(in);
    for (int y = 0; y < 200; ++y)
        ASSERT_EQ(Bytes(file.begin() + 128 + y * 12, file.begin() + 128 + (y + 1) * 12), line) << y;
    EXPECT_EQ(file[128 + 200 * 12], kPcxColourMarker);
    EXPECT_EQ(Bytes(file.end() - 768, file.end()), colours);
}

// A file we write must read the same in another program's decoder.
TEST(PictureCodecTest, OurPcxFileReadsTheSameInAnotherDecoder) {
#ifdef _WIN32
    GTEST_SKIP() << "ImageMagick is a program of the Linux host";
#endif
    const char* convert = "/usr/bin/convert";
    if (!std::filesystem::exists(convert)) GTEST_SKIP() << "no /usr/bin/convert";
    resetMachine(600);
    enterScratchDirectory();
    Bytes source = pixelsOf(77);
    Bytes colours = coloursOf(77);
    std::string error;
    ASSERT_TRUE(writePcx("ours.pcx", source.data(), colours.data(), &error)) << error;
    ASSERT_EQ(std::system((std::string(convert) + " ours.pcx -depth 8 rgb:ours.rgb").c_str()), 0);
    Bytes rgb(std::filesystem::file_size("ours.rgb"));
    ASSERT_EQ(rgb.size(), static_cast<size_t>(kScreenBytes) * 3);
    FILE* in = std::fopen("ours.rgb", "rb");
    ASSERT_EQ(std::fread(rgb.data(), 1, rgb.size(), in), rgb.size());
    std::fclose(in);
    for (int i = 0; i < kScreenBytes; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(rgb[3 * i + c], colours[3 * source[i] + c]) << "pixel " << i;
}

// A write that cannot finish leaves nothing behind, neither the target nor a partial file.
TEST(PictureCodecTest, FailedWritesLeaveNothingBehind) {
    resetMachine(600);
    std::string folder = enterScratchDirectory();
    std::vector<ArchiveEntry> entries(1);
    std::string error;
    EXPECT_FALSE(writeArchive("no/such/folder/images.dat", entries.data(), 1, &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_FALSE(writeArchive("images.dat", entries.data(), 0, &error));
    EXPECT_FALSE(writeArchive("images.dat", entries.data(), 76, &error));
    EXPECT_FALSE(writePcx("no/such/folder/a.pcx", entries[0].pixels, entries[0].colours, &error));
    uint8_t badHeader[128];
    makePictureHeader(badHeader);
    badHeader[8] = 0x7F;  // 128 wide
    EXPECT_FALSE(writePcx("a.pcx", entries[0].pixels, entries[0].colours, &error, badHeader));
    EXPECT_EQ(error, "not 320 x 200");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// ---- stand-alone PCX files ----

TEST_F(PictureTest, PcxFileLoadsWithItsColourTableFromTheEnd) {
    Bytes source = pixelsOf(40);
    Bytes colours = coloursOf(40);
    std::string error;
    uint8_t header[128];
    makePictureHeader(header);
    for (int16_t setDac : {0, 1}) {
        SCOPED_TRACE(setDac);
        SetUp();
        ASSERT_TRUE(writePcx("ours.pcx", source.data(), colours.data(), &error)) << error;
        ASSERT_EQ(loadPcxFile(&target, "ours.pcx", setDac), 1);
        Bytes want(source.begin(), source.begin() + kScreenBytes);
        want.push_back(kPcxColourMarker);  // the 64,001st value is the table's marker
        EXPECT_EQ(pixels(), want);
        EXPECT_EQ(std::memcmp(target.header, header, 128), 0);
        EXPECT_EQ(Bytes(target.palette, target.palette + 768), shifted(colours));
        EXPECT_EQ(dacBytes(), setDac ? shifted(colours) : Bytes(startingDac, startingDac + 768));
        EXPECT_TRUE(guardIntact());
    }
}

// A file from another encoder: every pixel, seen through the loaded colours, must be the
// colour that encoder's own reading of the file gives.
TEST_F(PictureTest, PcxFileFromAnotherEncoderLoads) {
#ifdef _WIN32
    GTEST_SKIP() << "ImageMagick is a program of the Linux host";
#endif
    const char* convert = "/usr/bin/convert";
    if (!std::filesystem::exists(convert)) GTEST_SKIP() << "no /usr/bin/convert";
    std::string make = std::string(convert) +
                       " -size 320x200 -seed 7 plasma:fractal -colors 200 -type Palette"
                       " other.pcx && " + convert + " other.pcx -depth 8 rgb:other.rgb";
    ASSERT_EQ(std::system(make.c_str()), 0);
    Bytes rgb(static_cast<size_t>(kScreenBytes) * 3);
    FILE* in = std::fopen("other.rgb", "rb");
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(std::fread(rgb.data(), 1, rgb.size(), in), rgb.size());
    std::fclose(in);

    ASSERT_EQ(loadPcxFile(&target, "other.pcx", 1), 1);
    for (int i = 0; i < kScreenBytes; ++i) {
        const uint8_t* colour = target.palette + 3 * block[i];
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(colour[c], rgb[3 * i + c] >> 2) << "pixel " << i << " component " << c;
    }
    EXPECT_EQ(block[kScreenBytes], kPcxColourMarker);
    EXPECT_EQ(dacBytes(), Bytes(target.palette, target.palette + 768));
    EXPECT_TRUE(guardIntact());
}

TEST_F(PictureTest, DamagedPcxFiles) {
    Bytes source = pixelsOf(50);
    std::string error;
    ASSERT_TRUE(writePcx("whole.pcx", source.data(), coloursOf(50).data(), &error)) << error;
    Bytes whole(std::filesystem::file_size("whole.pcx"));
    FILE* in = std::fopen("whole.pcx", "rb");
    ASSERT_EQ(std::fread(whole.data(), 1, whole.size(), in), whole.size());
    std::fclose(in);
    auto writeCut = [&](size_t length) {
        FILE* out = std::fopen("cut.pcx", "wb");
        std::fwrite(whole.data(), 1, length, out);
        std::fclose(out);
    };

    // Missing, or the header cut short: nothing changes.
    EXPECT_EQ(loadPcxFile(&target, "missing.pcx", 1), 0);
    expectUntouched();
    writeCut(100);
    EXPECT_EQ(loadPcxFile(&target, "cut.pcx", 1), 0);
    expectUntouched();

    // Cut inside the pixels: a defined picture with no colours (the last 768 bytes of such a
    // file are pixels), the DAC left alone, the load reports 0.
    for (size_t length : {size_t{128}, size_t{500}, size_t{5000}}) {
        SCOPED_TRACE(length);
        SetUp();
        writeCut(length);
        EXPECT_EQ(loadPcxFile(&target, "cut.pcx", 1), 0);
        EXPECT_EQ(std::memcmp(target.header, whole.data(), 128), 0);
        EXPECT_EQ(Bytes(target.palette, target.palette + 768), Bytes(768, 0));
        EXPECT_EQ(dacBytes(), Bytes(startingDac, startingDac + 768));
        EXPECT_EQ(block[kBlock - 1], 0);
        EXPECT_TRUE(guardIntact());
    }

    // Cut inside the colour table: the pixels are whole, the last 768 bytes begin among them,
    // so there are no colours either.
    for (size_t missing : {size_t{1}, size_t{100}, size_t{768}}) {
        SCOPED_TRACE(missing);
        SetUp();
        writeCut(whole.size() - missing);
        EXPECT_EQ(loadPcxFile(&target, "cut.pcx", 1), 0);
        EXPECT_EQ(Bytes(block.begin(), block.begin() + kScreenBytes),
                  Bytes(source.begin(), source.begin() + kScreenBytes));
        EXPECT_EQ(Bytes(target.palette, target.palette + 768), Bytes(768, 0));
        EXPECT_EQ(dacBytes(), Bytes(startingDac, startingDac + 768));
        EXPECT_TRUE(guardIntact());
    }
}

}  // namespace
