// The two pages of instructions, each slid up from the bottom and held until a key or a click.
#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "input/input.h"
#include "shell/menu.h"

void showInstructions() {
    constexpr int16_t kFromBottom = 1;
    constexpr int16_t kPages[] = {kPictureInstructions1, kPictureInstructions2};
    for (int16_t page : kPages) {
        loadPicture(&picture, page, 0);
        slideIn(0, 0, 319, 199, 1, kFromBottom, picture.pixels, screen);
        waitClickOrKey();
    }
    // backBuffer still holds the menu without the cursor.
    slideIn(0, 0, 319, 199, 1, kFromBottom, backBuffer, screen);
}
