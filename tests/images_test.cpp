// The built images.dat: 21 whole pictures the game can load, the sprite sheet cut where the
// menu cuts it, the colours that pictures share with the screens they are shown through, the
// fields and boxes the game writes into, and a builder that draws the same bytes every time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/picture_codec.h"
#include "platform/replay/sha256.h"
#include "support/machine.h"
#include "support/png_reading.h"

namespace {

constexpr int kSharedLast = 63;  // indices 0 ... 63 and 255 mean the same in every table

struct Loaded {
    std::vector<uint8_t> pixels;  // 64,001 as the game's loader left them
    uint8_t palette[768];         // 6-bit, as the game's loader left them
};

// Every picture loaded once through the game's own loader, shared by the tests below.
class ImagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        resetMachine(600);
        enterScratchDirectory();
        installImages();
        loaded = new std::vector<Loaded>(kPictureCount);
        results = new std::vector<int>(kPictureCount);
        for (int n = 0; n < kPictureCount; ++n) {
            // A block one byte longer than the game's, filled with a marker, shows both that
            // every byte of the block was written and that nothing went past it.
            std::vector<uint8_t> block(kPicturePixelBytes + 1, 0xEE);
            Picture target{};
            target.pixels = block.data();
            (*results)[n] = loadPicture(&target, static_cast<int16_t>(n), 0);
            (*loaded)[n].pixels = block;
            std::memcpy((*loaded)[n].palette, target.palette, 768);
        }
        listing = new ArchiveListing();
        std::string error;
        listed = readArchive(HOOFSTORM_IMAGES_DAT, listing, &error);
        listingError = new std::string(error);
    }
    static void TearDownTestSuite() {
        delete loaded;
        delete results;
        delete listing;
        delete listingError;
    }

    static uint8_t at(int n, int x, int y) { return (*loaded)[n].pixels[y * 320 + x]; }
    // Brightness 0 ... 255 of pixel (x, y) of picture n seen through picture `table`'s colours.
    static int brightness(int n, int x, int y, int table) {
        const uint8_t* c = (*loaded)[table].palette + at(n, x, y) * 3;
        return (c[0] * 30 + c[1] * 59 + c[2] * 11) * 4 / 100;
    }
    static int brightnessOfIndex(int index, int table) {
        const uint8_t* c = (*loaded)[table].palette + index * 3;
        return (c[0] * 30 + c[1] * 59 + c[2] * 11) * 4 / 100;
    }

    static std::vector<Loaded>* loaded;
    static std::vector<int>* results;
    static ArchiveListing* listing;
    static bool listed;
    static std::string* listingError;
};

std::vector<Loaded>* ImagesTest::loaded = nullptr;
std::vector<int>* ImagesTest::results = nullptr;
ArchiveListing* ImagesTest::listing = nullptr;
bool ImagesTest::listed = false;
std::string* ImagesTest::listingError = nullptr;

TEST_F(ImagesTest, ArchiveHoldsTwentyOneWholePicturesTheGameLoads) {
    ASSERT_TRUE(listed) << *listingError;
    EXPECT_EQ(listing->count, kPictureCount);
    for (int n = 0; n < kPictureCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ((*results)[n], 1);
        EXPECT_TRUE(isPictureHeader(listing->entries[n].header, nullptr));
        EXPECT_NE((*loaded)[n].pixels[kPicturePixelBytes - 1], 0xEE) << "block not filled";
        EXPECT_EQ((*loaded)[n].pixels[kPicturePixelBytes], 0xEE) << "written past the block";
    }
}

// A picture that is nearly one colour is a blank or a test pattern, not a screen.
TEST_F(ImagesTest, EveryShownPictureIsRichlyColoured) {
    for (int n = 0; n < kPictureCount; ++n) {
        if (n == kPictureSprites) continue;
        std::set<uint8_t> used((*loaded)[n].pixels.begin(), (*loaded)[n].pixels.begin() + 64000);
        // The title card has only the 65 shared colours to draw with.
        EXPECT_GE(used.size(), n == kPictureTitleCard ? 24u : 40u) << "picture " << n;
    }
}

// Colour 0 is black and marks the fields the game writes into; a row mostly of it is a band
// the painter left unpainted.
TEST_F(ImagesTest, NoShownPictureHasUnpaintedBands) {
    for (int n = 0; n < kPictureCount; ++n) {
        if (n == kPictureSprites) continue;
        for (int y = 0; y < 200; ++y) {
            int zeros = 0;
            for (int x = 0; x < 320; ++x) zeros += at(n, x, y) == 0;
            EXPECT_LT(zeros, 160) << "picture " << n << " row " << y;
        }
    }
}

