#include "platform/controller/stick_motion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

StickDeflection stickVelocity(StickDeflection deflection, double pixelsPerSecond) {
    double length = std::hypot(deflection.x, deflection.y);
    if (length <= kStickDeadZone) return {};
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
        repeat.nextNanos += kRepeatPeriodNanos;
    }
    return steps;
}

uint64_t repeatDueNanos(const KeyRepeat& repeat) { return repeat.held ? repeat.nextNanos : UINT64_MAX; }

std::optional<double> parseStickSpeed(const std::string& text) {
    // digits with at most one point, nothing else: no signs, exponents, "inf" or "nan"
    int points = 0, digits = 0;
    for (char c : text) {
        if (c == '.') ++points;
        else if (c >= '0' && c <= '9') ++digits;
        else return std::nullopt;
    }
    if (digits == 0 || points > 1) return std::nullopt;
    double value = std::strtod(text.c_str(), nullptr);
    if (value < kStickSpeedLowest || value > kStickSpeedHighest) return std::nullopt;
    return value;
}
