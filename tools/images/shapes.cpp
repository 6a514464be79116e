#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas.h"
#include "dither.h"
#include "text_margins.h"

void fillRect(int x, int y, int w, int h, uint8_t colour) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) plot(i, j, colour);
}

void shadeRect(int x, int y, int w, int h, const PixelShader& shader) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            if (!onCanvas(i, j)) continue;
            const float u = w > 1 ? static_cast<float>(i - x) / static_cast<float>(w - 1) : 0.0f;
            const float v = h > 1 ? static_cast<float>(j - y) / static_cast<float>(h - 1) : 0.0f;
            plot(i, j, shader(i, j, u, v));
        }
}

void gradientRect(int x, int y, int w, int h, Ramp ramp, float top, float bottom) {
    shadeRect(x, y, w, h, [&](int px, int py, float, float v) {
        return shade(ramp, top + (bottom - top) * v, px, py);
    });
}

void frameRect(int x, int y, int w, int h, uint8_t colour) {
    for (int i = x; i < x + w; ++i) {
        plot(i, y, colour);
        plot(i, y + h - 1, colour);
    }
    for (int j = y; j < y + h; ++j) {
        plot(x, j, colour);
        plot(x + w - 1, j, colour);
    }
}

void raisedPanel(int x, int y, int w, int h, Ramp face, int depth) {
    gradientRect(x, y, w, h, face, 0.78f, 0.38f);
    for (int d = 0; d < depth; ++d) {
        const uint8_t light = face.at(face.count - 1 - d);
        const uint8_t dark = face.at(d);
        for (int i = x + d; i < x + w - d; ++i) {
            plot(i, y + d, light);
            plot(i, y + h - 1 - d, dark);
        }
        for (int j = y + d; j < y + h - d; ++j) {
            plot(x + d, j, light);
            plot(x + w - 1 - d, j, dark);
        }
    }
    frameRect(x, y, w, h, face.darkest());
}

void sunkenField(int x, int y, int w, int h, Ramp rim, int depth, uint8_t inside) {
    notePanel(x, y, w, h);
    fillRect(x, y, w, h, inside);
    for (int d = 1; d <= depth; ++d) {
        const uint8_t dark = rim.at(d - 1);
        const uint8_t light = rim.at(rim.count - d);
        for (int i = x - d; i < x + w + d; ++i) {
            plot(i, y - d, dark);
            plot(i, y + h - 1 + d, light);
        }
        for (int j = y - d; j < y + h + d; ++j) {
            plot(x - d, j, dark);
            plot(x + w - 1 + d, j, light);
        }
    }
}

void fillEllipse(int cx, int cy, int rx, int ry, const PixelShader& shader) {
    if (rx < 1) rx = 1;
    if (ry < 1) ry = 1;
    for (int j = -ry; j <= ry; ++j)
        for (int i = -rx; i <= rx; ++i) {
            const float nx = static_cast<float>(i) / (static_cast<float>(rx) + 0.5f);
            const float ny = static_cast<float>(j) / (static_cast<float>(ry) + 0.5f);
            if (nx * nx + ny * ny > 1.0f) continue;
            const int px = cx + i, py = cy + j;
            if (!onCanvas(px, py)) continue;
            plot(px, py, shader(px, py, (nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f));
        }
}

void fillEllipse(int cx, int cy, int rx, int ry, uint8_t colour) {
    fillEllipse(cx, cy, rx, ry, [colour](int, int, float, float) { return colour; });
}

void fillPolygon(const int* xs, const int* ys, int corners, const PixelShader& shader) {
    int minY = ys[0], maxY = ys[0], minX = xs[0], maxX = xs[0];
    for (int k = 1; k < corners; ++k) {
        minY = std::min(minY, ys[k]);
        maxY = std::max(maxY, ys[k]);
        minX = std::min(minX, xs[k]);
        maxX = std::max(maxX, xs[k]);
    }
    const float spanX = static_cast<float>(std::max(1, maxX - minX));
    const float spanY = static_cast<float>(std::max(1, maxY - minY));
    for (int y = std::max(0, minY); y <= std::min(kCanvasHeight - 1, maxY); ++y) {
        float crossings[32];
        int n = 0;
        const float sy = static_cast<float>(y) + 0.5f;
        for (int k = 0; k < corners && n < 32; ++k) {
            const int k2 = (k + 1) % corners;
            const float y1 = static_cast<float>(ys[k]), y2 = static_cast<float>(ys[k2]);
            if ((y1 <= sy && y2 > sy) || (y2 <= sy && y1 > sy)) {
                const float t = (sy - y1) / (y2 - y1);
                crossings[n++] = static_cast<float>(xs[k]) +
                                 t * static_cast<float>(xs[k2] - xs[k]);
            }
        }
        std::sort(crossings, crossings + n);
        for (int c = 0; c + 1 < n; c += 2) {
            const int from = static_cast<int>(std::ceil(crossings[c] - 0.5f));
            const int to = static_cast<int>(std::floor(crossings[c + 1] - 0.5f));
            for (int x = std::max(0, from); x <= std::min(kCanvasWidth - 1, to); ++x)
                plot(x, y, shader(x, y, static_cast<float>(x - minX) / spanX,
                                  static_cast<float>(y - minY) / spanY));
        }
    }
}

void fillPolygon(const int* xs, const int* ys, int corners, uint8_t colour) {
    fillPolygon(xs, ys, corners, [colour](int, int, float, float) { return colour; });
}

void drawLine(int x1, int y1, int x2, int y2, uint8_t colour) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void thickLine(int x1, int y1, int x2, int y2, int width, uint8_t colour) {
    const int r = width / 2;
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int s = 0; s <= steps; ++s) {
        const int x = steps ? x1 + (x2 - x1) * s / steps : x1;
        const int y = steps ? y1 + (y2 - y1) * s / steps : y1;
        fillRect(x - r, y - r, width, width, colour);
    }
}

void shiftWithinRamp(int x, int y, int w, int h, Ramp ramp, int steps) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            if (!onCanvas(i, j)) continue;
            const uint8_t c = pixelAt(i, j);
            if (c < ramp.first || c > ramp.lightest()) continue;
            plot(i, j, ramp.at(c - ramp.first + steps));
        }
}
