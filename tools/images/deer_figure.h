// A deer of any size drawn from its skeleton, for the figures on the slides and the screens at
// the end of a game, where a sprite frame enlarged or shrunk would not read as a deer. The
// figure is laid out in body lengths (rump to chest is 1), x toward the head, y down, and drawn
// at the size asked for with no part thinner than a pixel.
#pragma once

#include <cstdint>

enum class DeerKind { kStag, kDoe, kFawn };

// One leg: the angle of each of its three segments from straight down, in radians; positive
// swings toward the head. Upper is the forearm or the gaskin, lower the cannon bone.
struct DeerLeg {
    float upper, lower, pastern;
};

struct DeerPose {
    DeerLeg nearFore, farFore, nearHind, farHind;
    float neck;    // the neck's angle above the horizontal
    float head;    // the head's angle below the horizontal
    float tilt;    // the whole body turned nose down (negative: nose up)
    float lift;    // how far the body rides above its standing height, in body lengths
    bool tailUp;   // the white flag of a deer in flight
};

DeerPose standingPose();
// A walking step; `phase` 0 ... 3 picks which leg is lifted.
DeerPose walkingPose(int phase);
// A bound in full flight: 0 stretched out, 1 gathered under.
DeerPose runningPose(int phase);

struct DeerFigure {
    DeerKind kind;
    DeerPose pose;
    float x;           // canvas column of the middle of the body
    float groundY;     // canvas row the hooves of a standing deer rest on
    float bodyLength;  // rump to chest, in pixels
    bool facesRight;
};

// Marks the figure's pixels in `mask` (320 x 200, row after row); other pixels are left alone.
void markDeerFigure(const DeerFigure& figure, bool* mask);
// The figure as one flat colour on the canvas.
void paintDeerSilhouette(const DeerFigure& figure, uint8_t colour);
