// The main menu and its screens: where clicks land, what the options screen changes and
// stores, what the high-score table shows, and how the level-code screen treats a code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "common/random.h"
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/sprite.h"
#include "gfx/surface.h"
#include "gfx/text.h"
#include "input/input.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "shell/level_code.h"
#include "shell/menu.h"
#include "shell/menu_screens.h"
#include "shell/zovi_file.h"
#include "support/machine.h"

namespace {

// ---- hit tests --------------------------------------------------------------------------------

struct PointCase {
    int px, py;
    int action;  // MenuAction, or -1 for none
};

// Inside each area, on each of its borders, between the columns and between the rows.
const PointCase kMenuPoints[] = {
    {6, 51, kMenuNewGame},         {154, 89, kMenuNewGame},       {80, 70, kMenuNewGame},
    {166, 51, kMenuLevelCode},     {314, 89, kMenuLevelCode},     {240, 70, kMenuLevelCode},
    {6, 101, kMenuHighScores},     {154, 139, kMenuHighScores},   {80, 120, kMenuHighScores},
    {166, 101, kMenuOptions},      {314, 139, kMenuOptions},      {240, 120, kMenuOptions},
    {6, 151, kMenuInstructions},   {154, 189, kMenuInstructions}, {80, 170, kMenuInstructions},
    {166, 151, kMenuQuit},         {314, 189, kMenuQuit},         {240, 170, kMenuQuit},
    {5, 70, -1},   {155, 70, -1},  {165, 70, -1},  {315, 70, -1},  // column borders
    {160, 70, -1}, {160, 120, -1}, {160, 170, -1},                  // between the columns
    {80, 50, -1},  {80, 90, -1},   {80, 95, -1},   {80, 100, -1},   // row borders and gaps
    {80, 140, -1}, {80, 145, -1},  {80, 150, -1},  {80, 190, -1},
    {240, 90, -1}, {240, 100, -1}, {240, 140, -1}, {240, 150, -1},
    {0, 0, -1},    {319, 199, -1}, {80, 20, -1},
};

TEST(MenuHitTest, EachPointHitsTheFirstMatchingAreaOnly) {
    for (const PointCase& c : kMenuPoints)
        EXPECT_EQ(menuActionAt(c.px, c.py), c.action) << "(" << c.px << ", " << c.py << ")";
}

const PointCase kSpeedPoints[] = {
    {12, 90, 1},   {29, 106, 1},  {11, 95, 0},   {30, 95, 0},   {20, 89, 0},  {20, 107, 0},
    {89, 90, 2},   {106, 106, 2}, {88, 95, 0},   {107, 95, 0},
    {173, 90, 3},  {190, 106, 3}, {172, 95, 0},  {191, 95, 0},
    {246, 89, 4},  {263, 105, 4}, {245, 95, 0},  {264, 95, 0},  {250, 106, 0}, {250, 88, 0},
    {160, 180, 0}, {60, 98, 0},
};

TEST(OptionsHitTest, SpeedBoxes) {
    for (const PointCase& c : kSpeedPoints)
        EXPECT_EQ(speedBoxAt(c.px, c.py), c.action) << "(" << c.px << ", " << c.py << ")";
}

// ---- high-score rows --------------------------------------------------------------------------

TEST(HighScoreRow, EmptyRowShowsOnlyItsScore) {
    ZoviFile record{};
    char name[21];
    char scoreText[13];
    formatHighScoreRow(record, 3, name, scoreText);
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(scoreText, "           0");  // eleven spaces and the digit
}

TEST(HighScoreRow, NameWithoutNulEndsWithItsEntry) {
    ZoviFile record{};
    std::memset(record.names[2], 'N', sizeof record.names[2]);  // 20 bytes, no NUL
    std::memset(record.reserved2, 'R', sizeof record.reserved2);
    std::memset(record.names[3], 'M', sizeof record.names[3]);
    record.scores[2] = 4294967295u;
    char name[21];
    char scoreText[13];
    std::memset(name, 'x', sizeof name);
    formatHighScoreRow(record, 2, name, scoreText);
    EXPECT_STREQ(name, "NNNNNNNNNNNNNNNNNNNN");
    EXPECT_STREQ(scoreText, "  4294967295");
    formatHighScoreRow(record, 7, name, scoreText);  // the last entry, followed by reserved2
    EXPECT_STREQ(name, "");
}

TEST(HighScoreRow, BytesAfterTheNulAreNotShown) {
    ZoviFile record{};
    std::memcpy(record.names[0], "Ada\0junk", 8);
    record.scores[0] = 1234;
    char name[21];
    char scoreText[13];
    formatHighScoreRow(record, 0, name, scoreText);
    EXPECT_STREQ(name, "Ada");
    EXPECT_STREQ(scoreText, "        1234");
}

// ---- scripted screens -------------------------------------------------------------------------

// Input fed at set moments of virtual time after the script starts. A click is a press and,
// a fifth of a second later, a release; the gaps leave every transition time to finish.
struct TimedInput {
    uint32_t atMillis;
    int mouseX, mouseY, buttons;
    std::string keys;
};

class Script {
public:
    // The driver position that puts the menu's click point on (px, py).
    static int driverX(int px) { return 2 * (px - 1); }
    static int driverY(int py) { return py - 1; }

