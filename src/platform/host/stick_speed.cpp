#include "platform/host/stick_speed.h"

#include <cstdlib>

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
