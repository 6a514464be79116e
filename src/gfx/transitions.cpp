// The geometric transitions: wipes, rolls, slides and openings from one full-screen picture to
// the next. Each step copies a few rows or columns from the source and then waits, and the
// platform shows the frame while we wait. The window presents at most once a display refresh,
// so steps shorter than a refresh are not all seen on their own: the player sees the picture
// change at the display's pace.
//
// A step, band or slat a transition cannot take (zero, negative, or a band as tall as the
// rectangle) would divide by zero or copy from outside it; the rectangle is then copied at once.
//
// On the VGA card the transitions without a wait of their own were slowed by writing to video
// memory; our copies take microseconds, so those get a short pace of their own below. The
// figures are for the whole screen, the only rectangle the game passes.
#include "gfx/transitions.h"

#include <cstring>

#include "platform/machine/platform.h"

namespace {

constexpr int kRow = kScreenWidth;

constexpr uint32_t kRollWipeStepMs = 5;
constexpr uint32_t kCornerWipeStepMs = 10;
constexpr uint32_t kSplitOpenRowStepMs = 4;
constexpr uint32_t kSplitOpenColumnStepMs = 1;
constexpr uint32_t kCloseInRowStepMs = 5;
constexpr uint32_t kBlindsStepMs = 10;
constexpr uint32_t kCentreUnfoldPushStepMs = 10;

// Our own paces. crossOpen: 99 growing steps x 5 ms = 495 ms.
constexpr uint32_t kCrossOpenStepMs = 5;
// slideIn step 1: from the top or bottom 200 steps x 2 ms = 400 ms; from the right or left
// 320 steps x 2 ms = 640 ms.
constexpr uint32_t kSlideInStepMs = 2;
// closeIn by columns: 161 steps x 3 ms = 483 ms.
constexpr uint32_t kCloseInColumnStepMs = 3;
// centreUnfold of one picture, step 2: 51 steps x 10 ms = 510 ms, the pace of the two-picture
// form.
constexpr uint32_t kCentreUnfoldStepMs = 10;

int widthOf(int16_t x1, int16_t x2) { return x2 - x1 + 1; }

// Columns a ... b of row `sourceRow` of the source into row `destinationRow`.
void copyColumns(const uint8_t* source, int sourceRow, uint8_t* destination, int destinationRow,
                 int a, int b) {
    if (b < a) return;
    std::memcpy(destination + destinationRow * kRow + a, source + sourceRow * kRow + a,
                static_cast<size_t>(b - a + 1));
}

// The rectangle's columns of one row, possibly moved to another row.
void copyRowTo(const uint8_t* source, int sourceRow, uint8_t* destination, int destinationRow,
               int16_t x1, int16_t x2) {
    copyColumns(source, sourceRow, destination, destinationRow, x1, x2);
}

void copyRow(const uint8_t* source, uint8_t* destination, int r, int16_t x1, int16_t x2) {
    copyColumns(source, r, destination, r, x1, x2);
}

// One row of the destination onto another of its rows; a row onto itself stays as it is.
void repeatRow(uint8_t* destination, int fromRow, int toRow, int16_t x1, int16_t x2) {
    if (fromRow != toRow) copyColumns(destination, fromRow, destination, toRow, x1, x2);
}

// Columns a ... b of every row of the rectangle, from source bytes that may sit elsewhere in
// the row (the slides shift a picture sideways).
void copyBlockShifted(const uint8_t* source, int sourceColumn, uint8_t* destination,
                      int destinationColumn, int count, int16_t y1, int16_t y2) {
    if (count <= 0) return;
    for (int r = y1; r <= y2; ++r)
        std::memcpy(destination + r * kRow + destinationColumn, source + r * kRow + sourceColumn,
                    static_cast<size_t>(count));
}

void copyBlock(const uint8_t* source, uint8_t* destination, int a, int b, int top, int bottom) {
    for (int r = top; r <= bottom; ++r) copyColumns(source, r, destination, r, a, b);
}

}  // namespace

void copyRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* source,
              uint8_t* destination) {
    for (int r = y1; r <= y2; ++r) copyRow(source, destination, r, x1, x2);
}