    Script& mouse(uint32_t atMillis, int px, int py, int buttons) {
        steps_.push_back({atMillis, driverX(px), driverY(py), buttons, ""});
        return *this;
    }
    Script& click(uint32_t atMillis, int px, int py) {
        mouse(atMillis, px, py, 1);
        return mouse(atMillis + 200, px, py, 0);
    }
    // The mouse back to its resting place, where the crosshair covers nothing of interest.
    Script& rest(uint32_t atMillis) {
        steps_.push_back({atMillis, kRestX, kRestY, 0, ""});
        return *this;
    }
    Script& rightClick(uint32_t atMillis) {
        steps_.push_back({atMillis, kRestX, kRestY, 2, ""});
        steps_.push_back({atMillis + 200, kRestX, kRestY, 0, ""});
        return *this;
    }
    // Keys typed as the mouse arrives at (px, py), so one frame sees both.
    Script& keysWithMouse(uint32_t atMillis, int px, int py, std::string text) {
        steps_.push_back({atMillis, driverX(px), driverY(py), 0, std::move(text)});
        return *this;
    }
    Script& keys(uint32_t atMillis, std::string text) {
        steps_.push_back({atMillis, kRestX, kRestY, 0, std::move(text)});
        return *this;
    }
    // Something to look at the machine at a given moment (the screen, the timer).
    Script& look(uint32_t atMillis, std::function<void()> what) {
        looks_.push_back({atMillis, std::move(what)});
        return *this;
    }

    // Something to run at every wait of the game, to see a moment that has no set time.
    Script& watch(std::function<void()> what) {
        watch_ = std::move(what);
        return *this;
    }

    void start() {
        auto byTime = [](const auto& a, const auto& b) { return time(a) < time(b); };
        std::stable_sort(steps_.begin(), steps_.end(), byTime);
        std::stable_sort(looks_.begin(), looks_.end(), byTime);
        origin_ = headlessNowNanos();
        pcSetMouse(kRestX, kRestY, 0);
        headlessSetDriver([this](uint64_t now) { return feed(now); });
    }

    // Where the mouse rests between clicks: bottom left, over no menu area and no box.
    static constexpr int kRestX = 4, kRestY = 10;

private:
    static uint32_t time(const TimedInput& s) { return s.atMillis; }
    static uint32_t time(const std::pair<uint32_t, std::function<void()>>& l) { return l.first; }
    uint64_t at(uint32_t millis) const { return origin_ + millis * 1000000ull; }

    uint64_t feed(uint64_t now) {
        if (watch_) watch_();
        while (nextStep_ < steps_.size() && at(steps_[nextStep_].atMillis) <= now) {
            const TimedInput& s = steps_[nextStep_++];
            pcSetMouse(s.mouseX, s.mouseY, s.buttons);
            for (char c : s.keys) pcPushKey(static_cast<uint8_t>(c));
        }
        while (nextLook_ < looks_.size() && at(looks_[nextLook_].first) <= now)
            looks_[nextLook_++].second();
        uint64_t due = UINT64_MAX;
        if (nextStep_ < steps_.size()) due = at(steps_[nextStep_].atMillis);
        if (nextLook_ < looks_.size()) due = std::min(due, at(looks_[nextLook_].first));
        return due;
    }

