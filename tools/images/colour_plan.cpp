/*
 * Builds the colour table by blending between stops and hands out runs of indices from one cursor,
 * nextOwned. A picture begins with setSharedColours(), which wipes the whole table, and
 * startOwnedColours(), which only rewinds the cursor. Ramps requested after that take successive
 * indices, so the order of the requests decides which index each colour gets.
 */
#include "colour_plan.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "canvas.h"

namespace {

int nextOwned = kOwnedFirst;

void setEntry(int index, Rgb c) {
    colourTable[index * 3] = c.r;
    colourTable[index * 3 + 1] = c.g;
    colourTable[index * 3 + 2] = c.b;
}

// Weighted average of a and b, where adding den / 2 rounds to nearest: mix(14, 120, 400, 1000) is
// 56900 / 1000, giving 56.
uint8_t mix(uint8_t a, uint8_t b, int num, int den) {
    return static_cast<uint8_t>((a * (den - num) + b * num + den / 2) / den);
}

}  // namespace

void blendIntoTable(int first, int count, std::initializer_list<Rgb> stops) {
    std::vector<Rgb> s(stops);
    // A single index takes the first stop, and this early return also keeps count - 1 below from
    // dividing by zero. The list needs at least one stop.
    if (s.size() == 1 || count == 1) {
        for (int i = 0; i < count; ++i) setEntry(first + i, s.front());
        return;
    }
    const int segments = static_cast<int>(s.size()) - 1;
    for (int i = 0; i < count; ++i) {
        // Position along the stops in 1/1000ths, integer so every build agrees.
        const int pos = i * segments * 1000 / (count - 1);
        int seg = pos / 1000;
        // The last entry lands exactly on the final stop, where seg + 1 would run past the list.
        // Staying in the last segment makes frac 1000, which yields that stop unchanged.
        if (seg >= segments) seg = segments - 1;
        const int frac = pos - seg * 1000;
        const Rgb a = s[seg], b = s[seg + 1];
        setEntry(first + i, {mix(a.r, b.r, frac, 1000), mix(a.g, b.g, frac, 1000),
                             mix(a.b, b.b, frac, 1000)});
    }
}

void setSharedColours() {
    // This clears the owned entries too, so it has to run before any ramp is handed out.
    std::memset(colourTable, 0, sizeof colourTable);
    setEntry(kBlack, {0, 0, 0});
    setEntry(kWhite, {255, 255, 255});
    blendIntoTable(kGrey.first, kGrey.count, {{14, 14, 20}, {120, 122, 132}, {236, 236, 240}});
    setEntry(kDeerOutline, {34, 18, 8});
    blendIntoTable(kDeerCoat.first, kDeerCoat.count,
                   {{78, 38, 16}, {138, 78, 34}, {188, 126, 64}, {232, 184, 124}});
    setEntry(kDeerCream, {240, 224, 190});
    setEntry(kDeerWhite, {252, 252, 248});
    setEntry(kAntlerLight, {226, 210, 172});
    setEntry(kAntlerShade, {146, 122, 88});
    setEntry(kDeerEye, {14, 10, 8});
    setEntry(kBloodDark, {112, 10, 8});
    setEntry(kBlood, {204, 28, 20});
    setEntry(kSignalRed, {255, 48, 36});
    setEntry(kSignalOrange, {255, 150, 32});
    setEntry(kSignalYellow, {255, 236, 64});
    setEntry(kSignalGreen, {72, 248, 96});
    setEntry(kSignalCyan, {72, 220, 255});
    setEntry(kSignalDarkRed, {120, 16, 16});
    setEntry(kSignalDarkGreen, {20, 96, 36});
    setEntry(kSignalNavy, {12, 16, 44});
    blendIntoTable(kCardBlue.first, kCardBlue.count,
                   {{4, 6, 24}, {16, 30, 86}, {40, 78, 160}, {110, 160, 230}});
    blendIntoTable(kGold.first, kGold.count,
                   {{56, 28, 6}, {140, 86, 20}, {222, 170, 52}, {255, 244, 176}});
}

void startOwnedColours() { nextOwned = kOwnedFirst; }

Ramp ownedRamp(int count, std::initializer_list<Rgb> stops) {
    // Tests the last index needed: from 250, five colours end at 254 and fit, while six would
    // overwrite the shared white at 255.
    if (nextOwned + count - 1 > kOwnedLast) {
        std::fprintf(stderr, "colour plan: owned range exhausted\n");
        std::exit(2);
    }
    Ramp ramp{static_cast<uint8_t>(nextOwned), static_cast<uint8_t>(count)};
    blendIntoTable(nextOwned, count, stops);
    nextOwned += count;
    return ramp;
}

// Each call uses up one index, even for a colour already handed out.
uint8_t ownedColour(Rgb colour) { return ownedRamp(1, {colour}).first; }
