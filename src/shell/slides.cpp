// The intro before the menu and the ending after it. Each show holds two pictures of its own so
// that the shared picture stays free for the menu and the game.
#include "shell/slides.h"

#include "common/screen_layout.h"
#include "gfx/picture.h"
#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "input/input.h"

namespace {

// The two pictures of one show, allocated when it starts and released when it ends.
struct SlidePair {
    Picture first{};
    Picture second{};
};

// A show that cannot have both its pictures is skipped rather than drawn from nothing; the
// game itself needs neither.
bool createSlides(SlidePair& slides) {
    bool haveFirst = createPictureBuffer(&slides.first) != 0;
    bool haveSecond = createPictureBuffer(&slides.second) != 0;
    return haveFirst && haveSecond;
}

void freeSlides(SlidePair& slides) {
    if (slides.first.pixels != nullptr) freePictureBuffer(&slides.first);
    if (slides.second.pixels != nullptr) freePictureBuffer(&slides.second);
}

}  // namespace

void playIntro() {
    SlidePair slides;
    if (createSlides(slides)) {
        // The title brings its colours; the story page is drawn to share them.
        loadPicture(&slides.first, kPictureIntroTitle, 1);
        centreUnfold(0, 0, 319, 199, 2, slides.first.pixels, nullptr, screen);
        waitClickOrKey();
        loadPicture(&slides.second, kPictureIntroStory, 0);
        crossOpen(0, 0, 319, 199, slides.second.pixels, screen);
        waitClickOrKey();
    }
    freeSlides(slides);
}

void playEnding() {
    // Drawn straight to the screen: the back buffer is gone by now. The slides are seen through
    // the menu's colours, which are still in force.
    SlidePair slides;
    if (createSlides(slides)) {
        loadPicture(&slides.first, kPictureEnding1, 0);
        loadPicture(&slides.second, kPictureEnding2, 0);
        centreUnfold(0, 0, 319, 199, 2, slides.first.pixels, nullptr, screen);
        waitClickOrKey();
        centreUnfold(0, 0, 319, 199, 2, slides.second.pixels, nullptr, screen);
        waitClickOrKey();
    }
    freeSlides(slides);
}
