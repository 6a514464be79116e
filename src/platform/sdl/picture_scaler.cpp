/*
 * Scales a picture of colour indices into 32-bit pixels by way of tables worked out beforehand.
 * Preparing gives each output column and row a first source pixel and the weight of the next one,
 * then inverts those tables so that a changed source area can be turned into the output area it
 * affects. Drawing blends a source row across into one of two line buffers held in the scaler,
 * then blends two such lines downwards. Preparation must come first, and again when the sizes,
 * target or smoothing change.
 */
#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace {

// Nearest pixel: the source pixel under each output pixel's centre.
void nearestTaps(std::vector<ScalerTap>& taps, int source, int output) {
    taps.resize(static_cast<size_t>(output));
    for (int o = 0; o < output; ++o) {
        // Centres are counted in half pixels to stay in whole numbers: from 3 source pixels to 6,
        // outputs 0 and 1 give 3/12 and 9/12, so pixel 0, and output 2 gives 15/12, so pixel 1.
        long first = (2L * o + 1) * source / (2L * output);
        taps[static_cast<size_t>(o)] = {static_cast<int16_t>(std::min<long>(first, source - 1)), 0};
    }
}

// Sharp bilinear along one axis: the source blown up k times (k the largest whole multiple
// that fits, at least 1), then sampled linearly at each output pixel's centre. Worked in whole
// numbers: an output centre lies at N / D prescaled pixels past the first pixel's centre.
void sharpTaps(std::vector<ScalerTap>& taps, int source, int output) {
    taps.resize(static_cast<size_t>(output));
    long k = std::max(1, output / source);
    long d = 2L * output;
    for (int o = 0; o < output; ++o) {
        // From 2 pixels to 3, k is 1 and d is 6: the outputs get n = 0, 3 and 7, so pixel 0, an
        // even blend (weight 128) and pixel 1. The clamp holds centres that lie before the first
        // pixel's centre on pixel 0.
        long n = std::max(0L, (2L * o + 1) * source * k - output);
        long texel = n / d;
        long rest = n % d;
        long a = std::min<long>(texel / k, source - 1);
        long b = std::min<long>((texel + 1) / k, source - 1);
        // Two neighbours inside the same blown-up source pixel need no blend, which keeps its
        // inside sharp. Otherwise `b` is `a` + 1 and within the source, so a tap with a weight can
        // be read at `first` + 1 without a further check.
        long weight = a == b ? 0 : (rest * 256 + d / 2) / d;
        // Rounding can reach a full 256; that is stored as the next pixel with no blend, so
        // weights stay below 256.
        if (weight == 256) {
            a = b;
            weight = 0;
        }
        taps[static_cast<size_t>(o)] = {static_cast<int16_t>(a), static_cast<uint16_t>(weight)};
    }
}

// Inverts the taps: for each source position, the half-open range of outputs that read it. Equal
// ends mean that none does, as happens to skipped pixels when shrinking. Outputs are visited in
// rising order, so the last visit sets the end.
void reach(const std::vector<ScalerTap>& taps, int source, std::vector<int>& begin,
           std::vector<int>& end) {
    begin.assign(static_cast<size_t>(source), 0);
    end.assign(static_cast<size_t>(source), 0);
    auto reads = [&](int s, int o) {
        auto i = static_cast<size_t>(s);
        if (begin[i] == end[i]) begin[i] = o;
        end[i] = o + 1;
    };
    for (int o = 0; o < static_cast<int>(taps.size()); ++o) {
        const ScalerTap& tap = taps[static_cast<size_t>(o)];
        reads(tap.first, o);
        if (tap.weight != 0) reads(tap.first + 1, o);
    }
}

// The target positions [*from, *to) that read any of the sources [first, last).
void reachOf(const std::vector<int>& begin, const std::vector<int>& end, int first, int last,
             int* from, int* to) {
    *from = *to = 0;
    bool any = false;
    for (int s = std::max(first, 0); s < std::min<int>(last, static_cast<int>(begin.size())); ++s) {
        auto i = static_cast<size_t>(s);
        if (begin[i] == end[i]) continue;
        // Taps never step backwards, so the first source that is read has the lowest output
        // position.
        if (!any) *from = begin[i];
        *to = std::max(*to, end[i]);
        any = true;
    }
}

}  // namespace