    std::vector<TimedInput> steps_;
    std::vector<std::pair<uint32_t, std::function<void()>>> looks_;
    std::function<void()> watch_;
    size_t nextStep_ = 0;
    size_t nextLook_ = 0;
    uint64_t origin_ = 0;
};

std::vector<uint8_t> zoviFileBytes() {
    std::ifstream in(kZoviFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeRecord(const ZoviFile& record) {
    std::FILE* file = std::fopen(kZoviFileName, "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(&record, sizeof record, 1, file), 1u);
    std::fclose(file);
}

// The graphics phase as start-up leaves it for the menu: mode 13h, the shared picture, the
// back buffer holding the menu picture, the crosshair frames grabbed.
class MenuScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine(600);
        enterScratchDirectory();
        installImages();
        seedRandom(7);
        ASSERT_EQ(createPictureBuffer(&picture), 1);
        setVideoMode(kVideoModeGraphics);
        ASSERT_EQ(createBackBuffer(), 0);
        loadPicture(&picture, kPictureSprites, 0);
        for (int16_t k = 0; k < kCrosshairFrames; ++k)
            cursorSprite.grabFrame(picture.pixels, k, crosshairFrameX(k), kCrosshairFrameY);
        cursorSprite.frame = 0;
        loadPicture(&picture, kPictureMenu, 1);
        showPicture(&picture);
        copyScreenToBack();
    }
    void TearDown() override {
        headlessSetDriver(nullptr);
        freeBackBuffer();
        freePictureBuffer(&picture);
    }

    // A record whose speed byte differs from anything a test sets, to see whether it is
    // rewritten.
    static ZoviFile storedRecord(int8_t speed) {
        ZoviFile record{};
        record.speed = speed;
        std::memset(record.reserved1, 0x5A, sizeof record.reserved1);
        std::snprintf(record.names[0], sizeof record.names[0], "Ada");
        record.scores[0] = 777;
        return record;
    }

    // Whether the 19 x 18 box of `speed` is filled with colour 255 on the screen.
    static bool boxMarked(int speed) {
        const SpeedBox& box = kSpeedBoxes[speed - 1];
        for (int y = box.y; y < box.y + kSpeedBoxHeight; ++y)
            for (int x = box.x; x < box.x + kSpeedBoxWidth; ++x)
                if (getPixel(x, y) != kSpeedBoxMarked) return false;
        return true;
    }

    Script script;
};

// ---- options screen ---------------------------------------------------------------------------

constexpr int kExitX = 160, kExitY = 180;  // inside the options screen's exit area

int boxCentreX(int speed) { return kSpeedBoxes[speed - 1].x + kSpeedBoxWidth / 2; }
int boxCentreY(int speed) { return kSpeedBoxes[speed - 1].y + kSpeedBoxHeight / 2; }

struct OptionsCase {
    const char* name;
    int8_t speedBefore;        // gameSpeed on entry; the file holds 3 unless it is 3
    std::vector<int> clicks;   // speed boxes clicked, in order
    bool leaveWithKey;         // else a click on the exit area
    int8_t speedAfter;
    uint16_t divisorAfter;     // the timer's divisor when the screen is left
    bool stored;               // the file's speed byte was rewritten with speedAfter
};

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class OptionsScreen : public MenuScreenTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(OptionsScreen, AppliesAtOnceAndStoresOnlyAChange) {
    const OptionsCase& c = GetParam();
    const int8_t fileSpeed = c.speedBefore == 3 ? 1 : 3;
    writeRecord(storedRecord(fileSpeed));
    gameSpeed = c.speedBefore;
    setTimerDivisor(0x40, speedDivisor(gameSpeed));

    uint32_t t = 2000;
    std::vector<uint16_t> divisorAfterClick;
    for (int speed : c.clicks) {
        script.click(t, boxCentreX(speed), boxCentreY(speed));
        script.look(t + 500, [&] { divisorAfterClick.push_back(platformTimerDivisor()); });
        t += 1000;
    }
    if (c.leaveWithKey)
        script.keys(t, "x");
    else
        script.click(t, kExitX, kExitY);
    script.start();
    optionsScreen();

    ASSERT_EQ(divisorAfterClick.size(), c.clicks.size());
    for (size_t i = 0; i < c.clicks.size(); ++i)
        EXPECT_EQ(divisorAfterClick[i], speedDivisor(static_cast<int8_t>(c.clicks[i])))
            << "the new rate applies the moment the box is clicked";
    EXPECT_EQ(gameSpeed, c.speedAfter);
    EXPECT_EQ(platformTimerDivisor(), c.divisorAfter);

    ZoviFile expected = storedRecord(c.stored ? c.speedAfter : fileSpeed);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&expected);
    EXPECT_EQ(zoviFileBytes(), std::vector<uint8_t>(bytes, bytes + sizeof expected));
    EXPECT_EQ(lastLoadedPicture, kPictureMenu);
    EXPECT_EQ(std::memcmp(screen, backBuffer, kScreenBytes), 0) << "the menu is back in both";
}

INSTANTIATE_TEST_SUITE_P(
    Visits, OptionsScreen,
    ::testing::Values(
        OptionsCase{"SpeedFourThenExit", 2, {4}, false, 4, 9943, true},
        OptionsCase{"ChangeThenKey", 2, {1}, true, 1, 65535, true},
        OptionsCase{"NoChangeExit", 2, {}, false, 2, 38492, false},
        OptionsCase{"NoChangeKey", 4, {}, true, 4, 9943, false},
        OptionsCase{"SelectedBoxCountsAsAChange", 2, {2}, false, 2, 38492, true},
        OptionsCase{"SeveralChangesStoreTheLast", 1, {4, 3}, false, 3, 19886, true},
        OptionsCase{"OutOfRangeThenSpeed", 0, {3}, false, 3, 19886, true}),
    [](const auto& info) { return std::string(info.param.name); });

// What a speed box shows: the options picture as it stands ('P'), the mark ('M') or the
// cleared box ('C'). A picture whose box is itself black shows 'P' and 'C' at once.
bool boxShows(const SpeedBox& box, char look) {
    for (int y = box.y; y < box.y + kSpeedBoxHeight; ++y)
        for (int x = box.x; x < box.x + kSpeedBoxWidth; ++x) {
            uint8_t shown = getPixel(x, y);
            uint8_t wanted = look == 'M'   ? kSpeedBoxMarked
                             : look == 'C' ? kSpeedBoxCleared
                                           : ::picture.pixels[y * kScreenWidth + x];
            if (shown != wanted) return false;
        }
    return true;
}

// For each box, the look it was expected to have, or '?' where it had another.
std::string boxLooks(const char* expected) {
    std::string looks;
    for (int k = 0; k < 4; ++k) looks += boxShows(kSpeedBoxes[k], expected[k]) ? expected[k] : '?';
    return looks;
}

struct BoxCase {
    int8_t speedBefore;
    int click;               // speed box clicked, 0 for none
    const char* onEntry;     // the looks of boxes 1 ... 4
    const char* afterClick;
};

const BoxCase kBoxCases[] = {
    {2, 4, "PMPP", "PCPM"},
    {1, 1, "MPPP", "MPPP"},  // the selected box is cleared and marked again
    {0, 1, "PPPP", "MPPP"},  // nothing to clear for a speed outside 1 ... 4
    {5, 3, "PPPP", "PPMP"},
    {-1, 0, "PPPP", "PPPP"},
};

TEST_F(MenuScreenTest, OptionsScreenMarksTheSpeedInForce) {
    for (const BoxCase& c : kBoxCases) {
        gameSpeed = c.speedBefore;
        std::string onEntry, afterClick;
        script = Script();
        script.look(1500, [&] { onEntry = boxLooks(c.onEntry); });
        if (c.click != 0) script.click(2000, boxCentreX(c.click), boxCentreY(c.click)).rest(2300);
        script.look(2500, [&] { afterClick = boxLooks(c.afterClick); });
        script.keys(3000, "x");
        script.start();
        optionsScreen();
        EXPECT_EQ(onEntry, c.onEntry) << "speed " << int{c.speedBefore};
        EXPECT_EQ(afterClick, c.afterClick) << "speed " << int{c.speedBefore} << " click " << c.click;
    }
}

// ---- main menu --------------------------------------------------------------------------------

// The pictures the game loaded while it waited, each change once, in order.
std::vector<int> picturesSeen;
void notePicture() {
    if (picturesSeen.empty() || picturesSeen.back() != lastLoadedPicture)
        picturesSeen.push_back(lastLoadedPicture);
}

class MainMenuTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        picturesSeen.clear();
        script.watch(notePicture);
        ZoviFile record{};
        record.speed = 2;
        writeRecord(record);
        gameSpeed = 2;
        setTimerDivisor(0x40, speedDivisor(2));
    }
    double secondsNow() const { return static_cast<double>(headlessNowNanos()) / 1e9; }
};