TEST_F(ImagesTest, SharedColoursAreTheSameInEveryTable) {
    ASSERT_TRUE(listed) << *listingError;
    const uint8_t* reference = listing->entries[0].colours;
    EXPECT_EQ(reference[0] | reference[1] | reference[2], 0) << "index 0 is black";
    EXPECT_EQ(reference[255 * 3] & reference[255 * 3 + 1] & reference[255 * 3 + 2], 255)
        << "index 255 is white";
    for (int n = 1; n < kPictureCount; ++n) {
        const uint8_t* colours = listing->entries[n].colours;
        EXPECT_EQ(std::memcmp(colours, reference, (kSharedLast + 1) * 3), 0) << "picture " << n;
        EXPECT_EQ(std::memcmp(colours + 255 * 3, reference + 255 * 3, 3), 0) << "picture " << n;
    }
}

// Pictures loaded without their colours appear through another picture's table; they must look
// as drawn there, so they carry exactly that table.
TEST_F(ImagesTest, PicturesShownThroughAnotherTableCarryThatTable) {
    ASSERT_TRUE(listed) << *listingError;
    struct Pair {
        int picture, shownThrough;
    };
    const Pair pairs[] = {
        {kPictureIntroStory, kPictureIntroTitle}, {kPictureInstructions1, kPictureMenu},
        {kPictureHighScores, kPictureMenu},       {kPictureOptions, kPictureMenu},
        {kPictureCodeEntry, kPictureMenu},        {kPictureEnding1, kPictureMenu},
        {kPictureEnding2, kPictureMenu},          {kPictureInstructions2, kPictureMenu},
    };
    for (const Pair& p : pairs)
        EXPECT_EQ(std::memcmp(listing->entries[p.picture].colours,
                              listing->entries[p.shownThrough].colours, 768),
                  0)
            << "picture " << p.picture << " through " << p.shownThrough;
}

// Game over and victory are wiped over by the high-score entry, and any of the three by the
// menu, each with its colours loaded before the wipe: they all carry the menu's table, so what
// is still on screen keeps its colours (the whole sequences are played in wipe_colours_test).
TEST_F(ImagesTest, EndOfGameScreensCarryTheMenusTable) {
    ASSERT_TRUE(listed) << *listingError;
    for (int n : {static_cast<int>(kPictureGameOver), static_cast<int>(kPictureFinished),
                  static_cast<int>(kPictureNameEntry)})
        EXPECT_EQ(std::memcmp(listing->entries[n].colours, listing->entries[kPictureMenu].colours, 768), 0)
            << "picture " << n;
}

// The title card is seen through the menu's, the code screen's or its own colours, and the
// sprites through the menu's and every field's: both may use only the shared indices.
TEST_F(ImagesTest, TitleCardAndSpriteSheetUseSharedIndicesOnly) {
    for (int n : {static_cast<int>(kPictureTitleCard), static_cast<int>(kPictureSprites)}) {
        int stray = 0;
        for (int i = 0; i < 64000; ++i) {
            const uint8_t c = (*loaded)[n].pixels[i];
            if (c > kSharedLast && c != 255) ++stray;
        }
        EXPECT_EQ(stray, 0) << "picture " << n;
    }
}

TEST_F(ImagesTest, SpriteSheetHoldsEightFramesOnTransparentGround) {
    struct Frame {
        int x, y, w, h;
        bool deer;
        int k;
    };
    std::vector<Frame> frames;
    for (int k = 0; k < kCrosshairFrames; ++k)
        frames.push_back({crosshairFrameX(k), kCrosshairFrameY, kCrosshairWidth, kCrosshairHeight, false, k});
    for (int k = 0; k < kZoviFrames; ++k)
        frames.push_back({zoviFrameX(k), kZoviFrameY, kZoviWidth, kZoviHeight, true, k});
    auto inFrame = [&](int x, int y) {
        for (const Frame& f : frames)
            if (x >= f.x && x < f.x + f.w && y >= f.y && y < f.y + f.h) return true;
        return false;
    };
    int outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (!inFrame(x, y) && at(kPictureSprites, x, y) != 0) ++outside;
    EXPECT_EQ(outside, 0);

    for (const Frame& f : frames) {
        SCOPED_TRACE((f.deer ? "deer " : "crosshair ") + std::to_string(f.k));
        int inked = 0;
        bool dark = false, bright = false;
        for (int y = f.y; y < f.y + f.h; ++y)
            for (int x = f.x; x < f.x + f.w; ++x) {
                const uint8_t c = at(kPictureSprites, x, y);
                if (c == 0) continue;
                ++inked;
                const int b = brightnessOfIndex(c, kPictureFieldMeadow);
                dark = dark || b < 40;
                bright = bright || b > 150;
            }
        // Some of the frame is transparent, some is drawn, and it has both a dark rim and
        // bright parts, so it reads on snow as well as at dusk.
        EXPECT_GT(inked, f.deer ? 300 : 25);
        EXPECT_LT(inked, f.w * f.h * 3 / 4);
        EXPECT_TRUE(dark);
        EXPECT_TRUE(bright);
    }
}

