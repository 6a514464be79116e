// How a controller's sticks and d-pad move the crosshair, as plain arithmetic shared by the
// window and the page: a dead zone round the centre, then a curve, so that a small deflection
// aims finely and a full one sweeps; and the d-pad's step a press, repeating while held.
#pragma once

#include <cstdint>

// A stick's deflection, each axis -1 (left, up) ... 1 (right, down).
struct StickDeflection {
    double x = 0;
    double y = 0;
};

// Inside this part of the travel a stick counts as centred (worn sticks rest off centre).
constexpr double kStickDeadZone = 0.18;
// Speed grows with the deflection past the dead zone to this power.
constexpr double kStickCurve = 2.0;
// Full deflection of the left stick crosses the 320-pixel picture in half a second at stick
// speed 1, whatever speed the game runs at (the motion follows the host's clock).
constexpr double kLeftStickPixelsPerSecond = 320.0 / 0.5;
// The right stick aims at a third of the speed.
constexpr double kRightStickShare = 1.0 / 3.0;

// The crosshair's speed in picture pixels a second for a stick at `deflection`, at
// `pixelsPerSecond` for full deflection. The dead zone is round, so a diagonal is as fast as a
// straight push; a reading past the rim counts as at the rim.
StickDeflection stickVelocity(StickDeflection deflection, double pixelsPerSecond);

// A held direction that acts once at the press, then after a pause again and again (the d-pad,
// and the on-screen keyboard's highlight).
struct KeyRepeat {
    bool held = false;
    uint64_t nextNanos = 0;
};
constexpr uint64_t kRepeatDelayNanos = 400000000;   // from the press to the first repeat
constexpr uint64_t kRepeatPeriodNanos = 60000000;   // between repeats

// How many steps are due at `now` for a direction held (or not) now; `repeat` remembers the
// press. A release ends the repeat.
int repeatSteps(KeyRepeat& repeat, bool held, uint64_t now);
// When the next repeat is due; UINT64_MAX while the direction is not held.
uint64_t repeatDueNanos(const KeyRepeat& repeat);
