/*
 * Turns stick deflection into speed and a held direction into counted steps, with the caller
 * supplying the time.
 */
#include "platform/controller/stick_motion.h"

#include <algorithm>
#include <cmath>

StickDeflection stickVelocity(StickDeflection deflection, double pixelsPerSecond) {
    double length = std::hypot(deflection.x, deflection.y);
    if (length <= kStickDeadZone) return {};
    // Rescaled so speed starts from 0 at the dead zone's edge: 0.59 gives 0.5, squared a quarter
    // of full speed.
    double past = (std::min(length, 1.0) - kStickDeadZone) / (1.0 - kStickDeadZone);
    double speed = pixelsPerSecond * std::pow(past, kStickCurve);
    return {deflection.x / length * speed, deflection.y / length * speed};
}

int repeatSteps(KeyRepeat& repeat, bool held, uint64_t now) {
    if (!held) {
        repeat.held = false;
        return 0;
    }
    if (!repeat.held) {
        repeat.held = true;
        repeat.nextNanos = now + kRepeatDelayNanos;
        return 1;
    }
    int steps = 0;
    while (now >= repeat.nextNanos) {
        ++steps;
        // Advances from the due time, not from now, so late calls catch up.
        repeat.nextNanos += kRepeatPeriodNanos;
    }
    return steps;
}

uint64_t repeatDueNanos(const KeyRepeat& repeat) { return repeat.held ? repeat.nextNanos : UINT64_MAX; }