TEST_F(ImagesTest, CrosshairsAimAtTheirCentreAndDifferInShape) {
    std::set<std::vector<uint8_t>> shapes;
    for (int k = 0; k < kCrosshairFrames; ++k) {
        const int x0 = crosshairFrameX(k), y0 = kCrosshairFrameY;
        EXPECT_NE(at(kPictureSprites, x0 + kCrosshairAimX, y0 + kCrosshairAimY), 0) << "frame " << k;
        std::vector<uint8_t> mask;
        for (int y = 0; y < kCrosshairHeight; ++y)
            for (int x = 0; x < kCrosshairWidth; ++x)
                mask.push_back(at(kPictureSprites, x0 + x, y0 + y) != 0);
        shapes.insert(mask);
    }
    EXPECT_EQ(shapes.size(), 4u);
}

// Frames 0 and 2 face left, 1 and 3 right: the head, where the antlers are, is on that side.
TEST_F(ImagesTest, DeerFramesFaceTheirWay) {
    for (int k = 0; k < kZoviFrames; ++k) {
        long sum = 0, count = 0;
        for (int y = 0; y < kZoviHeight; ++y)
            for (int x = 0; x < kZoviWidth; ++x) {
                const uint8_t c = at(kPictureSprites, zoviFrameX(k) + x, kZoviFrameY + y);
                if (c == 27 || c == 28) sum += x, ++count;  // antler colours
            }
        ASSERT_GT(count, 0) << "frame " << k;
        const bool facesRight = sum / count > kZoviWidth / 2;
        EXPECT_EQ(facesRight, k == 1 || k == 3) << "frame " << k;
    }
    // The shot poses differ from the running ones.
    for (int k = 0; k < 2; ++k) {
        int differ = 0;
        for (int y = 0; y < kZoviHeight; ++y)
            for (int x = 0; x < kZoviWidth; ++x)
                differ += at(kPictureSprites, zoviFrameX(k) + x, kZoviFrameY + y) !=
                          at(kPictureSprites, zoviFrameX(k + 2) + x, kZoviFrameY + y);
        EXPECT_GT(differ, 200) << "frame " << k << " against " << k + 2;
    }
}

// The game fills a speed box with 255 or clears it with 0: the picture has it black with a
// frame around, so a cleared box looks the same as an unmarked one.
TEST_F(ImagesTest, SpeedBoxesAreBlackInsideAFrame) {
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k + 1);
        const SpeedBox& box = kSpeedBoxes[k];
        int notBlack = 0, ringBlack = 0;
        for (int y = box.y; y < box.y + kSpeedBoxHeight; ++y)
            for (int x = box.x; x < box.x + kSpeedBoxWidth; ++x) notBlack += at(kPictureOptions, x, y) != 0;
        for (int x = box.x - 1; x <= box.x + kSpeedBoxWidth; ++x) {
            ringBlack += at(kPictureOptions, x, box.y - 1) == 0;
            ringBlack += at(kPictureOptions, x, box.y + kSpeedBoxHeight) == 0;
        }
        for (int y = box.y; y < box.y + kSpeedBoxHeight; ++y) {
            ringBlack += at(kPictureOptions, box.x - 1, y) == 0;
            ringBlack += at(kPictureOptions, box.x + kSpeedBoxWidth, y) == 0;
        }
        EXPECT_EQ(notBlack, 0);
        EXPECT_EQ(ringBlack, 0);
    }
}