// Returns true when the tables were rebuilt, false when the existing ones already fit.
bool prepareScaler(PictureScaler& scaler, int sourceWidth, int sourceHeight, PixelRect target,
                   bool smooth) {
    if (scaler.sourceWidth == sourceWidth && scaler.sourceHeight == sourceHeight &&
        scaler.target == target && scaler.smooth == smooth && !scaler.columns.empty())
        return false;
    scaler.sourceWidth = sourceWidth;
    scaler.sourceHeight = sourceHeight;
    scaler.target = target;
    scaler.smooth = smooth;
    if (smooth) {
        sharpTaps(scaler.columns, sourceWidth, target.w);
        sharpTaps(scaler.rows, sourceHeight, target.h);
    } else {
        nearestTaps(scaler.columns, sourceWidth, target.w);
        nearestTaps(scaler.rows, sourceHeight, target.h);
    }
    reach(scaler.columns, sourceWidth, scaler.columnReachBegin, scaler.columnReachEnd);
    reach(scaler.rows, sourceHeight, scaler.rowReachBegin, scaler.rowReachEnd);
    for (std::vector<uint32_t>& line : scaler.lines) line.resize(static_cast<size_t>(target.w));
    return true;
}

PixelRect destinationAreaOf(const PictureScaler& scaler, PixelRect sourceArea) {
    int x0, x1, y0, y1;
    reachOf(scaler.columnReachBegin, scaler.columnReachEnd, sourceArea.x,
            sourceArea.x + sourceArea.w, &x0, &x1);
    reachOf(scaler.rowReachBegin, scaler.rowReachEnd, sourceArea.y, sourceArea.y + sourceArea.h,
            &y0, &y1);
    // No output pixel reads the area, so the result is an empty rectangle.
    if (x1 <= x0 || y1 <= y0) return PixelRect{};
    return PixelRect{scaler.target.x + x0, scaler.target.y + y0, x1 - x0, y1 - y0};
}

void scaleInto(PictureScaler& scaler, const uint8_t* indices, const uint32_t* colours,
               uint32_t* destination, int pitch, PixelRect area) {
    // Clip to the target, then work in target coordinates.
    int x0 = std::max(area.x, scaler.target.x) - scaler.target.x;
    int y0 = std::max(area.y, scaler.target.y) - scaler.target.y;
    int x1 = std::min(area.x + area.w, scaler.target.x + scaler.target.w) - scaler.target.x;
    int y1 = std::min(area.y + area.h, scaler.target.y + scaler.target.h) - scaler.target.y;
    if (x1 <= x0 || y1 <= y0) return;
    // Forgotten between calls, since the indices, colours and column range can differ; a line is
    // filled only from x0 to x1.
    int lineSource[2] = {-1, -1};
    // The source row scaled across the columns being drawn, from the two kept at hand; the
    // row `keep` stays at hand.
    auto line = [&](int sourceRow, int keep) -> const uint32_t* {
        for (int i = 0; i < 2; ++i)
            if (lineSource[i] == sourceRow) return scaler.lines[i].data();
        // Without `keep`, fetching the second row could overwrite the buffer that `first` still
        // points into.
        int i = lineSource[0] == keep ? 1 : 0;
        lineSource[i] = sourceRow;
        uint32_t* out = scaler.lines[i].data();
        const uint8_t* in = indices + static_cast<size_t>(sourceRow) * scaler.sourceWidth;
        for (int x = x0; x < x1; ++x) {
            const ScalerTap& tap = scaler.columns[static_cast<size_t>(x)];
            uint32_t pixel = colours[in[tap.first]];
            if (tap.weight != 0) pixel = blendPixels(pixel, colours[in[tap.first + 1]], tap.weight);
            out[x] = pixel;
        }
        return out;
    };
    for (int y = y0; y < y1; ++y) {
        const ScalerTap& tap = scaler.rows[static_cast<size_t>(y)];
        // `pitch` counts pixels, not bytes, as it is added to a pointer to 32-bit values.
        uint32_t* out = destination + static_cast<size_t>(scaler.target.y + y) * pitch +
                        scaler.target.x;
        const uint32_t* first = line(tap.first, -1);
        if (tap.weight == 0) {
            std::memcpy(out + x0, first + x0, static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
            continue;
        }
        // The next output row often needs the same source rows, and then finds them in the buffers
        // instead of scaling them again.
        const uint32_t* second = line(tap.first + 1, tap.first);
        for (int x = x0; x < x1; ++x) out[x] = blendPixels(first[x], second[x], tap.weight);
    }
}
