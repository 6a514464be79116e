#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "common/random.h"
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/sprite.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "platform/host/player_notices.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "shell/progression.h"
#include "shell/zovi_file.h"
#include "support/machine.h"

namespace {

// Adds the archive entry last loaded to the list when it is a new one.
void addNewPicture(std::vector<int>& pictures) {
    if (lastLoadedPicture >= 0 && (pictures.empty() || pictures.back() != lastLoadedPicture))
        pictures.push_back(lastLoadedPicture);
}

void pushKeys(const std::string& keys) {
    for (char c : keys) pcPushKey(static_cast<uint8_t>(c));
}

// ---- enterText ------------------------------------------------------------------------------

struct TextCase {
    const char* name;
    std::string keys;
    std::string expected;   // the bytes left in the buffer before its ending NUL
    int leftWaiting;        // the key code still waiting afterwards, or -1
    int clearedCell;        // a cell (0-based) that must be wholly colour 0 afterwards, or -1
};

class EnterTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(EnterTextTest, TakesTheKeysAsTyped) {
    const TextCase& c = GetParam();
    resetMachine();
    setVideoMode(0x13);
    clearScreen(7);
    pushKeys(c.keys);
    char buffer[30];
    std::memset(buffer, 'x', sizeof buffer);
    enterText(7, 95, 255, buffer, 0);
    EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected);
    EXPECT_EQ(buffer[c.expected.size()], '\0');
    if (c.leftWaiting < 0) {
        EXPECT_FALSE(platformKeyWaiting());
    } else {
        ASSERT_TRUE(platformKeyWaiting());
        EXPECT_EQ(platformReadKey(), c.leftWaiting);
    }
    if (c.clearedCell < 0) return;
    for (int y = 95; y < 95 + 16; ++y)
        for (int x = 7 + 8 * c.clearedCell; x < 15 + 8 * c.clearedCell; ++x)
            ASSERT_EQ(getPixel(x, y), 0) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EnterTextTest,
    ::testing::Values(
        TextCase{"BackspaceFirst", "\bab\r", "ab", -1, -1},
        TextCase{"BackspaceAfterThree", "abc\b\r", "ab", -1, 2},
        TextCase{"EnterFirst", "\r", "", -1, 0},
        TextCase{"FifteenEndTheField", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO", 'P', -1},
        TextCase{"EscapeIsACharacter", "a\x1b" "b\r", "a\x1b" "b", -1, -1},
        // Left arrow (0, 75) and Delete (0, 83) are two characters each, the 0 drawn as a
        // blank cell: the text ends at the first 0 ("Bob").
        TextCase{"ExtendedKeysAreTwoCharacters", std::string("Bob\0Kby\0S\r", 10),
                 std::string("Bob\0Kby\0S", 9), -1, 3},
        // F1 (0, 59) takes two places: the fifteenth code is M.
        TextCase{"ExtendedKeysTakeTwoPlaces", std::string("ABCDEFG\0;HIJKLMNOP", 18),
                 std::string("ABCDEFG\0;HIJKLM", 15), 'N', -1},
        // Backspace takes one code at a time.
        TextCase{"BackspaceTakesAnArrowCodeByCode", std::string("ab\0K\b\bc\r", 8), "abc",
                 -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// PageDown (0, 81) as the fifteenth code: its 0 ends the field, and its scan code, left waiting
// for the next screen, is known there for what it is: no "Q" that quits the menu.
TEST(EnterText, AScanCodeLeftWaitingIsNoCommandOfTheNextScreen) {
    resetMachine();
    setVideoMode(0x13);
    pushKeys(std::string("ABCDEFGHIJKLMN\0Q", 16));
    char buffer[30];
    enterText(7, 95, 255, buffer, 0);
    EXPECT_STREQ(buffer, "ABCDEFGHIJKLMN");
    ASSERT_TRUE(platformKeyWaiting());
    EXPECT_EQ(readPlainKey(), kPartOfExtendedKey);
}

TEST(EnterText, EnterClearsTheRestOfTheBuffer) {
    resetMachine();
    setVideoMode(0x13);
    pushKeys("ab\r");
    char buffer[30];
    std::memset(buffer, 'x', sizeof buffer);
    enterText(7, 95, 255, buffer, 0);
    for (int i = 2; i <= 15; ++i) EXPECT_EQ(buffer[i], '\0') << i;
    EXPECT_EQ(buffer[16], 'x');  // the field never writes past its 16 bytes
}

// ---- game over ------------------------------------------------------------------------------

// Runs the game-over screen on a prepared table: one key answers the picture, then the name.
class GameOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        enterScratchDirectory();
        installImages();
        ASSERT_EQ(createPictureBuffer(&picture), 1);
        setVideoMode(0x13);
        ASSERT_EQ(createBackBuffer(), 0);
        seedRandom(1);
    }
    void TearDown() override {
        freeBackBuffer();
        freePictureBuffer(&picture);
    }

    static void writeTable(const std::vector<uint32_t>& scores) {
        ZoviFile table{};
        table.speed = 3;
        for (int i = 0; i < 8 && i < static_cast<int>(scores.size()); ++i) {
            table.scores[i] = scores[i];
            std::snprintf(table.names[i], sizeof table.names[i], "row%d", i);
        }
        std::memset(table.reserved2, 0xA5, sizeof table.reserved2);
        FILE* file = std::fopen("ZOVI.DAT", "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(&table, sizeof table, 1, file), 1u);
        std::fclose(file);
    }

    static ZoviFile readTable() {
        ZoviFile table{};
        FILE* file = std::fopen("ZOVI.DAT", "rb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            EXPECT_EQ(std::fread(&table, sizeof table, 1, file), 1u);
            std::fclose(file);
        }
        return table;
    }

    // The archive entries loaded while the screen runs, in order.
    std::vector<int> picturesShown;
    void recordPictures() {
        lastLoadedPicture = -1;
        headlessSetDriver([this](uint64_t) {
            addNewPicture(picturesShown);
            return UINT64_MAX;
        });
    }
};

struct PlacementCase {
    const char* name;
    std::vector<uint32_t> before;
    uint32_t newScore;
    int place;  // -1: not placed
};

class GameOverPlacement : public GameOverTest,
                          public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(GameOverPlacement, PlacesTheScore) {
    const PlacementCase& c = GetParam();
    std::vector<uint32_t> before = c.before;
    before.resize(8, 0);
    writeTable(before);
    ZoviFile old = readTable();
    score = c.newScore;
    level = 5;
    pushKeys(c.place >= 0 ? " Ann\r" : " ");
    recordPictures();
    gameOver();
    ZoviFile after = readTable();
    if (c.place < 0) {
        EXPECT_EQ(std::memcmp(&old, &after, sizeof old), 0);
        EXPECT_EQ(std::count(picturesShown.begin(), picturesShown.end(), 14), 0);
        return;
    }
    EXPECT_EQ(after.speed, 3);
    EXPECT_EQ(std::memcmp(after.reserved2, old.reserved2, sizeof old.reserved2), 0);
    for (int i = 0; i < 8; ++i) {
        uint32_t expectedScore;
        std::string expectedName;
        if (i < c.place) {
            expectedScore = before[i];
            expectedName = old.names[i];
        } else if (i == c.place) {
            expectedScore = c.newScore;
            expectedName = "Ann";
        } else if (c.place == 7) {
            FAIL();
        } else {
            expectedScore = before[i - 1];
            expectedName = old.names[i - 1];
        }
        EXPECT_EQ(uint32_t{after.scores[i]}, expectedScore) << "row " << i;
        EXPECT_EQ(std::string(after.names[i]), expectedName) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameOverPlacement,
    ::testing::Values(
        PlacementCase{"DefaultTableAnyScoreTakesTheTop", {}, 1, 0},
        PlacementCase{"EqualScoreGoesBelow", {100, 50, 50, 20}, 50, 3},
        PlacementCase{"ZeroIsNeverPlaced", {}, 0, -1},
        PlacementCase{"OnlyBeatsTheLastRow", {80, 70, 60, 50, 40, 30, 20, 10}, 15, 7},
        PlacementCase{"BeatsNothing", {80, 70, 60, 50, 40, 30, 20, 10}, 5, -1},
        PlacementCase{"TopScoreOfAll", {80, 70, 60, 50, 40, 30, 20, 10}, 4294967295u, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Another copy of the game entering its scores while this one's player types a name: the
// table is written over `others` as the file holds it once the name is typed.
struct MeanwhileCase {
    const char* name;
    std::vector<uint32_t> before;  // the table when the game ends
    std::vector<uint32_t> others;  // the table another copy writes during the name entry
    uint32_t newScore;
    std::vector<uint32_t> after;   // the table once the name is in
    bool pushedOut;
};

class NameEntryMeanwhile : public GameOverTest,
                           public ::testing::WithParamInterface<MeanwhileCase> {};

TEST_P(NameEntryMeanwhile, TheNameGoesIntoTheTableAsItIsThen) {
    const MeanwhileCase& c = GetParam();
    writeTable(c.before);
    score = c.newScore;
    level = 4;
    pushKeys(" Ann\r");
    bool written = false;
    headlessSetDriver([&](uint64_t) {
        if (!written && lastLoadedPicture == kPictureNameEntry) {
            writeTable(c.others);
            written = true;
        }
        return UINT64_MAX;
    });
    testing::internal::CaptureStderr();
    gameOver();
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(written) << "the name entry was never shown";

    ZoviFile after = readTable();
    std::vector<uint32_t> scores(after.scores, after.scores + 8);
    std::vector<uint32_t> expected = c.after;
    expected.resize(8, 0);
    EXPECT_EQ(scores, expected);
    int annRows = 0;
    for (const auto& name : after.names) annRows += std::string(name) == "Ann";
    EXPECT_EQ(annRows, c.pushedOut ? 0 : 1);
    EXPECT_EQ(said, c.pushedOut ? "hoofstorm: Ann's " + std::to_string(c.newScore) +
                                      " no longer places in the high-score table: other copies "
                                      "of the game filled it with scores as high or higher "
                                      "meanwhile\n"
                                : "");
    // The player is shown it where the player looks, too.
    PlayerNotice notice;
    EXPECT_EQ(hostTakePlayerNotice(notice), c.pushedOut);
    if (c.pushedOut) {
        EXPECT_EQ(notice.words, "Score no longer in the table");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NameEntryMeanwhile,
    ::testing::Values(
        MeanwhileCase{"OthersEntriesStay", {100, 50}, {200, 100, 50}, 70, {200, 100, 70, 50}, false},
        MeanwhileCase{"TiesWithTheirsGoBelow", {}, {70, 70}, 70, {70, 70, 70}, false},
        MeanwhileCase{"PushedOutOfTheEightSaysSo", {}, {90, 90, 90, 90, 90, 90, 90, 90}, 30,
                      {90, 90, 90, 90, 90, 90, 90, 90}, true},
        MeanwhileCase{"PushedOutByTiesToo", {10}, {30, 30, 30, 30, 30, 30, 30, 30}, 30,
                      {30, 30, 30, 30, 30, 30, 30, 30}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameOverTest, AWonGameShowsTheClosingPicture) {
    writeTable({});
    score = 0;
    level = 21;
    pushKeys(" ");
    recordPictures();
    gameOver();
    EXPECT_EQ(picturesShown.front(), 13);
    EXPECT_EQ(picturesShown.back(), 2);  // back to the menu picture
}

TEST_F(GameOverTest, ALostGameShowsGameOverAndEndsOnTheMenu) {
    writeTable({});
    score = 30;
    level = 2;
    pushKeys(" Bo\r");
    recordPictures();
    gameOver();
    EXPECT_EQ(picturesShown, (std::vector<int>{11, 14, 2}));
    EXPECT_EQ(std::memcmp(screen, backBuffer, 64000), 0);  // the menu, ready for its loop
}

TEST_F(GameOverTest, ANameOfTwentyBytesWithoutNulMovesDownWhole) {
    writeTable({90, 80});
    ZoviFile table = readTable();
    std::memset(table.names[0], 'Z', 20);  // no NUL within the entry
    FILE* file = std::fopen("ZOVI.DAT", "wb");
    std::fwrite(&table, sizeof table, 1, file);
    std::fclose(file);
    score = 95;
    level = 3;
    pushKeys(" Cy\r");
    gameOver();
    ZoviFile after = readTable();
    EXPECT_EQ(std::string(after.names[0]), "Cy");
    EXPECT_EQ(std::memcmp(after.names[1], std::string(20, 'Z').data(), 20), 0);
    EXPECT_EQ(std::string(after.names[2]), "row1");
}

// ---- a whole game ---------------------------------------------------------------------------

// Plays like a sharp-eyed player: the crosshair on the first running deer (the second when the
// first is not running), the left button pressed and released on alternate ticks; any picture
// that waits is answered with a key, and a name typed when asked. It stops shooting once
// `stopAtLevel` is reached, so the game ends there.
struct SharpPlayer {
    int16_t stopAtLevel;
    std::vector<int> pictures;
    bool named = false;
    uint32_t lastTick = 0;
    bool pressed = false;

    uint64_t operator()(uint64_t) {
        addNewPicture(pictures);
        if (waitingForClickOrKey && !platformKeyWaiting()) pcPushKey(' ');
        if (lastLoadedPicture == 14 && !named) {
            named = true;
            for (char c : std::string("Winner\r")) pcPushKey(static_cast<uint8_t>(c));
        }
        if (!levelInPlay) return UINT64_MAX;
        Sprite* target = zoviSprite.state == 1 ? &zoviSprite : nullptr;
        if (target == nullptr && secondZovi != nullptr && secondZovi->state == 1)
            target = secondZovi;
        uint32_t tick = platformTickCount();
        if (tick != lastTick) {
            lastTick = tick;
            pressed = !pressed && target != nullptr && level != stopAtLevel;
        }
        int x = target != nullptr ? 2 * (target->x + 18) : 320;
        int y = target != nullptr ? target->y + 14 : 100;
        pcSetMouse(x, y, pressed ? 1 : 0);
        return UINT64_MAX;
    }
};

TEST_F(GameOverTest, AGameRunsLevelsCodeScreensAndTheBonusLevelInOrder) {
    writeTable({});
    // The sprites' frames, as the menu grabs them.
    ASSERT_EQ(loadPicture(&picture, 7, 0), 1);
    for (int k = 0; k < 4; ++k) {
        cursorSprite.grabFrame(picture.pixels, static_cast<int16_t>(k),
                               static_cast<int16_t>(1 + 18 * k), 1);
        zoviSprite.grabFrame(picture.pixels, static_cast<int16_t>(k),
                             static_cast<int16_t>(1 + 38 * k), 17);
    }
    gameSpeed = 2;
    score = 0;
    level = 1;
    lastLoadedPicture = -1;
    SharpPlayer player{5, {}};
    headlessSetDriver([&player](uint64_t now) { return player(now); });
    playGame();
    // Title card 10 and the field of each level; the code screen 12 after each won level but
    // level 3, which goes straight on to the bonus level; level 5 is lost: game over, name.
    const std::vector<int> expected = {10, 15, 12, 10, 16, 12, 10, 17, 10,
                                       19, 12, 10, 18, 12, 10, 16, 11, 14, 2};
    EXPECT_EQ(player.pictures, expected);
    EXPECT_EQ(level, 5);
    EXPECT_GT(score, 0u);
    ZoviFile after = readTable();
    EXPECT_EQ(uint32_t{after.scores[0]}, score);
    EXPECT_STREQ(after.names[0], "Winner");
    // What the run came to, as a host's list of kept runs shows it: level 5 reached (the bonus
    // level between 3 and 4 does not count as a level), the score, a place in the table.
    GameRunSummary run = gameRunSummary();
    EXPECT_EQ(run.bestScore, score);
    EXPECT_EQ(run.levelReached, 5);
    EXPECT_EQ(run.speed, 2);
    EXPECT_TRUE(run.placedInTable);
}

// A run of several games: the best score and the furthest level of any of them, whichever
// game came last; a place in the table stays once earned.
TEST_F(GameOverTest, TheRunSummaryKeepsTheBestOfItsGames) {
    EXPECT_EQ(gameRunSummary().levelReached, 0);  // no game begun
    writeTable({1000, 900, 800, 700, 600, 500, 400, 300});
    score = 120;
    level = 7;
    pushKeys(" ");
    gameOver();
    GameRunSummary first = gameRunSummary();
    EXPECT_EQ(first.bestScore, 120u);
    EXPECT_EQ(first.levelReached, 7);
    EXPECT_FALSE(first.placedInTable);
    score = 2000;
    level = 2;
    pushKeys(" Dee\r");
    gameOver();
    score = 0;  // a new game begun from the menu
    level = 1;
    GameRunSummary run = gameRunSummary();
    EXPECT_EQ(run.bestScore, 2000u);
    EXPECT_EQ(run.levelReached, 7);
    EXPECT_TRUE(run.placedInTable);
}

}  // namespace