// Buttons fill their click areas exactly: a dark edge on the first pixels inside the area,
// and nothing of that edge on the bounds themselves, which are outside.
TEST_F(ImagesTest, ButtonsCoverTheirClickAreasExactly) {
    struct Button {
        int picture;
        ClickArea area;
    };
    std::vector<Button> buttons;
    for (const ClickArea& a : kMenuAreas) buttons.push_back({kPictureMenu, a});
    buttons.push_back({kPictureOptions, kOptionsExitArea});
    for (const Button& b : buttons) {
        SCOPED_TRACE(std::to_string(b.area.left) + "," + std::to_string(b.area.top));
        const int left = b.area.left + 1, right = b.area.right - 1;
        const int top = b.area.top + 1, bottom = std::min(b.area.bottom - 1, 199);
        const uint8_t edge = at(b.picture, left, top);
        int offEdge = 0, onBounds = 0;
        for (int x = left; x <= right; ++x) {
            offEdge += at(b.picture, x, top) != edge;
            offEdge += at(b.picture, x, bottom) != edge;
            onBounds += at(b.picture, x, b.area.top) == edge;
        }
        for (int y = top; y <= bottom; ++y) {
            offEdge += at(b.picture, left, y) != edge;
            offEdge += at(b.picture, right, y) != edge;
            onBounds += at(b.picture, b.area.left, y) == edge;
            onBounds += at(b.picture, b.area.right, y) == edge;
        }
        EXPECT_EQ(offEdge, 0);
        EXPECT_EQ(onBounds, 0);
        EXPECT_LT(brightnessOfIndex(edge, b.picture), 40);
    }
}

// Everywhere the game writes white text the picture is dark, seen through the colours the
// game shows it in. Typed fields are drawn opaque over colour 0, so they are black outright.
TEST_F(ImagesTest, TextAreasAreDark) {
    struct Area {
        const char* what;
        int picture, table;
        int x, y, w, h;
        bool black;
    };
    std::vector<Area> areas = {
        {"code field", kPictureCodeEntry, kPictureMenu, kCodeFieldX, kCodeFieldY,
         kCodeFieldChars * kTallCharWidth, kTallCharHeight, true},
        {"name field", kPictureNameEntry, kPictureNameEntry, kNameFieldX, kNameFieldY,
         kNameFieldChars * kTallCharWidth, kTallCharHeight, true},
        {"level code", kPictureLevelCode, kPictureLevelCode, kLevelCodeX - 2, kLevelCodeY - 2,
         kLevelCodeChars * kTallCharWidth + 4, kTallCharHeight + 4, false},
        {"card title", kPictureTitleCard, kPictureTitleCard, 76, kCardTitleY, 21 * 8, 16, false},
        {"card number", kPictureTitleCard, kPictureTitleCard, kCardNumberX, kCardNumberY, 9 * 8, 16, false},
        {"card deer", kPictureTitleCard, kPictureTitleCard, kCardDeerX, kCardDeerY, 2 * 8, 16, false},
        {"card speed", kPictureTitleCard, kPictureTitleCard, kCardSpeedX, kCardSpeedY, 12 * 8, 16, false},
        {"card quota", kPictureTitleCard, kPictureTitleCard, kCardQuotaX, kCardQuotaY, 2 * 8, 16, false},
    };
    for (int i = 0; i < kHighScoreRows; ++i) {
        const int y = kHighScoreTop + kHighScoreRowStep * i;
        areas.push_back({"score name", kPictureHighScores, kPictureMenu, kHighScoreNameX, y, 15 * 8, 16, false});
        areas.push_back({"score", kPictureHighScores, kPictureMenu, kHighScoreScoreX, y, 12 * 8, 16, false});
    }
    for (const Area& a : areas) {
        SCOPED_TRACE(a.what);
        int bad = 0;
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x)
                bad += a.black ? at(a.picture, x, y) != 0 : brightness(a.picture, x, y, a.table) > 70;
        EXPECT_EQ(bad, 0) << "at " << a.x << "," << a.y;
    }
    // The title card through every table it meets (the code screen's, the menu's).
    for (int table : {static_cast<int>(kPictureLevelCode), static_cast<int>(kPictureMenu)}) {
        int bad = 0;
        for (int y = kCardSpeedY; y < kCardSpeedY + 16; ++y)
            for (int x = kCardSpeedX; x < kCardSpeedX + 96; ++x)
                bad += brightness(kPictureTitleCard, x, y, table) > 70;
        EXPECT_EQ(bad, 0) << "card through " << table;
    }
}

