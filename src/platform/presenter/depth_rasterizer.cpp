#include "platform/presenter/depth_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Platform::Presentation {

namespace {

// Vertices snap to a sixteenth of a pixel: the edge functions of any point on screen then stay
// far inside 64 bits.
constexpr int SubBits = 4;
constexpr std::int64_t Sub = 1 << SubBits;
// Farther out than this a coordinate is not snapped but the triangle left out (only a sliver
// grazing the near plane gets there).
constexpr float Reach = static_cast<float>(1 << 24);

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
}

// Straight-alpha "over" of an ARGB colour onto an ARGB pixel.
std::uint32_t Over(std::uint32_t source, std::uint32_t target) {
    const std::uint32_t sa = source >> 24;
    const std::uint32_t ta = target >> 24;
    if (sa == 255 || ta == 0) {
        return source;
    }
    if (ta == 255) {
        const std::uint32_t keep = 255 - sa;
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t s = (source >> shift) & 0xFF;
            const std::uint32_t t = (target >> shift) & 0xFF;
            out |= ((s * sa + t * keep + 127) / 255) << shift;
        }
        return out;
    }
    const float as = static_cast<float>(sa) / 255;
    const float at = static_cast<float>(ta) / 255 * (1 - as);
    const float a = as + at;
    std::uint32_t out = static_cast<std::uint32_t>(std::lround(a * 255)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const float s = static_cast<float>((source >> shift) & 0xFF);
        const float t = static_cast<float>((target >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(std::lround((s * as + t * at) / a)) << shift;
    }
    return out;
}

}  // namespace

void DepthRasterizer::Begin(std::uint32_t* pixels, int width, int height, int pitch, float farthest) {
    pixels_ = pixels;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pitch_ = pitch;
    for (int y = 0; y < height_; ++y) {
        std::fill_n(pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_, width_, 0u);
    }
    nearness_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                     farthest > 0 ? 1 / farthest : 0.0f);
}

void DepthRasterizer::Opaque(const RasterPoint (&points)[3], std::uint32_t argb) {
    Fill<false>(points, argb);
}

void DepthRasterizer::Translucent(const RasterPoint (&points)[3], std::uint32_t argb) {
    if ((argb >> 24) != 0) {
        Fill<true>(points, argb);
    }
}

template <bool Blend>
void DepthRasterizer::Fill(const RasterPoint (&points)[3], std::uint32_t argb) {
    std::int64_t x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        const RasterPoint& p = points[i];
        if (!(std::abs(p.x) < Reach && std::abs(p.y) < Reach) || !(p.depth > 0)) {
            return;
        }
        x[i] = std::llround(p.x * Sub);
        y[i] = std::llround(p.y * Sub);
    }
    int order[3] = {0, 1, 2};
    const std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0) {
        return;
    }
    if (area < 0) {
        std::swap(order[1], order[2]);
    }
    const std::int64_t minX = std::min({x[0], x[1], x[2]});
    const std::int64_t maxX = std::max({x[0], x[1], x[2]});
    const std::int64_t minY = std::min({y[0], y[1], y[2]});
    const std::int64_t maxY = std::max({y[0], y[1], y[2]});
    // Pixels whose centre (p + 1/2) may lie inside.
    const int x0 = static_cast<int>(std::max<std::int64_t>(0, CeilDiv(minX - Sub / 2, Sub)));
    const int x1 = static_cast<int>(std::min<std::int64_t>(width_ - 1, FloorDiv(maxX - Sub / 2, Sub)));
    const int y0 = static_cast<int>(std::max<std::int64_t>(0, CeilDiv(minY - Sub / 2, Sub)));
    const int y1 = static_cast<int>(std::min<std::int64_t>(height_ - 1, FloorDiv(maxY - Sub / 2, Sub)));
    if (x0 > x1 || y0 > y1) {
        return;
    }
    // Edge i runs from vertex i to the next; inside, every edge function is positive. A centre on an
    // edge belongs to one side only, picked by the edge's direction: the triangle across a shared
    // edge runs it the other way.
    struct Edge {
        std::int64_t dx, dy, ox, oy, bias;
    } edges[3];
    for (int i = 0; i < 3; ++i) {
        const int a = order[i];
        const int b = order[(i + 1) % 3];
        Edge& e = edges[i];
        e.dx = x[b] - x[a];
        e.dy = y[b] - y[a];
        e.ox = x[a];
        e.oy = y[a];
        e.bias = (e.dy > 0 || (e.dy == 0 && e.dx < 0)) ? 0 : 1;
    }
    // 1 / depth is a plane over the screen: n = ax + by + c at pixel centres.
    const double px[3] = {points[0].x, points[1].x, points[2].x};
    const double py[3] = {points[0].y, points[1].y, points[2].y};
    const double pn[3] = {1.0 / points[0].depth, 1.0 / points[1].depth, 1.0 / points[2].depth};
    const double det = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
    if (det == 0) {
        return;
    }
    const double na = ((pn[1] - pn[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (pn[2] - pn[0])) / det;
    const double nb = ((px[1] - px[0]) * (pn[2] - pn[0]) - (pn[1] - pn[0]) * (px[2] - px[0])) / det;
    const double nc = pn[0] - na * px[0] - nb * py[0];
    const float stepNear = static_cast<float>(na);
    for (int row = y0; row <= y1; ++row) {
        const std::int64_t cy = row * Sub + Sub / 2;
        const std::int64_t cx = Sub / 2;
        std::int64_t lo = x0;
        std::int64_t hi = x1;
        for (const Edge& e : edges) {
            // The edge function at column c is w + step * c; keep the columns where it reaches the bias.
            const std::int64_t w = e.dx * (cy - e.oy) - e.dy * (cx - e.ox) - e.bias;
            const std::int64_t step = -e.dy * Sub;
            if (step > 0) {
                lo = std::max(lo, CeilDiv(-w, step));
            } else if (step < 0) {
                hi = std::min(hi, FloorDiv(w, -step));
            } else if (w < 0) {
                hi = lo - 1;
            }
        }
        if (lo > hi) {
            continue;
        }
        std::uint32_t* pixel = pixels_ + static_cast<std::ptrdiff_t>(row) * pitch_;
        float* near = nearness_.data() + static_cast<std::ptrdiff_t>(row) * width_;
        const float rowNear = static_cast<float>(nb * (row + 0.5) + nc + na * 0.5);
        for (auto column = static_cast<int>(lo); column <= static_cast<int>(hi); ++column) {
            const float n = rowNear + stepNear * static_cast<float>(column);
            if (n > near[column]) {
                if constexpr (Blend) {
                    pixel[column] = Over(argb, pixel[column]);
                } else {
                    near[column] = n;
                    pixel[column] = argb;
                }
            }
        }
    }
}

}  // namespace Platform::Presentation
