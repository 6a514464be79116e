// The painters of the 21 pictures of images.dat. Each one starts from a clear canvas, sets the
// whole colour table the picture is stored with and draws the picture.
#pragma once

#include "common/picture_roles.h"
#include "common/screen_layout.h"

void paintIntroTitle();      // 0
void paintIntroStory();      // 1, in picture 0's colours
void paintMainMenu();        // 2, whose colours the menu's screens are shown through
void paintInstructions1();   // 3
void paintHighScores();      // 4
void paintOptions();         // 5
void paintCodeEntry();       // 6
void paintSpriteSheet();     // 7
void paintEnding1();         // 8
void paintEnding2();         // 9
void paintTitleCard();       // 10, shared colours only
void paintGameOver();        // 11
void paintLevelCodeScreen(); // 12
void paintFinished();        // 13
void paintNameEntry();       // 14
void paintMeadowField();     // 15
void paintForestField();     // 16
void paintAutumnField();     // 17
void paintSnowField();       // 18
void paintDuskField();       // 19
void paintInstructions2();   // 20

// Not in the archive: the picture of the Windows installer's first and last pages, drawn in
// the canvas's top left corner and shown there at twice its size (164 x 314, the size the
// wizard gives it).
constexpr int kInstallerPictureWidth = 82;
constexpr int kInstallerPictureHeight = 157;
void paintInstallerPicture();

// What it is and whose colours the game shows it in: kPictureRoles[number].
struct PictureRecipe {
    int number;
    void (*paint)();
};
extern const PictureRecipe kPictureRecipes[kPictureCount];

// Colour tables shared by families of pictures.
void setIntroColours();     // pictures 0 and 1
