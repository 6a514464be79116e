// Screen geometry that the game hit-tests and the pictures of images.dat are drawn to: the
// picture builder and the game include this one header, so captions, buttons and click areas
// can never drift apart.
#pragma once

#include <cstdint>

// An area hit by a click point (px, py) when left < px < right and top < py < bottom: the
// bounds themselves are outside.
struct ClickArea {
    int16_t left, top, right, bottom;
    constexpr bool contains(int px, int py) const {
        return left < px && px < right && top < py && py < bottom;
    }
};

// ---- picture numbers in images.dat ----
enum PictureNumber : int16_t {
    kPictureIntroTitle = 0,
    kPictureIntroStory = 1,
    kPictureMenu = 2,
    kPictureInstructions1 = 3,
    kPictureHighScores = 4,
    kPictureOptions = 5,
    kPictureCodeEntry = 6,
    kPictureSprites = 7,
    kPictureEnding1 = 8,
    kPictureEnding2 = 9,
    kPictureTitleCard = 10,
    kPictureGameOver = 11,
    kPictureLevelCode = 12,
    kPictureFinished = 13,
    kPictureNameEntry = 14,
    kPictureFieldMeadow = 15,  // levels 1 and 6
    kPictureField2 = 16,       // levels 2 and 5
    kPictureField3 = 17,       // level 3
    kPictureField4 = 18,       // level 4
    kPictureFieldBonus = 19,   // bonus level
    kPictureInstructions2 = 20,
    kPictureCount = 21,
};
constexpr int kArchiveIndexEntries = 75;

// ---- main menu (picture 2): tested in this order, first match wins ----
enum MenuAction { kMenuQuit, kMenuInstructions, kMenuOptions, kMenuHighScores, kMenuLevelCode,
                  kMenuNewGame, kMenuActionCount };
constexpr ClickArea kMenuAreas[kMenuActionCount] = {
    {165, 150, 315, 190},  // Quit, bottom right
    {5, 150, 155, 190},    // Instructions, bottom left
    {165, 100, 315, 140},  // Options, middle right
    {5, 100, 155, 140},    // High Scores, middle left
    {165, 50, 315, 90},    // Level Code, top right
    {5, 50, 155, 90},      // New Game, top left
};

// ---- options screen (picture 5) ----
constexpr int kSpeedBoxWidth = 19;
constexpr int kSpeedBoxHeight = 18;
struct SpeedBox {
    int16_t x, y;  // top-left corner of the 19 x 18 box the game fills
    ClickArea area;
};
// Index 0 is speed 1.
constexpr SpeedBox kSpeedBoxes[4] = {
    {11, 89, {11, 89, 30, 107}},
    {88, 89, {88, 89, 107, 107}},
    {172, 89, {172, 89, 191, 107}},
    {245, 88, {245, 88, 264, 106}},
};
constexpr ClickArea kOptionsExitArea = {124, 169, 196, 196};
constexpr uint8_t kSpeedBoxMarked = 255;
constexpr uint8_t kSpeedBoxCleared = 0;

// ---- high-score table (picture 4) ----
constexpr int kHighScoreRows = 8;
constexpr int kHighScoreTop = 40;
constexpr int kHighScoreRowStep = 18;
constexpr int kHighScoreNameX = 20;
constexpr int kHighScoreScoreX = 207;  // "%12lu", 12 characters

// ---- text fields: tall characters of 8 x 16 ----
constexpr int kTallCharWidth = 8;
constexpr int kTallCharHeight = 16;
constexpr int kCodeFieldX = 22, kCodeFieldY = 78;      // picture 6, 17 characters wide
constexpr int kCodeFieldChars = 17;                    // "Invalid Password!"
constexpr int kNameFieldX = 7, kNameFieldY = 95;       // picture 14, 15 characters
constexpr int kNameFieldChars = 15;
constexpr int kLevelCodeX = 100, kLevelCodeY = 120;    // picture 12, 15 characters
constexpr int kLevelCodeChars = 15;

// ---- level title card (picture 10) ----
constexpr int kCardTitleY = 12;  // the title's x depends on the level
constexpr int kCardNumberX = 139, kCardNumberY = 63;
constexpr int kCardDeerX = 132, kCardDeerY = 90;
constexpr int kCardSpeedX = 143, kCardSpeedY = 117;
constexpr int kCardQuotaX = 182, kCardQuotaY = 145;

// ---- play fields: the status line covers rows 0 ... 15 ----
constexpr int kStatusLineRows = 16;

// ---- sprite sheet (picture 7) ----
constexpr int kCrosshairWidth = 17, kCrosshairHeight = 15;
constexpr int kCrosshairFrames = 4;
constexpr int crosshairFrameX(int k) { return 1 + 18 * k; }
constexpr int kCrosshairFrameY = 1;
constexpr int kCrosshairAimX = 8, kCrosshairAimY = 7;  // the pixel a shot aims at
constexpr int kZoviWidth = 37, kZoviHeight = 29;
constexpr int kZoviFrames = 4;  // 0 running left, 1 running right, 2 and 3 their shot poses
constexpr int zoviFrameX(int k) { return 1 + 38 * k; }
constexpr int kZoviFrameY = 17;

// ---- colours shared by every picture's table ----
// Pictures shown through another picture's colours (the sprites through every field, the
// title card through the screen before it) use only these indices for what must look the
// same everywhere; each picture owns the rest of its table.
constexpr uint8_t kColourBlack = 0;
constexpr uint8_t kColourText = 255;  // white