// The icon at every size it ships at: square, on a transparent ground with rounded corners,
// the game's deer in the middle in its own coat colours (the shared indices 18 ... 24), and the
// crosshair's red (index 32) only where the icon is large enough for it.
TEST_F(ImagesTest, IconAtEverySizeItShipsAt) {
    ASSERT_TRUE(listed) << *listingError;
    const std::filesystem::path folder = std::filesystem::path(HOOFSTORM_IMAGES_DAT).parent_path() / "icons";
    auto colourOf = [&](int index) {
        const uint8_t* c = listing->entries[0].colours + index * 3;
        return std::vector<int>{c[0], c[1], c[2]};
    };
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const PngImage icon = readPng((folder / ("hoofstorm-" + std::to_string(size) + ".png")).string());
        ASSERT_EQ(icon.channels, 4);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        EXPECT_EQ(icon.at(0, 0)[3], 0);
        EXPECT_EQ(icon.at(size - 1, size - 1)[3], 0);
        EXPECT_EQ(icon.at(size / 2, size / 2)[3], 255);
        int coat = 0, red = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint8_t* p = icon.at(x, y);
                const std::vector<int> rgb{p[0], p[1], p[2]};
                for (int index = 18; index <= 24; ++index) coat += rgb == colourOf(index);
                red += rgb == colourOf(32);
            }
        EXPECT_GT(coat, size * size / 14) << "the deer is missing or tiny";
        EXPECT_EQ(red > 0, size >= 48) << "the crosshair";
    }
}

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int runBuilder(const std::string& arguments) {
    const std::string command = std::string(HOOFSTORM_BINARY_DIR) + "/hoofstorm-build-images " +
                                arguments + " > builder.log 2>&1";
    return std::system(command.c_str());
}

// The Windows icon file holds every size's PNG as the icons folder has it, each entry naming
// its size (0 for 256), its length and where it starts; --ico needs the icons to read.
// Every size in one .ico, each its own drawing: below 256 pixels as a 32-bit bitmap with its
// mask (what every reader of .ico files takes, down to the window's title bar), the 256-pixel
// one as its PNG.
TEST(ImagesBuilderTest, WritesEveryIconSizeIntoOneIcoFile) {
    enterScratchDirectory();
    ASSERT_EQ(runBuilder("images.dat --icons icons --ico hoofstorm.ico"), 0);
    const std::vector<char> ico = fileBytes("hoofstorm.ico");
    auto at16 = [&](size_t i) { return (ico[i] & 0xFF) | (ico[i + 1] & 0xFF) << 8; };
    auto at32 = [&](size_t i) { return static_cast<size_t>(at16(i) | at16(i + 2) << 16); };
    auto byte = [&](size_t i) { return static_cast<uint8_t>(ico[i]); };
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(at16(0), 0);
    EXPECT_EQ(at16(2), 1) << "an icon, not a cursor";
    ASSERT_EQ(at16(4), 6);
    const int sizes[] = {16, 32, 48, 64, 128, 256};
    for (int i = 0; i < 6; ++i) {
        const int size = sizes[i];
        SCOPED_TRACE(size);
        const size_t entry = 6 + 16 * static_cast<size_t>(i);
        EXPECT_EQ(ico[entry] & 0xFF, size % 256);
        EXPECT_EQ(ico[entry + 1] & 0xFF, size % 256);
        EXPECT_EQ(at16(entry + 6), 32) << "bits a pixel";
        const size_t length = at32(entry + 8), offset = at32(entry + 12);
        ASSERT_LE(offset + length, ico.size());
        const std::string png = "icons/hoofstorm-" + std::to_string(size) + ".png";
        if (size == 256) {
            EXPECT_TRUE(std::vector<char>(ico.begin() + offset, ico.begin() + offset + length) ==
                        fileBytes(png));
            continue;
        }
        const size_t maskRow = (static_cast<size_t>(size) + 31) / 32 * 4;
        ASSERT_EQ(length, 40 + static_cast<size_t>(size) * size * 4 + maskRow * size);
        EXPECT_EQ(at32(offset), 40u) << "a BITMAPINFOHEADER";
        EXPECT_EQ(at32(offset + 4), static_cast<size_t>(size));
        EXPECT_EQ(at32(offset + 8), static_cast<size_t>(2 * size)) << "the colours, then the mask";
        EXPECT_EQ(at16(offset + 14), 32);
        const PngImage drawn = readPng(png);
        ASSERT_EQ(drawn.channels, 4);
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const size_t pixel = offset + 40 + (static_cast<size_t>(size - 1 - y) * size + x) * 4;
                const uint8_t* rgba = drawn.at(x, y);
                const size_t mask = offset + 40 + static_cast<size_t>(size) * size * 4 +
                                    static_cast<size_t>(size - 1 - y) * maskRow + x / 8;
                const bool clear = (byte(mask) & (0x80 >> (x % 8))) != 0;
                wrong += byte(pixel) != rgba[2] || byte(pixel + 1) != rgba[1] ||
                         byte(pixel + 2) != rgba[0] || byte(pixel + 3) != rgba[3] ||
                         clear != (rgba[3] == 0);
            }
        EXPECT_EQ(wrong, 0) << "pixels that are not the PNG's";
    }
    EXPECT_EQ(runBuilder("images.dat --ico alone.ico") != 0, true);
    EXPECT_FALSE(std::filesystem::exists("alone.ico"));
}