TEST_F(MainMenuTest, EscapeAndBothQsQuitAfterFinishingTheFrame) {
    for (char key : {'\x1b', 'Q', 'q'}) {
        script.keys(2000, "xZ");  // keys without a meaning in the menu
        script.keysWithMouse(3000, 200, 30, std::string(1, key));
        script.start();
        mainMenu();
        EXPECT_GE(secondsNow(), 3.0) << "only " << int{key} << " quits";
        EXPECT_EQ(picturesSeen.back(), kPictureMenu);
        // The quitting frame was finished: the crosshair moved to where the mouse went in
        // that frame, and that picture is on the screen.
        EXPECT_EQ(cursorSprite.x, 200 - 9);
        EXPECT_EQ(cursorSprite.y, 30 - 8);
        EXPECT_EQ(std::memcmp(screen, backBuffer, kScreenBytes), 0);
        script = Script();
        script.watch(notePicture);
    }
}

struct RouteCase {
    const char* name;
    int px, py;
    std::string answers;           // keys that finish the screen reached
    std::vector<int> pictures;     // the pictures seen from the menu on
    bool quitsByItself;            // else Escape ends the menu afterwards
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class MenuRoutes : public MainMenuTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(MenuRoutes, ClickPointChoosesTheScreen) {
    const RouteCase& c = GetParam();
    script.click(2000, c.px, c.py);
    for (size_t i = 0; i < c.answers.size(); ++i)
        script.keys(static_cast<uint32_t>(4000 + 2000 * i), std::string(1, c.answers[i]));
    const uint32_t escapeAt = static_cast<uint32_t>(6000 + 2000 * c.answers.size());
    if (!c.quitsByItself) script.keys(escapeAt, "\x1b");
    script.start();
    mainMenu();
    EXPECT_EQ(picturesSeen, c.pictures);
    if (c.quitsByItself)
        EXPECT_LT(secondsNow(), 3.0);
    else
        EXPECT_GE(secondsNow(), escapeAt / 1000.0);
    EXPECT_EQ(std::memcmp(screen, backBuffer, kScreenBytes), 0);
}

// Clicks a pixel inside the bounds of each area and on the bounds themselves. The code screen
// takes a bad code (its 15 characters end the field), then a key for the message.
INSTANTIATE_TEST_SUITE_P(
    Areas, MenuRoutes,
    ::testing::Values(
        RouteCase{"Quit", 166, 151, "", {kPictureMenu}, true},
        RouteCase{"Instructions", 154, 189, "ab", {kPictureMenu, kPictureInstructions1,
                                                    kPictureInstructions2}, false},
        RouteCase{"Options", 314, 101, "a", {kPictureMenu, kPictureOptions, kPictureMenu},
                  false},
        RouteCase{"HighScores", 6, 139, "a", {kPictureMenu, kPictureHighScores}, false},
        RouteCase{"LevelCode", 240, 51, "AAAAAAAAAAAAAAAk", {kPictureMenu, kPictureCodeEntry},
                  false},
        RouteCase{"LeftOfTheColumns", 5, 170, "", {kPictureMenu}, false},
        RouteCase{"BetweenTheColumns", 160, 170, "", {kPictureMenu}, false},
        RouteCase{"BetweenTheRows", 240, 145, "", {kPictureMenu}, false},
        RouteCase{"BelowTheQuitRow", 240, 190, "", {kPictureMenu}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, AnExtendedKeyIsOneKeyAndNoCommand) {
    // An extended key is 0 and then its scan code: PageDown's is 81 ("Q"), Alt+]'s 27
    // (Escape), F1's 59. None quits the menu; each answers one page of the instructions and
    // leaves the options screen without its scan code then quitting the menu.
    const std::string pageDown("\0Q", 2), altBracket("\0\x1b", 2), f1("\0;", 2);
    bool secondPageWaits = false;
    script.keys(2000, pageDown);
    script.keys(2500, altBracket);
    script.click(3000, 80, 170);  // instructions
    script.keys(5000, f1);
    script.look(6500, [&] {
        secondPageWaits = waitingForClickOrKey && lastLoadedPicture == kPictureInstructions2;
    });
    script.keys(7000, "a");
    script.click(9000, 240, 120);  // options
    script.keys(11000, pageDown);
    script.keys(13000, "q");
    script.start();
    mainMenu();
    EXPECT_TRUE(secondPageWaits);
    EXPECT_EQ(picturesSeen, (std::vector<int>{kPictureMenu, kPictureInstructions1,
                                              kPictureInstructions2, kPictureOptions,
                                              kPictureMenu}));
    EXPECT_GE(secondsNow(), 13.0);
}

TEST_F(MainMenuTest, LevelCodeScreenIsLeftWithTheMenuAndAFreshGame) {
    score = 99;
    level = 7;
    script.click(2000, 240, 70);
    script.keys(4000, "AAAAAAAAAAAAAAA");  // not a code
    script.keys(6000, "k");
    script.keys(8000, "\x1b");
    script.start();
    mainMenu();
    EXPECT_EQ(score, 0u);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(picturesSeen, (std::vector<int>{kPictureMenu, kPictureCodeEntry}));
}

TEST_F(MainMenuTest, HeldButtonDoesNotAnswerTheNextScreen) {
    // One press, held: it opens the high-score table but cannot also close it.
    bool stillShown = false;
    script.mouse(2000, 80, 120, 1);
    script.look(5000, [&] { stillShown = waitingForClickOrKey; });
    script.mouse(5000, 80, 120, 0);
    script.click(6000, 80, 120);  // a fresh press closes it
    script.keys(9000, "\x1b");
    script.start();
    mainMenu();
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(picturesSeen, (std::vector<int>{kPictureMenu, kPictureHighScores}));
    EXPECT_GE(secondsNow(), 9.0);
}

TEST_F(MainMenuTest, RightClickCyclesTheCrosshair) {
    cursorSprite.frame = 0;
    for (int i = 0; i < 5; ++i) script.rightClick(2000 + 500 * i);
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i)
        script.look(2000 + 500 * i + 300, [&] { frames.push_back(cursorSprite.frame); });
    script.keys(6000, "q");
    script.start();
    mainMenu();
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1}));
}

