#include "deer_figure.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas.h"
#include "pinned_math.h"

namespace {

// The thinnest a part is drawn, as a radius in pixels: a line one pixel wide that stays whole
// on the diagonal.
constexpr float kThinnest = 0.55f;
// Where the hooves of a standing deer rest, below the middle of the body.
constexpr float kGround = 0.86f;

struct Point {
    float x, y;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator*(Point a, float k) { return {a.x * k, a.y * k}; }

// A direction `angle` radians from straight down, positive toward the head.
Point downward(float angle) { return {pinnedSin(angle), pinnedCos(angle)}; }

// The figure's parts in body lengths: ellipses for the trunk, tapered strokes for the rest.
struct Oval {
    Point centre;
    float rx, ry, angle;
};
struct Stroke {
    Point from, to;
    float fromRadius, toRadius;
};

struct Parts {
    std::vector<Oval> ovals;
    std::vector<Stroke> strokes;
    void stroke(Point a, Point b, float ra, float rb) { strokes.push_back({a, b, ra, rb}); }
};

// How a kind of deer differs from the stag it is measured against.
struct Build {
    float neckWidth, legLength, headSize, earSize;
    bool antlers;
};

Build buildOf(DeerKind kind) {
    switch (kind) {
        case DeerKind::kStag: return {1.15f, 1.0f, 1.0f, 1.0f, true};
        case DeerKind::kDoe: return {0.8f, 1.0f, 0.95f, 1.15f, false};
        default: return {0.75f, 1.12f, 1.15f, 1.35f, false};
    }
}

// A leg from its top joint down: three tapered segments ending in a hoof.
void leg(Parts& parts, Point top, const DeerLeg& l, const float lengths[3], const float radii[4]) {
    const Point knee = top + downward(l.upper) * lengths[0];
    const Point fetlock = knee + downward(l.lower) * lengths[1];
    const Point hoof = fetlock + downward(l.pastern) * lengths[2];
    parts.stroke(top, knee, radii[0], radii[1]);
    parts.stroke(knee, fetlock, radii[1], radii[2]);
    parts.stroke(fetlock, hoof, radii[2], radii[3]);
}

// Everything but the legs turns with the body's tilt about its middle.
Point turned(Point p, float tilt) {
    const float c = pinnedCos(tilt), s = pinnedSin(tilt);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Parts layOut(DeerKind kind, const DeerPose& pose) {
    const Build b = buildOf(kind);
    Parts parts;
    auto body = [&](float x, float y) { return turned({x, y}, pose.tilt) + Point{0.0f, -pose.lift}; };

    // Legs first, the far pair a little behind the near pair.
    const float foreLengths[3] = {0.36f * b.legLength, 0.28f * b.legLength, 0.08f};
    const float hindLengths[3] = {0.38f * b.legLength, 0.34f * b.legLength, 0.08f};
    const float foreRadii[4] = {0.075f, 0.042f, 0.032f, 0.038f};
    const float hindRadii[4] = {0.10f, 0.045f, 0.032f, 0.038f};
    leg(parts, body(0.21f, 0.15f), pose.farFore, foreLengths, foreRadii);
    leg(parts, body(-0.35f, 0.09f), pose.farHind, hindLengths, hindRadii);
    leg(parts, body(0.30f, 0.16f), pose.nearFore, foreLengths, foreRadii);
    leg(parts, body(-0.27f, 0.10f), pose.nearHind, hindLengths, hindRadii);

    // Trunk: haunch, barrel and a deep chest.
    parts.ovals.push_back({body(-0.30f, -0.03f), 0.22f, 0.21f, pose.tilt});
    parts.ovals.push_back({body(-0.02f, 0.0f), 0.36f, 0.185f, pose.tilt});
    parts.ovals.push_back({body(0.27f, 0.02f), 0.24f, 0.22f, pose.tilt});

    // Tail: a short tuft, raised as a flag in flight.
    const Point rump = body(-0.50f, -0.12f);
    parts.stroke(rump, pose.tailUp ? body(-0.60f, -0.24f) : body(-0.57f, 0.0f), 0.05f, 0.035f);

    // Neck rising from the shoulders, then the head angled down from the poll.
    const float neckAngle = pose.neck - pose.tilt;
    const Point neckBase = body(0.33f, -0.05f);
    const Point poll = neckBase + Point{pinnedCos(neckAngle), -pinnedSin(neckAngle)} * 0.38f;
    parts.stroke(neckBase, poll, 0.15f * b.neckWidth, 0.075f * b.neckWidth);
    const float headAngle = pose.head + pose.tilt;
    const Point along{pinnedCos(headAngle), pinnedSin(headAngle)};  // poll to muzzle
    const Point up{pinnedSin(headAngle), -pinnedCos(headAngle)};    // the top of the skull
    const float h = b.headSize;
    parts.stroke(poll, poll + along * (0.32f * h), 0.095f * h, 0.045f * h);
    // Ears, laid back and up from the poll.
    auto onHead = [&](float u, float v) { return poll + along * (u * h) + up * (v * h); };
    const float e = b.earSize;
    parts.stroke(onHead(-0.01f, 0.05f), onHead(-0.13f * e, 0.15f * e), 0.035f, 0.015f);
    parts.stroke(onHead(0.02f, 0.06f), onHead(-0.07f * e, 0.18f * e), 0.03f, 0.012f);

    if (b.antlers) {
        // Each antler a beam curving back and up from the skull and forward again at its top,
        // a brow tine low and forward, a second tine higher up and a fork at the crown. The far
        // antler shows a little ahead of the near one and smaller, so the pair spreads.
        for (int far = 1; far >= 0; --far) {
            const float k = far ? 0.88f : 1.0f, ahead = far ? 0.07f : 0.0f;
            auto antler = [&](float u, float v) { return onHead(u * k + ahead, v * k + 0.02f * far); };
            const Point beam[] = {antler(0.02f, 0.06f), antler(-0.12f, 0.22f), antler(-0.18f, 0.40f),
                                  antler(-0.13f, 0.56f), antler(-0.03f, 0.66f)};
            for (int i = 0; i < 4; ++i) parts.stroke(beam[i], beam[i + 1], 0.032f, 0.024f);
            parts.stroke(antler(-0.01f, 0.11f), antler(0.15f, 0.19f), 0.026f, 0.016f);
            parts.stroke(antler(-0.17f, 0.36f), antler(-0.03f, 0.45f), 0.024f, 0.016f);
            parts.stroke(antler(-0.14f, 0.57f), antler(-0.24f, 0.70f), 0.022f, 0.015f);
        }
    }
    return parts;
}

bool insideOval(const Oval& o, float x, float y) {
    const float dx = x - o.centre.x, dy = y - o.centre.y;
    const float c = pinnedCos(o.angle), s = pinnedSin(o.angle);
    const float u = (dx * c + dy * s) / o.rx, v = (-dx * s + dy * c) / o.ry;
    return u * u + v * v <= 1.0f;
}

bool insideStroke(const Stroke& s, float x, float y, float least) {
    const float lx = s.to.x - s.from.x, ly = s.to.y - s.from.y;
    const float length2 = lx * lx + ly * ly;
    float t = length2 > 0.0f ? ((x - s.from.x) * lx + (y - s.from.y) * ly) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = s.from.x + lx * t - x, ey = s.from.y + ly * t - y;
    const float r = std::max(least, s.fromRadius + (s.toRadius - s.fromRadius) * t);
    return ex * ex + ey * ey <= r * r;
}

}  // namespace

DeerPose standingPose() {
    return {{0.06f, 0.0f, 0.3f}, {-0.1f, -0.06f, 0.25f}, {-0.5f, 0.1f, 0.35f},
            {-0.3f, 0.22f, 0.4f}, 1.05f, 0.55f, 0.0f, 0.0f, false};
}

DeerPose walkingPose(int phase) {
    DeerPose p = standingPose();
    const DeerLeg foreLifted{0.55f, -0.75f, -0.5f}, foreReaching{0.32f, 0.22f, 0.45f};
    const DeerLeg foreBack{-0.25f, -0.2f, 0.1f};
    const DeerLeg hindLifted{-0.2f, 0.55f, -0.1f}, hindBack{-0.75f, -0.15f, 0.3f};
    switch (phase & 3) {
        case 0: p.nearFore = foreLifted, p.farFore = foreBack, p.farHind = hindBack; break;
        case 1: p.nearFore = foreReaching, p.farFore = foreBack, p.nearHind = hindLifted; break;
        case 2: p.farFore = foreLifted, p.nearFore = foreBack, p.nearHind = hindBack; break;
        default: p.farFore = foreReaching, p.nearFore = foreBack, p.farHind = hindLifted; break;
    }
    p.neck = 0.85f;
    p.head = 0.75f;
    return p;
}

DeerPose runningPose(int phase) {
    DeerPose p;
    if ((phase & 1) == 0) {
        // Stretched out: forelegs reaching ahead, hind legs thrown back.
        p.nearFore = {1.25f, 1.0f, 1.2f};
        p.farFore = {1.0f, 0.55f, 0.7f};
        p.nearHind = {-1.15f, -1.45f, -1.5f};
        p.farHind = {-0.95f, -1.1f, -1.25f};
        p.tilt = 0.0f;
        p.lift = 0.12f;
    } else {
        // Gathered: forelegs folded under the chest, hind legs swung forward to land.
        p.nearFore = {-0.1f, -1.5f, -1.2f};
        p.farFore = {0.1f, -1.3f, -1.0f};
        p.nearHind = {0.7f, 0.9f, 1.1f};
        p.farHind = {0.45f, 0.6f, 0.8f};
        p.tilt = -0.12f;
        p.lift = 0.08f;
    }
    p.neck = 0.7f;
    p.head = 0.35f;
    p.tailUp = true;
    return p;
}

void markDeerFigure(const DeerFigure& figure, bool* mask) {
    const Parts parts = layOut(figure.kind, figure.pose);
    const float scale = figure.bodyLength;
    const float least = kThinnest / scale;
    const float originY = figure.groundY - kGround * scale;
    const float side = figure.facesRight ? 1.0f : -1.0f;
    // Every part lies within two body lengths of the middle.
    const int x0 = static_cast<int>(figure.x - 2.0f * scale), x1 = static_cast<int>(figure.x + 2.0f * scale);
    const int y0 = static_cast<int>(originY - 2.0f * scale), y1 = static_cast<int>(originY + 2.0f * scale);
    for (int py = std::max(0, y0); py <= std::min(kCanvasHeight - 1, y1); ++py)
        for (int px = std::max(0, x0); px <= std::min(kCanvasWidth - 1, x1); ++px) {
            const float x = (static_cast<float>(px) + 0.5f - figure.x) / scale * side;
            const float y = (static_cast<float>(py) + 0.5f - originY) / scale;
            bool inside = false;
            for (const Oval& o : parts.ovals) inside = inside || insideOval(o, x, y);
            for (const Stroke& s : parts.strokes) inside = inside || insideStroke(s, x, y, least);
            if (inside) mask[py * kCanvasWidth + px] = true;
        }
}

void paintDeerSilhouette(const DeerFigure& figure, uint8_t colour) {
    static bool mask[kCanvasWidth * kCanvasHeight];
    std::fill(mask, mask + kCanvasWidth * kCanvasHeight, false);
    markDeerFigure(figure, mask);
    for (int i = 0; i < kCanvasWidth * kCanvasHeight; ++i)
        if (mask[i]) canvas[i] = colour;
}
