// Picture 7: never shown; the menu cuts the crosshair and deer frames out of it.
#include "canvas.h"
#include "colour_plan.h"
#include "pictures.h"
#include "sprite_art.h"

void paintSpriteSheet() {
    setSharedColours();
    startOwnedColours();
    clearCanvas(kBlack);
    for (int k = 0; k < kCrosshairFrames; ++k) stampCrosshair(k, crosshairFrameX(k), kCrosshairFrameY, 1);
    for (int k = 0; k < kZoviFrames; ++k) stampDeer(k, zoviFrameX(k), kZoviFrameY, 1);
}
