// What each picture of images.dat is for, and whose colours the game shows it through: its own
// when it is loaded with its colours, otherwise those of the picture loaded with colours
// before it. The title card is seen through whatever came before it; listed is the code
// screen, which comes before every level after the first. The sprite sheet is never shown;
// listed is the first play field, where the deer run. For the tools: the picture builder's
// previews and the picture tool's contact sheet.
#pragma once

#include <cstdint>

#include "common/screen_layout.h"

struct PictureRole {
    const char* name;
    int16_t shownThrough;
};

constexpr PictureRole kPictureRoles[kPictureCount] = {
    {"intro-title", kPictureIntroTitle},   {"intro-story", kPictureIntroTitle},
    {"main-menu", kPictureMenu},           {"instructions-1", kPictureMenu},
    {"high-scores", kPictureMenu},         {"options", kPictureMenu},
    {"code-entry", kPictureMenu},          {"sprites", kPictureFieldMeadow},
    {"ending-1", kPictureMenu},            {"ending-2", kPictureMenu},
    {"title-card", kPictureLevelCode},     {"game-over", kPictureGameOver},
    {"level-code", kPictureLevelCode},     {"finished", kPictureFinished},
    {"name-entry", kPictureNameEntry},     {"field-meadow", kPictureFieldMeadow},
    {"field-forest", kPictureField2},      {"field-autumn", kPictureField3},
    {"field-snow", kPictureField4},        {"field-dusk", kPictureFieldBonus},
    {"instructions-2", kPictureMenu},
};
