// The title card: picture 10 with the level's five strings, in the colours already in the DAC
// (the bonus card in its own), held until a click or key; Escape at once then ends the level.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/palette.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "platform/machine/pc_model.h"
#include "platform/machine/platform.h"
#include "support/levels_setup.h"

namespace {

// Each level routine is run on the headless machine, and the card it shows before play is compared
// with a table of what it should show. A driver set for each case copies the screen, the DAC and
// the counters while the routine waits, then pushes a space to let it go on and, once the level is
// in play, a single Escape to end it. The copy passes through a static variable and is then
// checked pixel by pixel against a separately loaded copy of the card picture.
struct CardText {
    int x, y;
    std::string text;
};

// start is one more than the number in the card's third string: 16 goes with "15", 31 with "30"
// and 26 with "25". On Escape the bonus level alone returns 1 and changes the level, from 900 to
// 4; the others return 0 and leave it as it was.
struct CardCase {
    int16_t (*routine)();
    int16_t levelBefore;
    int16_t start;  // zoviLeft while the card shows
    std::vector<CardText> texts;
    bool ownPalette;
    int16_t resultOnEscape, levelAfter;
};

// The spaces around the bonus title belong to the string and widen its box: 14 characters cover
// 112 pixels.
std::vector<CardCase> cardCases() {
    return {
        {runLevel1, 1, 16,
         {{105, 12, "Kill Some Zovi!"}, {139, 63, "1"}, {132, 90, "15"}, {143, 117, "90-270 pps"},
          {182, 145, "10"}},
         false, 0, 1},
        {runLevel2, 2, 16,
         {{80, 12, "From Both Directions"}, {139, 63, "2"}, {132, 90, "15"},
          {143, 117, "90-270 pps"}, {182, 145, "10"}},
         false, 0, 2},
        {runLevel3, 3, 16,
         {{96, 12, "Mmmm... Venison!"}, {139, 63, "3"}, {132, 90, "15"},
          {143, 117, "216-306+ pps"}, {182, 145, "10"}},
         false, 0, 3},
        {runLevel4, 4, 31,
         {{96, 12, "They Multiply..."}, {139, 63, "4"}, {132, 90, "30"},
          {143, 117, "90-180+ pps"}, {182, 145, "15"}},
         false, 0, 4},
        {runLevel5, 5, 31,
         {{76, 12, "How do they do that?!"}, {139, 63, "5"}, {132, 90, "30"},
          {143, 117, "90-180+ pps"}, {182, 145, "20"}},
         false, 0, 5},
        {runLevel6, 6, 31,
         {{96, 12, "Come Back Here!"}, {139, 63, "6"}, {132, 90, "30"},
          {143, 117, "90-180+ pps"}, {182, 145, "20"}},
         false, 0, 6},
        {runBonusLevel, 900, 31,
         {{96, 12, " BONUS Level! "}, {139, 63, "BONUS - 1"}, {132, 90, "30"},
          {143, 117, "240+ pps"}, {182, 145, "0"}},
         true, 1, 4},
        {runMoreZovi, 12, 26,
         {{96, 12, "More Zovi"}, {139, 63, "12"}, {132, 90, "25"}, {143, 117, "Variable"},
          {182, 145, "18"}},
         false, 0, 12},
    };
}

// The two flags make the driver take each of its steps once per case, however often it is called.
struct CardSeen {
    bool taken = false;
    uint8_t screen[kScreenBytes];
    uint8_t dac[768];
    bool escaped = false;
    int16_t zoviLeftAtCard = 0;
    // Starts at -1 so that a counter never copied can't pass for the 0 the test expects.
    int16_t hitsAtCard = -1;
};

// The text a tall string covers, eight pixels a character, sixteen rows.
bool inTextBox(const std::vector<CardText>& texts, int x, int y, size_t* which) {
    for (size_t i = 0; i < texts.size(); ++i) {
        const CardText& t = texts[i];
        // "Kill Some Zovi!" has 15 characters, so from x 105 it covers 120 pixels, 105 to 224; the
        // right and lower edges are outside the box.
        int width = 8 * static_cast<int>(t.text.size());
        if (t.x <= x && x < t.x + width && t.y <= y && y < t.y + 16) {
            *which = i;
            return true;
        }
    }
    // Outside all the boxes, which is left as it was, so callers may use it only after a true
    // result.
    return false;
}

TEST(LevelCard, ShowsTheLevelsStringsOnPictureTen) {
    Picture card{};
    for (const CardCase& c : cardCases()) {
        SCOPED_TRACE(testing::Message() << "level " << c.levelBefore);
        prepareLevelMachine(2, 3);
        // The buffer is made in the first case and used again in the later ones; card starts
        // zeroed, so the null pointer marks the first time.
        if (card.pixels == nullptr) createPictureBuffer(&card);
        loadPicture(&card, kPictureTitleCard, 0);
        // The colours of the screen before: a grey ramp that no picture has.
        uint8_t before[768];
        // Dividing by 3 gives red, green and blue the same value, and the remainder keeps it
        // within the DAC's 0 to 63: entry 191 gives 63, and entry 192 starts again at 0.
        for (int i = 0; i < 768; ++i) before[i] = static_cast<uint8_t>((i / 3) % 64);
        writeDac(before);
        level = c.levelBefore;
        // A leftover count, so that the 0 seen on the card proves the routine cleared it.
        hits = 9;

        // The driver captures nothing, so it can reach this only because it is static. Being
        // static, it also outlives the case and has to be reset for each one.
        static CardSeen seen;
        seen = CardSeen{};
        headlessSetDriver([](uint64_t) -> uint64_t {
            if (waitingForClickOrKey && !seen.taken) {
                seen.taken = true;
                // Copied before the space is pushed, because that key lets the routine leave the
                // card and draw over the screen.
                std::memcpy(seen.screen, screen, kScreenBytes);
                std::memcpy(seen.dac, platformDacTable(), 768);
                seen.zoviLeftAtCard = zoviLeft;
                seen.hitsAtCard = hits;
                pcPushKey(' ');
            }
            if (levelInPlay && !seen.escaped) {
                seen.escaped = true;
                pcPushKey(27);
            }
            return UINT64_MAX;
        });

        EXPECT_EQ(c.routine(), c.resultOnEscape);
        EXPECT_EQ(level, c.levelAfter);
        EXPECT_EQ(hits, 0);
        ASSERT_TRUE(seen.taken);
        EXPECT_EQ(seen.hitsAtCard, 0);
        EXPECT_EQ(seen.zoviLeftAtCard, c.start);
        // The bonus card must bring in the picture's own palette; for the others the grey ramp set
        // above must still be there untouched.
        EXPECT_EQ(std::memcmp(seen.dac, c.ownPalette ? card.palette : before, 768), 0);

        int wrongOutside = 0, wrongInside = 0;
        std::vector<int> textPixels(c.texts.size(), 0);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                uint8_t shown = seen.screen[y * kScreenWidth + x];
                uint8_t drawn = card.pixels[y * kScreenWidth + x];
                size_t which = 0;
                // Outside the text boxes the screen must match the picture exactly.
                if (!inTextBox(c.texts, x, y, &which)) {
                    wrongOutside += shown != drawn;
                } else if (shown != drawn) {
                    // Inside a box a pixel may differ from the picture only by having the text
                    // colour; any other difference counts as wrong.
                    if (shown == kColourText) ++textPixels[which];
                    else ++wrongInside;
                }
            }
        EXPECT_EQ(wrongOutside, 0);
        EXPECT_EQ(wrongInside, 0);
        // More than two text pixels a character are asked for, so more than 30 for a 15-character
        // title. That catches a missing string without tying the test to the shapes of the
        // letters.
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_GT(textPixels[i], 4 * static_cast<int>(c.texts[i].text.size()) / 2)
                << c.texts[i].text;
    }
    freePictureBuffer(&card);
}

}  // namespace