// ---- high-score table -------------------------------------------------------------------------

TEST_F(MenuScreenTest, HighScoreTableShowsEachRowWithinItsEntry) {
    ZoviFile record{};
    record.speed = 2;
    std::snprintf(record.names[0], sizeof record.names[0], "Ada");
    record.scores[0] = 4294967295u;
    std::memset(record.names[1], 'W', sizeof record.names[1]);  // 20 bytes, no NUL
    std::memset(record.names[2], 'V', sizeof record.names[2]);
    record.names[2][5] = '\0';
    record.scores[1] = 20;
    record.scores[2] = 19;
    writeRecord(record);

    std::vector<uint8_t> shown(kScreenBytes);
    script.look(2000, [&] {
        EXPECT_TRUE(waitingForClickOrKey);
        std::memcpy(shown.data(), screen, kScreenBytes);
    });
    script.keys(2500, "k");
    script.start();
    showHighScores();
    EXPECT_EQ(std::memcmp(screen, backBuffer, kScreenBytes), 0) << "the menu comes back";

    // The table as it should read, drawn over the same picture.
    loadPicture(&picture, kPictureHighScores, 0);
    showPicture(&picture);
    const char* names[8] = {"Ada", "WWWWWWWWWWWWWWWWWWWW", "VVVVV", "", "", "", "", ""};
    const char* scores[8] = {"  4294967295", "          20", "          19", "           0",
                             "           0", "           0", "           0", "           0"};
    for (int row = 0; row < 8; ++row) {
        auto y = static_cast<int16_t>(kHighScoreTop + kHighScoreRowStep * row);
        drawTextTall(kHighScoreNameX, y, 255, names[row], 1);
        drawTextTall(kHighScoreScoreX, y, 255, scores[row], 1);
    }
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            ASSERT_EQ(shown[y * kScreenWidth + x], getPixel(x, y)) << x << "," << y;
}

