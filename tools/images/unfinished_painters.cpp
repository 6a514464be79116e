// Painters still to be drawn (temporary while the pictures are being made).
#include "canvas.h"
#include "colour_plan.h"
#include "pictures.h"

static void blank() { setSharedColours(); startOwnedColours(); clearCanvas(kGrey.at(4)); }
void setIntroColours() { setSharedColours(); }
void paintIntroTitle() { blank(); }
void paintIntroStory() { blank(); }
void paintInstructions1() { blank(); }
void paintEnding1() { blank(); }
void paintEnding2() { blank(); }
void paintInstructions2() { blank(); }