// Ahead of the uncovered rows runs a band of band + 1 rows that all repeat the newest source
// row, so the picture seems to roll out of the band.
void rollWipe(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t band, int16_t direction,
              const uint8_t* source, uint8_t* destination) {
    const int n = band;
    if (n < 0 || n > y2 - y1) {  // a band as tall as the rectangle has nothing to roll
        copyRect(x1, y1, x2, y2, source, destination);
        return;
    }
    if (direction != 1) {
        for (int s = y1; s <= y2 - n; ++s) {
            copyRowTo(source, s, destination, s + n, x1, x2);
            for (int d = s + n; d >= s + 1; --d) repeatRow(destination, d, d - 1, x1, x2);
            platformDelay(kRollWipeStepMs);
        }
        for (int s = y2 - n + 1; s <= y2; ++s) {
            const int m = y2 - s;
            copyRowTo(source, s, destination, y2, x1, x2);
            for (int d = y2; d >= y2 - m; --d) repeatRow(destination, y2, d, x1, x2);
            platformDelay(kRollWipeStepMs);
        }
    } else {
        for (int s = y2; s >= y1 + n; --s) {
            copyRowTo(source, s, destination, s - n, x1, x2);
            for (int d = s - n; d <= s - 1; ++d) repeatRow(destination, d, d + 1, x1, x2);
            platformDelay(kRollWipeStepMs);
        }
        for (int s = y1 + n - 1; s >= y1; --s) {
            const int m = s - y1;
            copyRowTo(source, s, destination, y1, x1, x2);
            for (int d = y1; d <= y1 + m; ++d) repeatRow(destination, y1, d, x1, x2);
            platformDelay(kRollWipeStepMs);
        }
    }
}

// A block grows out of one corner; its height runs one step ahead of its width, so the last
// steps already span the full height.
void cornerWipe(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t steps, int16_t corner,
                const uint8_t* source, uint8_t* destination) {
    if (corner >= 0 && corner <= 3 && steps >= 1) {
        const int w = widthOf(x1, x2);
        const int h = widthOf(y1, y2);
        const int gw = w / steps;
        const int gh = h / steps;
        const bool right = corner == 1 || corner == 2;
        const bool bottom = corner == 2 || corner == 3;
        for (int i = 1; i <= steps; ++i) {
            int blockWidth = i * gw;
            int blockHeight = (i + 1) * gh + 1;
            if (blockWidth > w) blockWidth = w;
            if (blockHeight > h) blockHeight = h;
            const int a = right ? x2 - blockWidth + 1 : x1;
            const int top = bottom ? y2 - blockHeight + 1 : y1;
            copyBlock(source, destination, a, a + blockWidth - 1, top, top + blockHeight - 1);
            platformDelay(kCornerWipeStepMs);
        }
    }
    copyRect(x1, y1, x2, y2, source, destination);
}

// A vertical and a horizontal band widen from the centre; when either would reach its full size
// the whole rectangle is copied. The loop runs while a band is short of its size (which for any
// rectangle of 4 x 4 or more is the same as until both are), and a rectangle too thin for the
// bands to ever reach the copy gets it at the end.
void crossOpen(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* source,
               uint8_t* destination) {
    const int hw = widthOf(x1, x2) / 2;
    const int hh = widthOf(y1, y2) / 2;
    int j = 1;
    int i = 1;
    bool copiedWhole = false;
    while (j < hw || i < hh) {
        if (j < hw) {
            if (i == hh) {
                copyRect(x1, y1, x2, y2, source, destination);
                copiedWhole = true;
                j = hw;
            } else {
                copyBlock(source, destination, x1 + hw - j, x1 + hw + j - 1, y1, y2);
                ++j;
            }
        }
        if (i < hh) {
            if (j == hw) {
                copyRect(x1, y1, x2, y2, source, destination);
                copiedWhole = true;
                i = hh;
            } else {
                for (int r = y1 + hh - i; r <= y1 + hh + i; ++r)
                    copyRow(source, destination, r, x1, x2);
                ++i;
            }
        }
        if (!copiedWhole) platformDelay(kCrossOpenStepMs);
    }
    if (!copiedWhole) copyRect(x1, y1, x2, y2, source, destination);
}

// The picture slides in from an edge: a growing strip of its far side is drawn at the near
// edge of the rectangle.
void slideIn(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t step, int16_t kind,
             const uint8_t* source, uint8_t* destination) {
    const int s = step;
    const int w = widthOf(x1, x2);
    const int h = widthOf(y1, y2);
    if (s < 1 && kind >= 0 && kind <= 3) {
        copyRect(x1, y1, x2, y2, source, destination);
        return;
    }
    switch (kind) {
        case 0:  // from the top: the picture's bottom rows appear at the top
            for (int i = 0; i <= h / s - 1; ++i) {
                for (int j = 0; j <= i * s; ++j)
                    copyRowTo(source, y2 - i * s + j, destination, y1 + j, x1, x2);
                platformDelay(kSlideInStepMs);
            }
            for (int r = y1; r <= y2; ++r) copyRow(source, destination, r, x1, x2);
            break;
        case 1:  // from the bottom: the picture's top rows appear at the bottom
            for (int i = 0; i <= h / s - 1; ++i) {
                for (int j = 0; j <= i * s; ++j)
                    copyRowTo(source, y1 + j, destination, y2 - i * s + j, x1, x2);
                platformDelay(kSlideInStepMs);
            }
            for (int r = y2; r >= y1; --r) copyRow(source, destination, r, x1, x2);
            break;
        case 2:  // from the right: the picture's left columns appear at the right
            for (int i = 1; i <= w / s; ++i) {
                copyBlockShifted(source, x1, destination, x1 + w - i * s, i * s, y1, y2);
                platformDelay(kSlideInStepMs);
            }
            copyRect(x1, y1, x2, y2, source, destination);
            break;
        case 3:  // from the left: the picture's right columns appear at the left
            for (int i = 1; i <= w / s; ++i) {
                copyBlockShifted(source, x1 + w - i * s, destination, x1, i * s, y1, y2);
                platformDelay(kSlideInStepMs);
            }
            copyRect(x1, y1, x2, y2, source, destination);
            break;
        default:
            break;
    }
}

