// The intro (pictures 0 and 1, in picture 0's colours) and the ending (8 and 9, shown through
// the menu's colours).
#include <algorithm>

#include "canvas.h"
#include "colour_plan.h"
#include "deer_figure.h"
#include "dither.h"
#include "lettering.h"
#include "menu_look.h"
#include "pictures.h"
#include "scenery.h"
#include "shapes.h"
#include "sprite_art.h"
#include "text_margins.h"

namespace {

struct IntroColours {
    Ramp sky, sun, cloud, far, near, ground, leaves, bark, paper;
};
IntroColours intro;

// A stag black against the sky, with rim light on the edges that face the sun, on the body,
// neck and head only: legs and antlers stay whole and dark.
void paintRimLitStag(const DeerFigure& figure) {
    const uint8_t black = intro.near.at(0);
    static bool stag[kCanvasWidth * kCanvasHeight];
    std::fill(stag, stag + kCanvasWidth * kCanvasHeight, false);
    markDeerFigure(figure, stag);
    const int bellyY = static_cast<int>(figure.groundY - figure.bodyLength * 0.62f);
    const uint8_t rim = intro.cloud.at(intro.cloud.count - 2);
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 1; x < kCanvasWidth - 1; ++x) {
            const int i = y * kCanvasWidth + x;
            if (!stag[i]) continue;
            const bool facesSun = !stag[i - 1] && stag[i + 1] && pixelAt(x - 1, y) != black;
            plot(x, y, facesSun && y < bellyY ? rim : black);
        }
}

// A sunset over the northern valley, a stag on the rock against the sun.
void paintSunsetValley(bool forStory) {
    const IntroColours& c = intro;
    paintSky(c.sky, 0, 150, 0.0f, 1.0f, 160, 120, 170, 0.35f);
    paintClouds(c.cloud, 10, 80, 4242, 0.32f, 3.2f);
    paintDisc(160, 118, 26, c.sun, 1.0f, 0.35f);
    int far[320];
    ridgeLine(far, 140, 46, 0.011f, 4243, 5);
    paintRidge(far, c.far, 200, 0.9f, 0.25f, 4244);
    int near[320];
    ridgeLine(near, 168, 20, 0.02f, 4245, 3);
    treeLine(near, 22, c.near, 4246, 6);
    paintRidge(near, c.near, 200, 0.5f, 0.1f, 4247);
    if (forStory) return;
    // A crag at the right with the stag on top, looking out over the valley toward the sun.
    const int xs[] = {196, 216, 234, 254, 292, 308, 320, 320, 180};
    const int ys[] = {200, 152, 142, 137, 136, 143, 148, 200, 200};
    fillPolygon(xs, ys, 9, c.near.at(0));
    paintRimLitStag({DeerKind::kStag, standingPose(), 276.0f, 137.0f, 34.0f, false});
}

}  // namespace

void setIntroColours() {
    setSharedColours();
    startOwnedColours();
    intro.sky = ownedRamp(32, {{24, 14, 60}, {110, 40, 100}, {220, 90, 70}, {255, 190, 90}, {255, 236, 170}});
    intro.sun = ownedRamp(8, {{255, 180, 70}, {255, 250, 220}});
    intro.cloud = ownedRamp(12, {{90, 30, 70}, {220, 100, 90}, {255, 200, 150}});
    intro.far = ownedRamp(16, {{40, 20, 56}, {110, 60, 100}, {170, 100, 120}});
    intro.near = ownedRamp(12, {{8, 4, 14}, {40, 24, 44}});
    intro.ground = ownedRamp(16, {{20, 30, 20}, {90, 110, 60}});
    intro.leaves = ownedRamp(12, {{16, 30, 16}, {80, 120, 50}});
    intro.bark = ownedRamp(6, {{30, 20, 14}, {100, 70, 50}});
    intro.paper = ownedRamp(20, {{10, 8, 24}, {40, 30, 70}, {90, 70, 120}});
}

void paintIntroTitle() {
    setIntroColours();
    clearCanvas(kBlack);
    paintSunsetValley(false);
    TextStyle title = goldTitle(4, 4);
    title.shadow = 3;
    drawLetteringCentred(160, 20, "HOOFSTORM", title);
    TextStyle sub = plainText(kWhite, 2);
    sub.outline = kGrey.first;
    drawLetteringCentred(160, 58, "The Hunt for the Zovi", sub);
    TextStyle hint = plainText(kGold.at(10), 1);
    hint.outline = kGrey.first;
    drawLetteringCentred(160, 185, "Click to go on", hint);
}