TEST_F(MenuScreenTest, HighScoreTableWithoutTheFileEndsTheProgram) {
    try {
        showHighScores();
        FAIL() << "the table was shown without a file";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 1);
    }
    EXPECT_EQ(platformVideoMode(), kVideoModeText);
}

// ---- level-code screen ------------------------------------------------------------------------

// A code as the screen between levels would show it for this level and score.
std::string levelCodeFor(int16_t codeLevel, uint32_t codeScore) {
    level = codeLevel;
    score = codeScore;
    char code[20] = {};
    encodeLevelCode(code);
    return std::string(code, 15);
}

TEST_F(MenuScreenTest, CodeAboveLevelTwentyIsRefused) {
    std::string code = levelCodeFor(21, 5000);
    level = 3;
    score = 77;
    std::vector<uint8_t> shown(kScreenBytes);
    script.watch(notePicture);
    picturesSeen.clear();
    script.keys(1500, code);
    script.look(2500, [&] { std::memcpy(shown.data(), screen, kScreenBytes); });
    script.keys(3000, "k");
    script.start();
    enterLevelCode();
    EXPECT_EQ(score, 0u);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(picturesSeen, (std::vector<int>{kPictureCodeEntry}));

    // "Invalid Password!" stands opaque where the code was typed.
    loadPicture(&picture, kPictureCodeEntry, 0);
    showPicture(&picture);
    drawTextTall(kCodeFieldX, kCodeFieldY, 255, "Invalid Password!", 0);
    for (int y = kCodeFieldY; y < kCodeFieldY + kTallCharHeight; ++y)
        for (int x = kCodeFieldX; x < kCodeFieldX + kTallCharWidth * kCodeFieldChars; ++x)
            ASSERT_EQ(shown[y * kScreenWidth + x], getPixel(x, y)) << x << "," << y;
}

