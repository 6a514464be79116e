/*
 * Runs the pictures tool as a separate program and checks its export, build, list and sheet
 * commands by exit status, printed text and the files they leave. Test pictures are made in
 * memory, written with the codec's writeArchive or writePcx and handed to the tool by file name;
 * the results are read back through the codec, the game's own loaders or a PNG reader. Most paths
 * are relative, so the tests rely on the fixture having entered its scratch directory first. Tests
 * that need the built images.dat or an outside converter skip themselves when it is absent.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/picture_roles.h"
#include "gfx/picture.h"
#include "gfx/picture_codec.h"
#include "platform/machine/platform.h"
#include "platform/host/png_file.h"
#include "support/machine.h"
#include "support/png_reading.h"

namespace fs = std::filesystem;

namespace {

using FileBytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, not an error, so callers see the failure as
// a wrong size or a missing text. Binary mode keeps each byte as stored, which the byte-for-byte
// comparisons need.
FileBytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return FileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const FileBytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct PicsRun {
    int status;
    std::string out;
    std::string err;
};

// The shell splits the arguments at spaces, so one string carries the command and its paths, and a
// path must hold no space itself. Both output streams go to fixed names in the current directory
// that the next run overwrites, so they are copied into the result before returning.
PicsRun runPics(const std::string& arguments) {
    std::string command = std::string(HOOFSTORM_PICS_EXE) + " " + arguments +
                          " >pics.out 2>pics.err";
    int raw = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit. Otherwise the status is -1, which
    // matches none of the expected 0, 1 and 2.
    PicsRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}, {}};
    FileBytes out = readFile("pics.out");
    FileBytes err = readFile("pics.err");
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

// Pictures with runs, singles and values above 191, each with its own colours; the header and
// spare byte are what a picture taken from a PCX file carries.
std::vector<ArchiveEntry> samplePictures(int count) {
    std::vector<ArchiveEntry> entries(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        ArchiveEntry& entry = entries[static_cast<size_t>(n)];
        // The sum is cut to a byte, so it wraps at 256. The factor n + 3 and the offset n set the
        // tables apart: byte 2 is 2 * 4 + 1 = 9 in picture 1 and 2 * 5 + 2 = 12 in picture 2.
        for (int i = 0; i < kColourTableBytes; ++i)
            entry.colours[i] = static_cast<uint8_t>(i * (n + 3) + n);
        makePictureHeader(entry.header);
        for (size_t i = 0; i < kPcxPixelCount; ++i) {
            size_t x = i % 320, y = i / 320;
            entry.pixels[i] = static_cast<uint8_t>(((x / (n + 2)) ^ (y / 3)) * 7 + n);
        }
        // The spare byte after the picture's own pixels. A picture built from a PCX file is
        // expected to load with the same value there, as BuildTakesPcxFilesFromAnotherEncoder
        // checks.
        entry.pixels[kEntryPixelCount - 1] = kPcxColourMarker;
    }
    return entries;
}

// Looks at the folder's own entries, not inside folders below it. An empty folder passes; one that
// does not exist makes directory_iterator throw, which fails the test.
bool noPartFilesIn(const std::string& folder) {
    for (const fs::directory_entry& file : fs::directory_iterator(folder))
        if (file.path().extension() == ".part") return false;
    return true;
}

class PicsToolTest : public ::testing::Test {
protected:
    // The directory change has to come before the test body, because the tests write and read
    // names such as sample.dat without a folder.
    void SetUp() override {
        resetMachine(600);
        enterScratchDirectory();
    }
};

// The ASSERT macros return from this helper alone, so it must return void, and a caller that did
// more after it would have to check for failure itself.
void expectRoundTrip(const std::string& archive) {
    PicsRun exported = runPics("export " + archive + " pictures");
    ASSERT_EQ(exported.status, 0) << exported.err;
    PicsRun built = runPics("build pictures rebuilt.dat");
    ASSERT_EQ(built.status, 0) << built.err;
    FileBytes original = readFile(archive);
    FileBytes rebuilt = readFile("rebuilt.dat");
    // Sizes come first, so a lost or added byte is reported as two numbers before the contents are
    // compared as one yes or no.
    ASSERT_EQ(rebuilt.size(), original.size());
    EXPECT_TRUE(rebuilt == original);
}

TEST_F(PicsToolTest, ExportThenBuildGivesTheArchiveBackByteForByte) {
    // 21 entries leave 54 of the index's 75 slots unused, so the files match only if the unused
    // slots are rebuilt the same way too.
    std::vector<ArchiveEntry> entries = samplePictures(21);
    std::string error;
    ASSERT_TRUE(writeArchive("sample.dat", entries.data(), 21, &error)) << error;
    expectRoundTrip("sample.dat");
}

TEST_F(PicsToolTest, BuiltGameArchiveRoundTrips) {
    if (!fs::exists(HOOFSTORM_IMAGES_DAT)) GTEST_SKIP() << "images.dat has not been built";
    expectRoundTrip(HOOFSTORM_IMAGES_DAT);
}

// The exported PCX file, loaded by the game's own PCX loader, is the archive entry exactly.
TEST_F(PicsToolTest, ExportedFilesHoldThePicturesAsTheGameLoadsThem) {
    std::vector<ArchiveEntry> entries = samplePictures(3);
    std::string error;
    // loadPicture below is passed an entry number and no archive name; the tests that call it
    // write their archive as images.dat in the current directory.
    ASSERT_TRUE(writeArchive("images.dat", entries.data(), 3, &error)) << error;
    ASSERT_EQ(runPics("export images.dat out").status, 0);

    Picture fromArchive{}, fromPcx{};
    // One pair of buffers serves all three entries. A failed creation has to stop the test here,
    // because the loads and comparisons below use their memory.
    ASSERT_EQ(createPictureBuffer(&fromArchive), 1);
    ASSERT_EQ(createPictureBuffer(&fromPcx), 1);
    for (int16_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        char name[16];
        std::snprintf(name, sizeof name, "out/%02d", n);
        ASSERT_EQ(loadPicture(&fromArchive, n, 0), 1);
        ASSERT_EQ(loadPcxFile(&fromPcx, (std::string(name) + ".pcx").c_str(), 0), 1);
        // Pixels, palette and header are compared apart, so a failure shows which part differs.
        // 768 is 256 colours of three bytes, and 128 is the length of a PCX header.
        EXPECT_EQ(std::memcmp(fromArchive.pixels, fromPcx.pixels, kPicturePixelBytes), 0);
        EXPECT_EQ(std::memcmp(fromArchive.palette, fromPcx.palette, 768), 0);
        EXPECT_EQ(std::memcmp(fromArchive.header, fromPcx.header, 128), 0);

        FileBytes png = readFile(std::string(name) + ".png");
        // The reads below go up to index 23, so a shorter file must end the test first.
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
        // Eight signature bytes, then the length and type of the IHDR chunk at four bytes each,
        // put the width at byte 16 and the height at byte 20, high byte first. 320 is stored as 0,
        // 0, 1, 64, which is 256 + 64.
        EXPECT_EQ(png[16] * 16777216 + png[17] * 65536 + png[18] * 256 + png[19], 320);
        EXPECT_EQ(png[20] * 16777216 + png[21] * 65536 + png[22] * 256 + png[23], 200);
    }
    // Numbering starts at 0, so three entries end at 02, and an unused slot must give no file.
    EXPECT_FALSE(fs::exists("out/03.pcx"));
    freePictureBuffer(&fromArchive);
    freePictureBuffer(&fromPcx);
}

TEST_F(PicsToolTest, ListShowsEachEntry) {
    std::vector<ArchiveEntry> entries = samplePictures(2);
    // Entry 1 now holds just the values 4 and 9, which gives the 2 expected at the end of its
    // line.
    for (size_t i = 0; i < kPcxPixelCount; ++i) entries[1].pixels[i] = i < 100 ? 4 : 9;
    std::string error;
    ASSERT_TRUE(writeArchive("images.dat", entries.data(), 2, &error)) << error;
    // The expected position and stream length of entry 1 are read back from the file, since they
    // depend on how the pictures were packed.
    ArchiveListing listing;
    ASSERT_TRUE(readArchive("images.dat", &listing, &error)) << error;
    ASSERT_EQ(listing.count, 2);

    PicsRun run = runPics("list images.dat");
    ASSERT_EQ(run.status, 0) << run.err;
    char line[128];
    std::snprintf(line, sizeof line, "%5d  %8d  %12zu  %12d\n", 1, listing.positions[1],
                  listing.streamBytes[1], 2);
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
    // The index is 75 slots of 4 bytes, so entry 0 starts at 75 * 4 = 300. This line is checked
    // only up to the position; its stream length is left open.
    std::snprintf(line, sizeof line, "%5d  %8d  ", 0, 300);
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("slots 2 ... 74 unused"), std::string::npos) << run.out;
}

// Repainted pictures from another program are taken as they are.
TEST_F(PicsToolTest, BuildTakesPcxFilesFromAnotherEncoder) {
    const char* convert = "/usr/bin/convert";
    if (!fs::exists(convert)) GTEST_SKIP() << "no /usr/bin/convert";
    fs::create_directory("painted");
    // The fixed seed keeps the random plasma repeatable. The colour limit and the palette type ask
    // for an indexed picture, since the build command refuses a file with three colour planes.
    std::string make = std::string(convert) +
                       " -size 320x200 -seed 3 plasma:fractal -colors 256 -type Palette"
                       " painted/00.pcx";
    ASSERT_EQ(std::system(make.c_str()), 0);
    PicsRun run = runPics("build painted images.dat");
    ASSERT_EQ(run.status, 0) << run.err;

    uint8_t pixels[kPcxPixelCount], colours[768], header[128];
    std::string error;
    // The painted file is decoded directly here and through build and loadPicture below; the two
    // ways must agree.
    ASSERT_TRUE(readPcx("painted/00.pcx", pixels, colours, header, &error)) << error;
    Picture loaded{};
    ASSERT_EQ(createPictureBuffer(&loaded), 1);
    ASSERT_EQ(loadPicture(&loaded, 0, 0), 1);
    EXPECT_EQ(std::memcmp(loaded.pixels, pixels, kPcxPixelCount), 0);
    EXPECT_EQ(loaded.pixels[kPcxPixelCount], kPcxColourMarker);
    // A loaded palette holds six-bit values, so a stored 255 becomes 63. ASSERT stops at the first
    // of the 768 that differs.
    for (int i = 0; i < 768; ++i) ASSERT_EQ(loaded.palette[i], colours[i] >> 2) << i;
    freePictureBuffer(&loaded);
}

// Every refusal names the file and the fault, exits with a failure and leaves the target as
// it was, with no partial file beside it.
TEST_F(PicsToolTest, BuildRefusesBadFolders) {
    std::vector<ArchiveEntry> entries = samplePictures(1);
    const ArchiveEntry& good = entries[0];
    std::string error;
    ASSERT_TRUE(writePcx("good.pcx", good.pixels, good.colours, &error)) << error;
    const FileBytes goodFile = readFile("good.pcx");
    // Works on a copy, so goodFile stays whole for the other cases. The new bytes replace old ones
    // without changing the length, so `at` plus their count must stay inside the file.
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        FileBytes file = goodFile;
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(at));
        return file;
    };
    // The header's 128 bytes and 3872 of pixel stream are far too few for this picture, whose
    // bands are two pixels wide. The marker and the real colour table are put back after them, so
    // that the table is found and the pixel data is what gets refused.
    FileBytes cutPixels(goodFile.begin(), goodFile.begin() + 4000);
    cutPixels.push_back(kPcxColourMarker);
    cutPixels.insert(cutPixels.end(), goodFile.end() - 768, goodFile.end());
    FileBytes overrun(goodFile.begin(), goodFile.begin() + 128);
    FileBytes fill(63990, 1);
    FileBytes stream = encodePixelStream(fill.data(), fill.size());
    overrun.insert(overrun.end(), stream.begin(), stream.end());
    // A PCX byte with its top two bits set is a run count in the lower six, so 0xFF, 5 means 63
    // pixels of value 5. 63990 + 63 = 64053 passes the 320 * 200 = 64000 pixels by 53, in the
    // middle of a run.
    overrun.insert(overrun.end(), {0xFF, 5, kPcxColourMarker});
    overrun.insert(overrun.end(), goodFile.end() - 768, goodFile.end());

    struct Bad {
        const char* name;
        // Name and contents of each file put into the folder; no files means an empty folder.
        std::vector<std::pair<std::string, FileBytes>> files;
        std::string message;
    };
    // A PCX header has its signature at byte 0, the right edge at 8 and the bottom edge at 10, low
    // byte first, and the plane count at 65. So 0x7F, 0x02 sets the right edge to 639 and 0xDF,
    // 0x01 the bottom edge to 479. FileBytes(40, 10) is forty bytes of value 10, the PCX
    // signature, but shorter than a header. With 75.pcx present, 01 to 74 are missing too, yet the
    // number past the last slot is what must be reported.
    const Bad cases[] = {
        {"empty folder", {}, "00.pcx: missing"},
        {"gap", {{"00.pcx", goodFile}, {"01.pcx", goodFile}, {"03.pcx", goodFile}},
         "02.pcx: missing"},
        {"too many", {{"00.pcx", goodFile}, {"75.pcx", goodFile}}, "75.pcx: an archive holds"},
        {"wrong width", {{"00.pcx", goodFile}, {"01.pcx", patched(8, {0x7F, 0x02})}},
         "01.pcx: not 320 x 200"},
        {"wrong height", {{"00.pcx", patched(10, {0xDF, 0x01})}}, "00.pcx: not 320 x 200"},
        {"three planes", {{"00.pcx", patched(65, {3})}}, "00.pcx: not 256 colours"},
        {"not a pcx", {{"00.pcx", patched(0, {'G', 'I', 'F'})}}, "00.pcx: not a PCX file"},
        {"no colour table", {{"00.pcx", FileBytes(goodFile.begin(), goodFile.end() - 769)}},
         "00.pcx: no 256-colour table at the end"},
        {"pixels cut short", {{"00.pcx", cutPixels}}, "00.pcx: pixel data ends after"},
        {"run past the last line", {{"00.pcx", overrun}}, "00.pcx: pixel data runs past"},
        {"tiny file", {{"00.pcx", FileBytes(40, 10)}}, "00.pcx: too short"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, files from the case before would stay: the 03.pcx of "gap" would still be
        // there in "too many".
        fs::remove_all("in");
        fs::create_directory("in");
        for (const auto& [name, bytes] : c.files) writeFile("in/" + name, bytes);
        // The target exists beforehand with known bytes, so overwriting it and deleting it would
        // both show.
        writeFile("target.dat", {1, 2, 3});
        PicsRun run = runPics("build in target.dat");
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(readFile("target.dat"), (FileBytes{1, 2, 3}));
        EXPECT_TRUE(noPartFilesIn("."));
    }
}

// The contact sheet's layout: three pictures a row, 12 pixels apart and from the edges, each
// at twice its size under a 24-pixel line with its number.
constexpr int kSheetColumns = 3, kSheetGap = 12, kSheetLabel = 24;

// Picture 4 is in column 1 of row 1, so its left edge is 12 + 652 = 664.
int sheetLeft(int n) { return kSheetGap + (n % kSheetColumns) * (640 + kSheetGap); }
int sheetTop(int n) { return kSheetGap + (n / kSheetColumns) * (kSheetLabel + 400 + kSheetGap) + kSheetLabel; }

// Every pixel of entry n stands on the sheet as a 2 x 2 block in the colour that entry
// `table`'s colours give it on the display.
void expectOnSheet(const PngImage& sheet, const ArchiveListing& listing, int n, int table) {
    const ArchiveEntry& entry = listing.entries[static_cast<size_t>(n)];
    const uint8_t* colours = listing.entries[static_cast<size_t>(table)].colours;
    // Mismatches among the 320 * 200 * 4 * 3 = 768000 values are counted and checked once, so a
    // wrong sheet gives one message.
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t* stored = colours + entry.pixels[y * 320 + x] * 3;
            for (int d = 0; d < 4; ++d) {
                // d walks the block: 0 and 1 are its upper two pixels, 2 and 3 the lower two.
                const uint8_t* shown = sheet.at(sheetLeft(n) + 2 * x + d % 2, sheetTop(n) + 2 * y + d / 2);
                // The stored colour is first cut to six bits, as a loaded palette is, and then
                // widened again; comparing with the stored byte itself would fail where its low
                // bits are lost.
                for (int c = 0; c < 3; ++c) wrong += shown[c] != dacTo8Bit(stored[c] >> 2);
            }
        }
    EXPECT_EQ(wrong, 0) << "entry " << n << " in the colours of " << table;
    // Its number is written on the line above it.
    int lit = 0;
    // Counts bright pixels in a 32 x 24 area. This shows that something is written there, not
    // which digits.
    for (int y = sheetTop(n) - kSheetLabel; y < sheetTop(n); ++y)
        for (int x = sheetLeft(n); x < sheetLeft(n) + 32; ++x) lit += sheet.at(x, y)[0] > 200;
    EXPECT_GT(lit, 20) << "entry " << n << " has no number";
}

TEST_F(PicsToolTest, ContactSheetShowsEveryPictureAsTheGameShowsIt) {
    if (!fs::exists(HOOFSTORM_IMAGES_DAT)) GTEST_SKIP() << "images.dat has not been built";
    PicsRun run = runPics(std::string("sheet ") + HOOFSTORM_IMAGES_DAT + " sheet.png");
    ASSERT_EQ(run.status, 0) << run.err;
    ArchiveListing listing;
    std::string error;
    ASSERT_TRUE(readArchive(HOOFSTORM_IMAGES_DAT, &listing, &error)) << error;
    const PngImage sheet = readPng("sheet.png");
    // expectOnSheet reads three channels at each pixel, so their number has to be right before it
    // runs.
    ASSERT_EQ(sheet.channels, 3);
    EXPECT_EQ(sheet.width, kSheetGap + kSheetColumns * (640 + kSheetGap));
    // Each row takes 24 + 400 + 12 = 436 pixels after the first gap, so seven rows make 12 + 7 *
    // 436 = 3064.
    ASSERT_EQ(sheet.height, kSheetGap + 7 * (kSheetLabel + 400 + kSheetGap));
    for (int n = 0; n < kPictureCount; ++n) expectOnSheet(sheet, listing, n, kPictureRoles[n].shownThrough);
    EXPECT_TRUE(noPartFilesIn("."));
}

// A shorter archive, as a modder may start one: a picture whose colours come from an entry it
// lacks keeps its own.
TEST_F(PicsToolTest, ContactSheetOfAShortArchive) {
    std::vector<ArchiveEntry> entries = samplePictures(8);
    std::string error;
    ASSERT_TRUE(writeArchive("short.dat", entries.data(), 8, &error)) << error;
    ASSERT_EQ(runPics("sheet short.dat sheet.png").status, 0);
    ArchiveListing listing;
    ASSERT_TRUE(readArchive("short.dat", &listing, &error)) << error;
    const PngImage sheet = readPng("sheet.png");
    // Eight pictures fill three rows, the last with two, so the height is 12 + 3 * 436 = 1320.
    ASSERT_EQ(sheet.height, kSheetGap + 3 * (kSheetLabel + 400 + kSheetGap));
    expectOnSheet(sheet, listing, kPictureIntroStory, kPictureIntroTitle);
    expectOnSheet(sheet, listing, kPictureOptions, kPictureMenu);
    expectOnSheet(sheet, listing, kPictureSprites, kPictureSprites);  // the fields are missing
}

TEST_F(PicsToolTest, DamagedArchivesAndBadCommandsAreRefused) {
    std::vector<ArchiveEntry> entries = samplePictures(2);
    std::string error;
    ASSERT_TRUE(writeArchive("whole.dat", entries.data(), 2, &error)) << error;
    FileBytes whole = readFile("whole.dat");
    // The bytes come off the end, where entry 1 lies, and entry 0 stays readable. An export that
    // wrote entries as it read them would therefore leave out/00.pcx behind.
    writeFile("cut.dat", FileBytes(whole.begin(), whole.end() - 10));
    writeFile("stub.dat", FileBytes(whole.begin(), whole.begin() + 100));
    FileBytes farIndex = whole;
    // Index slots are four bytes, low byte first, so bytes 4 to 7 are the position of entry 1.
    // They now read 0x0FFFFFFF, the 268435455 in the expected message.
    farIndex[4] = 0xFF, farIndex[5] = 0xFF, farIndex[6] = 0xFF, farIndex[7] = 0x0F;
    writeFile("far.dat", farIndex);

    struct Refusal {
        std::string arguments;
        std::string message;
        // 1 when a well-formed command fails on its files, 2 when the command line itself is wrong
        // and the usage text is the answer.
        int status;
    };
    const Refusal cases[] = {
        {"list cut.dat", "cut.dat: entry 1: pixel stream ends after", 1},
        {"list stub.dat", "stub.dat: shorter than the 300-byte index", 1},
        {"list far.dat", "far.dat: entry 1: position 268435455 lies outside the file", 1},
        {"list missing.dat", "missing.dat: cannot open file", 1},
        {"export cut.dat out", "cut.dat: entry 1", 1},
        {"build nowhere x.dat", "nowhere: cannot read the folder", 1},
        {"sheet cut.dat s.png", "cut.dat: entry 1", 1},
        {"sheet whole.dat nowhere/s.png", "nowhere/s.png: cannot write the file", 1},
        {"sheet whole.dat", "usage:", 2},
        {"", "usage:", 2},
        {"list", "usage:", 2},
        {"paint a b", "usage:", 2},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.arguments);
        PicsRun run = runPics(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists("out/00.pcx"));  // a damaged archive is refused before any export
    // x.dat and s.png are targets named in refused commands, so neither may have been created.
    EXPECT_FALSE(fs::exists("x.dat"));
    EXPECT_FALSE(fs::exists("s.png"));
}

}  // namespace