void paintInstallerPicture() {
    setIntroColours();
    clearCanvas(kBlack);
    const IntroColours& c = intro;
    const int w = kInstallerPictureWidth, h = kInstallerPictureHeight;
    // The same evening as the title, stood on end: the sun low over the valley, the stag on a
    // crag in front, the name above.
    paintSky(c.sky, 0, h - 40, 0.0f, 1.0f, w / 2, h - 62, 95, 0.35f);
    paintDisc(w / 2, h - 60, 15, c.sun, 1.0f, 0.35f);
    int far[320];
    ridgeLine(far, h - 46, 16, 0.05f, 5152, 4);
    paintRidge(far, c.far, h, 0.9f, 0.25f, 5153);
    int near[320];
    ridgeLine(near, h - 26, 6, 0.08f, 5154, 3);
    treeLine(near, 12, c.near, 5155, 5);
    paintRidge(near, c.near, h, 0.5f, 0.1f, 5156);
    const int xs[] = {w - 66, w - 50, w - 38, w - 20, w - 6, w, w, w - 74};
    const int ys[] = {h, h - 26, h - 33, h - 34, h - 30, h - 27, h, h};
    fillPolygon(xs, ys, 8, c.near.at(0));
    paintRimLitStag({DeerKind::kStag, standingPose(), w - 30.0f, h - 33.0f, 22.0f, false});
    TextStyle title = goldTitle(2, 2);
    title.shadow = 1;
    title.advance = 7;  // the font's own spacing would not fit STORM across
    drawLetteringCentred(w / 2, 8, "HOOF", title);
    drawLetteringCentred(w / 2, 28, "STORM", title);
}

void paintIntroStory() {
    setIntroColours();
    clearCanvas(kBlack);
    paintSunsetValley(true);
    // A dark scroll over the valley for the story.
    const int px = 20, py = 14, pw = 280, ph = 160;
    notePanel(px, py, pw, ph);
    gradientRect(px, py, pw, ph, intro.paper, 0.25f, 0.05f);
    for (int d = 1; d <= 3; ++d) frameRect(px - d, py - d, pw + 2 * d, ph + 2 * d, kGold.at(d == 2 ? 9 : 3));
    frameRect(px - 4, py - 4, pw + 8, ph + 8, kGrey.first);
    drawLetteringCentred(160, py + 7, "The Zovi", goldTitle(2, 2));
    const char* lines[] = {
        "Far in the north, where the",
        "meadows meet the pines, live",
        "the Zovi: deer as quick as the",
        "wind and twice as bold.",
        "",
        "This spring they came down in",
        "herds and ate the valley bare.",
        "The elders have called for the",
        "best shot in the land.",
        "",
        "That is you. Mind the quota.",
    };
    TextStyle body = plainText(kGrey.at(15));
    body.shadow = 1;
    body.shadowColour = kGrey.first;
    drawParagraph(px + 20, py + 35, lines, 11, 11, body);
    stampDeer(1, px + pw - 48, py + 2, 1);
    stampDeer(0, px + 10, py + 2, 1);
    TextStyle hint = plainText(kGold.at(10), 1);
    hint.outline = kGrey.first;
    drawLetteringCentred(160, 185, "Click to go on", hint);
}

// The last evening: the herd walks off into the sunset.
void paintEnding1() {
    const MenuColours& c = setMenuColoursTable();
    clearCanvas(kBlack);
    paintSky(c.ember, 0, 150, 0.0f, 0.95f, 160, 140, 160, 0.3f);
    paintClouds(c.violet, 14, 70, 808, 0.3f, 3.5f);
    paintDisc(160, 138, 24, c.ember, 1.0f, 0.7f);
    int ridge[320];
    ridgeLine(ridge, 156, 22, 0.012f, 809, 4);
    paintRidge(ridge, c.violet, 200, 0.6f, 0.1f, 810);
    int meadow[320];
    ridgeLine(meadow, 168, 8, 0.02f, 811, 3);
    paintRidge(meadow, c.pine, 200, 0.4f, 0.05f, 812);
    // A stag, a doe and her fawn on the skyline, walking off into the evening.
    const struct {
        DeerKind kind;
        int x, phase;
        float size;
    } herd[] = {{DeerKind::kStag, 178, 0, 22.0f}, {DeerKind::kDoe, 220, 2, 19.0f},
                {DeerKind::kFawn, 250, 1, 13.0f}};
    for (const auto& d : herd)
        paintDeerSilhouette({d.kind, walkingPose(d.phase), static_cast<float>(d.x),
                             static_cast<float>(meadow[d.x] + 1), d.size, true},
                            c.pine.at(0));
    TextStyle title = goldTitle(3, 3);
    drawLetteringCentred(160, 22, "Thank You", title);
    drawLetteringCentred(160, 50, "for playing", title);
    TextStyle sub = plainText(kWhite, 2);
    sub.outline = kGrey.first;
    drawLetteringCentred(160, 84, "The Zovi rest... for now.", sub);
}

// The closing credits on the night sky.
void paintEnding2() {
    const MenuColours& c = setMenuColoursTable();
    clearCanvas(kBlack);
    paintNightBackdrop(false);
    darkPanel(24, 66, 272, 92);
    drawLetteringCentred(160, 14, "HOOFSTORM", goldTitle(3, 3));
    TextStyle gold = goldText(1);
    TextStyle body = creamText(1);
    const char* lines[][2] = {
        {"Pictures", "drawn by our own code"},
        {"Deer", "pixel by pixel"},
        {"Made by", "the Hoofstorm crew"},
        {"Thanks to", "every Zovi that ran"},
    };
    for (int i = 0; i < 4; ++i) {
        drawLetteringRight(114, 74 + i * 20, lines[i][0], gold);
        drawLettering(122, 74 + i * 20, lines[i][1], body);
    }
    (void)c;
    TextStyle hint = plainText(kGold.at(10), 1);
    hint.outline = kGrey.first;
    drawLetteringCentred(160, 44, "They will be back.", hint);
    drawLetteringCentred(160, 172, "The End", goldTitle(2, 2));
}