// Rows (or columns) open out from the centre line; the outermost ones come with the final copy.
void splitOpen(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t mode,
               const uint8_t* source, uint8_t* destination) {
    if (mode == 0) {
        const int mid = y1 + widthOf(y1, y2) / 2;
        for (int k = 0; k <= mid - y1 - 1; ++k) {
            copyRow(source, destination, mid - k, x1, x2);
            copyRow(source, destination, mid + k, x1, x2);
            platformDelay(kSplitOpenRowStepMs);
        }
    } else {
        const int half = widthOf(x1, x2) / 2;
        const int cx = x1 + half;
        for (int k = 0; k <= half - 1; ++k) {
            copyBlock(source, destination, cx - k, cx + k, y1, y2);
            platformDelay(kSplitOpenColumnStepMs);
        }
    }
    copyRect(x1, y1, x2, y2, source, destination);
}

// Rows (or columns) close in from both edges until they meet in the middle.
void closeIn(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t mode, const uint8_t* source,
             uint8_t* destination) {
    if (mode == 0) {
        for (int k = 0; k <= widthOf(y1, y2) / 2; ++k) {
            copyRow(source, destination, y1 + k, x1, x2);
            copyRow(source, destination, y2 - k, x1, x2);
            platformDelay(kCloseInRowStepMs);
        }
    } else {
        for (int k = 0; k <= widthOf(x1, x2) / 2; ++k) {
            for (int r = y1; r <= y2; ++r) {
                copyColumns(source, r, destination, r, x1, x1 + k);
                copyColumns(source, r, destination, r, x2 - k, x2);
            }
            platformDelay(kCloseInColumnStepMs);
        }
    }
}

// Slats of slatHeight rows all fill at once, one row of each per step; a shorter slat at the
// bottom takes the rows left over.
void blinds(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t slatHeight, int16_t reverse,
            const uint8_t* source, uint8_t* destination) {
    const int b = slatHeight;
    const int h = widthOf(y1, y2);
    if (b < 1) {
        copyRect(x1, y1, x2, y2, source, destination);
        return;
    }
    const int slats = h / b;
    const bool partial = h != slats * b;
    auto fillRowOfEachSlat = [&](int r) {
        if (reverse == 0) {
            for (int k = 0; k <= slats - 1; ++k) copyRow(source, destination, r + k * b, x1, x2);
        } else {
            for (int k = slats - 1; k >= 0; --k) copyRow(source, destination, r + k * b, x1, x2);
        }
        if (partial && r + slats * b <= y2) copyRow(source, destination, r + slats * b, x1, x2);
        platformDelay(kBlindsStepMs);
    };
    if (reverse == 0) {
        for (int r = y1; r <= y1 + b - 1; ++r) fillRowOfEachSlat(r);
    } else {
        for (int r = y1 + b - 1; r >= y1; --r) fillRowOfEachSlat(r);
    }
}

// One picture: its upper half rises from the centre line into place while its lower half sinks
// from it, one row short of its place until the final copy. Two pictures: the old one's halves
// move apart and the new one unfolds between them.
void centreUnfold(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t step,
                  const uint8_t* firstSource, const uint8_t* secondSource,
                  uint8_t* destination) {
    const int hh = widthOf(y1, y2) / 2;
    const int mid = y1 + hh;
    const uint8_t* last = secondSource != nullptr ? secondSource : firstSource;
    // A single row has no centre line to unfold from (the first step would read above it).
    if (hh == 0 || step < 1) {
        copyRect(x1, y1, x2, y2, last, destination);
        return;
    }
    auto unfold = [&](const uint8_t* picture, int k, int lowerOffset) {
        for (int j = 0; j <= k; ++j) {
            copyRowTo(picture, y2 - k + j - lowerOffset, destination, mid + j - 1, x1, x2);
            copyRowTo(picture, y1 + k - j, destination, mid - j, x1, x2);
        }
    };
    for (int i = 0; i <= hh / step; ++i) {
        const int k = i * step;
        if (secondSource == nullptr) {
            unfold(firstSource, k, 1);
            platformDelay(kCentreUnfoldStepMs);
        } else {
            for (int j = 0; j <= hh - k - 1; ++j) {
                copyRowTo(firstSource, y1 + k + j, destination, y1 + j, x1, x2);
                copyRowTo(firstSource, mid + j, destination, mid + k + j, x1, x2);
            }
            platformDelay(kCentreUnfoldPushStepMs);
            unfold(secondSource, k, 0);
        }
    }
    copyRect(x1, y1, x2, y2, last, destination);
}