// The Windows installer's picture: a 24-bit BMP of the size the wizard shows, the painted
// picture at twice its size, so every pixel a square of four.
TEST(ImagesBuilderTest, WritesTheInstallersPictureAsABitmapTheWizardTakes) {
    enterScratchDirectory();
    ASSERT_EQ(runBuilder("images.dat --installer-picture wizard.bmp"), 0);
    const std::vector<char> bmp = fileBytes("wizard.bmp");
    auto at16 = [&](size_t i) { return (bmp[i] & 0xFF) | (bmp[i + 1] & 0xFF) << 8; };
    auto at32 = [&](size_t i) { return static_cast<size_t>(at16(i) | at16(i + 2) << 16); };
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(at32(2), bmp.size());
    EXPECT_EQ(at32(14), 40u);
    ASSERT_EQ(at32(18), 164u);
    ASSERT_EQ(at32(22), 314u);
    EXPECT_EQ(at16(28), 24);
    ASSERT_EQ(bmp.size(), at32(10) + 164u * 3 * 314);
    int unlikeTheirSquare = 0;
    for (size_t y = 0; y < 314; y += 2)
        for (size_t x = 0; x < 164; x += 2)
            for (size_t dy = 0; dy < 2; ++dy)
                for (size_t dx = 0; dx < 2; ++dx)
                    for (size_t c = 0; c < 3; ++c)
                        unlikeTheirSquare += bmp[at32(10) + ((y + dy) * 164 + x + dx) * 3 + c] !=
                                             bmp[at32(10) + (y * 164 + x) * 3 + c];
    EXPECT_EQ(unlikeTheirSquare, 0);
}

// Two runs, and the archive of the build, are the same byte for byte.
TEST(ImagesBuilderTest, DrawsTheSameBytesEveryTime) {
    enterScratchDirectory();
    ASSERT_EQ(runBuilder("first.dat"), 0);
    ASSERT_EQ(runBuilder("second.dat"), 0);
    const std::vector<char> first = fileBytes("first.dat");
    ASSERT_GT(first.size(), 300u);
    EXPECT_TRUE(first == fileBytes("second.dat"));
    EXPECT_TRUE(first == fileBytes(HOOFSTORM_IMAGES_DAT));
}

// The archive every build draws, whatever the compiler, its version or the optimisation level
// (the builder's floating point is pinned: tools/images/pinned_math.h). A change to any picture
// changes it: put the new figure here in the same change.
constexpr const char* kArchiveSha256 =
    "e614896d847a5b63ba5cfb4f53a190852cad0915ffbc88958e113fcc762f45a0";

TEST(ImagesBuilderTest, DrawsThePinnedArchive) {
    uint8_t digest[kSha256Bytes];
    ASSERT_TRUE(sha256OfFile(HOOFSTORM_IMAGES_DAT, digest)) << HOOFSTORM_IMAGES_DAT;
    EXPECT_EQ(hexOf(digest, kSha256Bytes), kArchiveSha256)
        << "images.dat is not the archive pinned here: a build that draws other pixels, or "
           "pictures changed without the new SHA-256";
}

TEST(ImagesBuilderTest, WritesPreviewsOnRequestAndRefusesBadArguments) {
    enterScratchDirectory();
    std::filesystem::create_directory("previews");
    ASSERT_EQ(runBuilder("out.dat --png previews"), 0);
    int pngs = 0;
    for (const auto& entry : std::filesystem::directory_iterator("previews"))
        pngs += entry.path().extension() == ".png";
    EXPECT_GE(pngs, kPictureCount);
    EXPECT_TRUE(std::filesystem::exists("previews/00-intro-title.png"));
    EXPECT_NE(runBuilder(""), 0);
    EXPECT_NE(runBuilder("no-such-directory/out.dat"), 0);
    EXPECT_FALSE(std::filesystem::exists("no-such-directory"));
}

}  // namespace
