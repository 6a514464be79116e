// A controller stick's speed as a player writes it, on the command line (--stick-speed) or in
// the window's settings file (stick_speed): a multiple of the usual speed.
#pragma once

#include <optional>
#include <string>

constexpr double kStickSpeedLowest = 0.25;
constexpr double kStickSpeedHighest = 4.0;

// "1", "1.5", ".75": a decimal number from kStickSpeedLowest to kStickSpeedHighest, or nothing
// when the text is anything else.
std::optional<double> parseStickSpeed(const std::string& text);

// What a refused value is told: "a number from 0.25 to 4".
constexpr const char* kStickSpeedRange = "a number from 0.25 to 4";
