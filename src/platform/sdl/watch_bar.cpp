/*
 * Lays out and paints a timeline strip along the picture's bottom edge, and turns a point on it
 * back into a fraction of the run. Drawing and hit testing derive the same box and track from the
 * picture alone, so they agree without stored state.
 */
#include "platform/sdl/watch_bar.h"

#include <algorithm>
#include <cstdio>

namespace {

// 8 x 8 letters blown up as the notices are: 2 times on a 480-row picture, 3 on 960.
int scaleOf(const PixelRect& picture) { return std::max(1, (picture.h + 150) / 300); }

int trackX(const PixelRect& track, uint32_t tick, uint32_t lastTick) {
    if (lastTick == 0) return track.x;
    // 64 bits keep the product from overflowing. The last tick lands on the track's last pixel;
    // tick 50 of 100 on 616 pixels gives offset 307.
    uint64_t along = static_cast<uint64_t>(std::min(tick, lastTick)) * (track.w - 1) / lastTick;
    return track.x + static_cast<int>(along);
}

}  // namespace

PixelRect watchBarBox(const PixelRect& picture) {
    int s = scaleOf(picture);
    int height = 22 * s;
    return {picture.x, picture.y + picture.h - height, picture.w, height};
}

PixelRect watchBarTrack(const PixelRect& picture) {
    int s = scaleOf(picture);
    PixelRect box = watchBarBox(picture);
    return {box.x + 6 * s, box.y + 14 * s, std::max(1, box.w - 12 * s), 4 * s};
}

double watchBarFractionAt(const PixelRect& picture, int x, int y) {
    PixelRect box = watchBarBox(picture);
    if (!box.contains(x, y)) return -1;
    PixelRect track = watchBarTrack(picture);
    if (track.w <= 1) return 0;
    // Points in the strip's side margins clamp to the run's start or end.
    return std::clamp(static_cast<double>(x - track.x) / (track.w - 1), 0.0, 1.0);
}

void drawWatchBar(const OverlayTarget& target, const PixelRect& picture, const WatchView& view,
                  const uint8_t* font, const WatchBarColours& colours) {
    int s = scaleOf(picture);
    PixelRect box = watchBarBox(picture);
    fillOverlay(target, box, colours.strip);
    std::string text = watchViewText(view);
    // Smaller letters where the line would not fit across the picture.
    int letters = std::max(1, static_cast<int>(text.size()));
    // A 640-pixel picture at scale 2 leaves 616 pixels: 38 letters keep scale 2, 39 drop to 1.
    int textScale = std::max(1, std::min(s, (box.w - 12 * s) / (letters * 8)));
    drawOverlayText(target, box.x + 6 * s, box.y + 3 * s, textScale, text.c_str(), font,
                    colours.ink);
    PixelRect track = watchBarTrack(picture);
    fillOverlay(target, track, colours.track);
    int at = trackX(track, view.tick, view.lastTick);
    // The extra pixel covers `at` itself, so tick 0 still shows one.
    fillOverlay(target, {track.x, track.y, at - track.x + 1, track.h}, colours.played);
    if (view.marks != nullptr)
        for (const WatchMark& mark : *view.marks) {
            int x = trackX(track, mark.tick, view.lastTick);
            fillOverlay(target, {x, track.y - 2 * s, std::max(1, s), track.h + 4 * s}, colours.mark);
        }
    // Drawn last, so the point shown lies over any level mark.
    fillOverlay(target, {at - s, track.y - s, 3 * s, track.h + 2 * s}, colours.ink);
}