// An arrow is a 0 and its scan code in the field: the code after it is never read, as the text
// ends at the 0.
TEST_F(MenuScreenTest, ACodeAfterAnArrowIsRefused) {
    std::string code = levelCodeFor(4, 5000);
    level = 3;
    score = 77;
    script.watch(notePicture);
    picturesSeen.clear();
    script.keys(1500, std::string("\0K", 2) + code);  // Left arrow, then a sound code
    script.start();
    enterLevelCode();
    EXPECT_EQ(score, 0u);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(picturesSeen, (std::vector<int>{kPictureCodeEntry}));
}

TEST_F(MenuScreenTest, CodeAtLevelZeroGoesStraightToGameOver) {
    std::string code = levelCodeFor(0, 4321);
    ZoviFile record{};
    record.speed = 2;
    writeRecord(record);
    script.watch(notePicture);
    picturesSeen.clear();
    script.keys(1500, code);
    script.keys(5000, "k");       // answers the game-over picture
    script.keys(9000, "Bea\r");   // the name for place 1
    script.start();
    enterLevelCode();
    EXPECT_EQ(picturesSeen, (std::vector<int>{kPictureCodeEntry, kPictureGameOver,
                                              kPictureNameEntry, kPictureMenu}));
    ZoviFile after{};
    std::FILE* file = std::fopen(kZoviFileName, "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fread(&after, sizeof after, 1, file), 1u);
    std::fclose(file);
    EXPECT_STREQ(after.names[0], "Bea");
    EXPECT_EQ(uint32_t{after.scores[0]}, 4321u);
}

TEST_F(MenuScreenTest, CodeStartsTheGameAtItsLevelWithItsScore) {
    for (int16_t codeLevel : {int16_t{1}, int16_t{4}, int16_t{20}}) {
        std::string code = levelCodeFor(codeLevel, 123456);
        level = 1;
        score = 0;
        ZoviFile record{};
        record.speed = 2;
        writeRecord(record);
        int16_t levelAtCard = -1;
        uint32_t scoreAtCard = 0;
        bool answered = false;
        script = Script();
        script.keys(1500, code);
        // At the level's title card: note the state, start the level and leave it with
        // Escape, answer the game-over picture and give a name.
        script.watch([&] {
            if (!answered && waitingForClickOrKey && lastLoadedPicture != kPictureCodeEntry) {
                answered = true;
                levelAtCard = level;
                scoreAtCard = score;
                for (char c : std::string("k\x1b")) pcPushKey(static_cast<uint8_t>(c));
            }
        });
        script.keys(60000, "k");
        script.keys(70000, "Cy\r");
        script.start();
        enterLevelCode();
        EXPECT_EQ(levelAtCard, codeLevel);
        EXPECT_EQ(scoreAtCard, 123456u);
    }
}

}  // namespace
