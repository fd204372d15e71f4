/*
 * Turns triangles into pixels on the CPU in two stages. Between Begin and End, an accepted
 * triangle is snapped to the sub-pixel grid, cut to the target's bounds and stored with its edges
 * and a plane of inverse depth. End then works through bands of 32 rows: opaque triangles go into
 * shared colour and nearness buffers, the gaps take the background, translucent triangles blend on
 * top, and the band is copied out. Begin must come first, since its size and limits clip what
 * follows, and its pixel memory must stay valid until End returns.
 */
#include "platform/presenter/depth_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace Platform::Presentation {

namespace {

// Vertices snap to a sixteenth of a pixel: the edge functions of any point on screen then stay
// far inside 64 bits.
constexpr int SubBits = 4;
constexpr std::int64_t Sub = 1 << SubBits;
// Farther out than this a coordinate is not snapped but the triangle left out (only a sliver
// grazing the near plane gets there).
constexpr float Reach = static_cast<float>(1 << 24);

// C++ division truncates towards zero, so a negative quotient with a remainder needs one less: -7
// / 4 gives -1, the floor is -2. Coordinates left of or above the target depend on this.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
}

// Four pixels at a time where the compiler has vectors, one at a time elsewhere; the same sums
// either way.
using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));

// Straight-alpha "over" of an ARGB colour onto an ARGB pixel.
std::uint32_t Over(std::uint32_t source, std::uint32_t target) {
    const std::uint32_t sa = source >> 24;
    const std::uint32_t ta = target >> 24;
    // A target of alpha 0 has no colour to mix in. Leaving early here also keeps the sum of
    // alphas, the divisor further down, above zero.
    if (sa == 255 || ta == 0) {
        return source;
    }
    // Onto an opaque pixel whole numbers are enough, and adding 127 rounds the division by 255.
    // White at alpha 128 over black gives (255 * 128 + 127) / 255 = 128 per channel, and the
    // result stays opaque.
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

// Paints four pixels at a time of the span where they are nearer; answers the first column left.
int FillSpan(std::uint32_t* __restrict pixel, float* __restrict near, int from, int to, float rowNear, float step,
             float farthest, std::uint32_t argb) {
    const Floats steps = {0, 1, 2, 3};
    const auto colour = static_cast<std::int32_t>(argb);
    const Ints colours = {colour, colour, colour, colour};
    int column = from;
    // The last column is included in the span, so a group of four fits while column + 3 does not
    // pass it. A span from 5 to 14 paints 5 to 12 here and leaves 13 and 14 to the caller's loop.
    for (; column + 3 <= to; column += 4) {
        const Floats n = rowNear + step * (static_cast<float>(column) + steps);
        Floats before;
        Ints p;
        std::memcpy(&before, near + column, sizeof before);
        std::memcpy(&p, pixel + column, sizeof p);
        // A vector comparison gives all ones in a lane that passes and all zeros in one that
        // fails. The masks can therefore pick old or new bits without a branch, for the depth as
        // well as the colour.
        const Ints nearer = (n > before) & (n > farthest);
        const Floats kept = reinterpret_cast<Floats>((reinterpret_cast<Ints>(n) & nearer) |
                                                     (reinterpret_cast<Ints>(before) & ~nearer));
        p = (colours & nearer) | (p & ~nearer);
        std::memcpy(near + column, &kept, sizeof kept);
        std::memcpy(pixel + column, &p, sizeof p);
    }
    return column;
}

// Gives the pixels nothing painted the background; answers whether there were none.
bool FillUnpainted(std::uint32_t* __restrict colours, const float* __restrict nearness, int count,
                   std::uint32_t background) {
    const auto back = static_cast<std::int32_t>(background);
    const Ints backs = {back, back, back, back};
    Ints clear = {0, 0, 0, 0};
    int i = 0;
    // The band's rows lie end to end with no padding, so groups of four may run across row ends. A
    // nearness of 0 marks a pixel as unpainted, since painting requires a value above it.
    for (; i + 4 <= count; i += 4) {
        Floats n;
        Ints p;
        std::memcpy(&n, nearness + i, sizeof n);
        std::memcpy(&p, colours + i, sizeof p);
        const Ints painted = n > 0;
        clear |= ~painted;
        p = (p & painted) | (backs & ~painted);
        std::memcpy(colours + i, &p, sizeof p);
    }
    bool covered = (clear[0] | clear[1] | clear[2] | clear[3]) == 0;
    for (; i < count; ++i) {
        if (!(nearness[i] > 0)) {
            colours[i] = background;
            covered = false;
        }
    }
    return covered;
}

}  // namespace

void DepthRasterizer::Begin(std::uint32_t* pixels, int width, int height, int pitch, float farthest,
                            std::uint32_t background) {
    pixels_ = pixels;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pitch_ = pitch;
    // The limit is kept as an inverse, like the nearness it is compared with: a farthest of 50
    // becomes 0.02, and larger values are nearer. Zero or less sets no limit, as painted nearness
    // is above 0 anyway.
    farthest_ = farthest > 0 ? 1 / farthest : 0.0f;
    background_ = background;
    opaque_.clear();
    translucent_.clear();
}

void DepthRasterizer::Opaque(const RasterPoint (&points)[3], std::uint32_t argb) {
    Prepared triangle;
    if (Prepare(points, argb, triangle)) {
        opaque_.push_back(triangle);
    }
}

void DepthRasterizer::Translucent(const RasterPoint (&points)[3], std::uint32_t argb) {
    Prepared triangle;
    if ((argb >> 24) != 0 && Prepare(points, argb, triangle)) {
        translucent_.push_back(triangle);
    }
}

bool DepthRasterizer::End() {
    constexpr int Band = 32;
    colours_.resize(static_cast<std::size_t>(width_) * Band);
    nearness_.resize(static_cast<std::size_t>(width_) * Band);
    bool covered = true;
    for (int top = 0; top < height_; top += Band) {
        const int bottom = std::min(height_, top + Band) - 1;
        // Clearing the nearness is enough to start a band. Colours left from the band before are
        // overwritten either by an opaque triangle or by the background.
        std::memset(nearness_.data(), 0, nearness_.size() * sizeof(float));
        for (const Prepared& triangle : opaque_) {
            if (triangle.y1 >= top && triangle.y0 <= bottom) {
                Fill<false>(triangle, std::max(top, triangle.y0), std::min(bottom, triangle.y1), top);
            }
        }
        // The call stands before the && so that it still runs, and fills the background, after an
        // earlier band had gaps. It must also precede the translucent pass, which blends onto
        // these colours.
        covered = FillUnpainted(colours_.data(), nearness_.data(), (bottom - top + 1) * width_, background_) && covered;
        for (const Prepared& triangle : translucent_) {
            if (triangle.y1 >= top && triangle.y0 <= bottom) {
                Fill<true>(triangle, std::max(top, triangle.y0), std::min(bottom, triangle.y1), top);
            }
        }
        for (int row = top; row <= bottom; ++row) {
            std::memcpy(pixels_ + static_cast<std::ptrdiff_t>(row) * pitch_,
                        colours_.data() + static_cast<std::ptrdiff_t>(row - top) * width_,
                        static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
        }
    }
    return covered || (background_ >> 24) == 255;
}

bool DepthRasterizer::Prepare(const RasterPoint (&points)[3], std::uint32_t argb, Prepared& out) const {
    std::int64_t x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        const RasterPoint& p = points[i];
        // The comparisons are written negated so that a NaN coordinate or depth fails them too and
        // the triangle is refused.
        if (!(std::abs(p.x) < Reach && std::abs(p.y) < Reach) || !(p.depth > 0)) {
            return false;
        }
        x[i] = std::llround(p.x * Sub);
        y[i] = std::llround(p.y * Sub);
    }
    int order[3] = {0, 1, 2};
    // Twice the signed area in grid units. Snapped coordinates stay within 2^28, so differences
    // stay below 2^29 and this result below 2^59. Zero means the corners fell on one line after
    // snapping; a negative value is turned positive by swapping two corners.
    const std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0) {
        return false;
    }
    if (area < 0) {
        std::swap(order[1], order[2]);
    }
    const std::int64_t minX = std::min({x[0], x[1], x[2]});
    const std::int64_t maxX = std::max({x[0], x[1], x[2]});
    const std::int64_t minY = std::min({y[0], y[1], y[2]});
    const std::int64_t maxY = std::max({y[0], y[1], y[2]});
    // Pixels whose centre (p + 1/2) may lie inside.
    out.x0 = static_cast<int>(std::max<std::int64_t>(0, CeilDiv(minX - Sub / 2, Sub)));
    // With the rightmost corner at 165 sixteenths, floor((165 - 8) / 16) = 9: pixel 9 has its
    // centre at 152, pixel 10 at 168, already outside. Clamping to the target here is what keeps
    // Fill inside its buffers.
    out.x1 = static_cast<int>(std::min<std::int64_t>(width_ - 1, FloorDiv(maxX - Sub / 2, Sub)));
    out.y0 = static_cast<int>(std::max<std::int64_t>(0, CeilDiv(minY - Sub / 2, Sub)));
    out.y1 = static_cast<int>(std::min<std::int64_t>(height_ - 1, FloorDiv(maxY - Sub / 2, Sub)));
    if (out.x0 > out.x1 || out.y0 > out.y1) {
        return false;
    }
    // Edge i runs from vertex i to the next; inside, every edge function is positive. A centre on an
    // edge belongs to one side only, picked by the edge's direction: the triangle across a shared
    // edge runs it the other way.
    for (int i = 0; i < 3; ++i) {
        const int a = order[i];
        const int b = order[(i + 1) % 3];
        Edge& e = out.edges[i];
        e.dx = x[b] - x[a];
        e.dy = y[b] - y[a];
        e.ox = x[a];
        e.oy = y[a];
        // The values are whole, so a bias of 1 demands strictly inside while 0 accepts a centre on
        // the edge. For an upright edge at 168, the centre of pixel 10, the triangle on its left
        // ends at column 10 and the one on its right starts at column 11.
        e.bias = (e.dy > 0 || (e.dy == 0 && e.dx < 0)) ? 0 : 1;
    }
    const double px[3] = {points[0].x, points[1].x, points[2].x};
    const double py[3] = {points[0].y, points[1].y, points[2].y};
    const double pn[3] = {1.0 / points[0].depth, 1.0 / points[1].depth, 1.0 / points[2].depth};
    // The plane is solved from the unsnapped points in their given order; winding cancels out in
    // the division. This determinant can be zero although the snapped area was not, hence its own
    // test.
    const double det = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
    if (det == 0) {
        return false;
    }
    // Inverse depth is interpolated because depth itself does not run evenly across a perspective
    // picture. Halfway between depths 2 and 4 the inverse is (0.5 + 0.25) / 2 = 0.375, a depth of
    // about 2.67 rather than 3.
    out.a = ((pn[1] - pn[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (pn[2] - pn[0])) / det;
    out.b = ((px[1] - px[0]) * (pn[2] - pn[0]) - (pn[1] - pn[0]) * (px[2] - px[0])) / det;
    out.c = pn[0] - out.a * px[0] - out.b * py[0];
    out.argb = argb;
    return true;
}

// floor(v / divisor) for v growing by a fixed step each row, without a division per row.
class RowQuotient {
public:
    // Keeps v = q * divisor + r with r from 0 to divisor - 1, for a positive divisor. The step is
    // split the same way, so one carry a row suffices. From 7 with step -3 and divisor 4, q and r
    // go from 1 and 3 to 1 and 0, which is 4 / 4.
    RowQuotient(std::int64_t v, std::int64_t step, std::int64_t divisor) : divisor_(divisor) {
        q_ = FloorDiv(v, divisor);
        r_ = v - q_ * divisor;
        dq_ = FloorDiv(step, divisor);
        dr_ = step - dq_ * divisor;
    }
    std::int64_t Floor() const { return q_; }
    std::int64_t Ceil() const { return r_ != 0 ? q_ + 1 : q_; }
    void Next() {
        q_ += dq_;
        r_ += dr_;
        if (r_ >= divisor_) {
            r_ -= divisor_;
            ++q_;
        }
    }

private:
    std::int64_t divisor_, q_, r_, dq_, dr_;
};

template <bool Blend>
void DepthRasterizer::Fill(const Prepared& triangle, int first, int last, int top) {
    const float stepNear = static_cast<float>(triangle.a);
    const std::uint32_t argb = triangle.argb;
    // Per edge, the columns where its function reaches the bias: w + step * c >= 0 at column c,
    // w growing by dx * Sub a row. The bound of a sloped edge moves by a fixed fraction a row.
    std::int64_t w[3];
    std::optional<RowQuotient> bounds[3];
    const std::int64_t cy = first * Sub + Sub / 2;
    const std::int64_t cx = Sub / 2;
    for (int i = 0; i < 3; ++i) {
        const Edge& e = triangle.edges[i];
        // The edge function at the centre of column 0 in the first row. For an edge straight down
        // at x = 160 with dy = 64 it is 64 * 152 = 9728; a column takes off 1024, so the last
        // column inside is floor(9728 / 1024) = 9.
        w[i] = e.dx * (cy - e.oy) - e.dy * (cx - e.ox) - e.bias;
        const std::int64_t step = -e.dy * Sub;
        if (step > 0) {
            bounds[i].emplace(-w[i], -e.dx * Sub, step);
        } else if (step < 0) {
            bounds[i].emplace(w[i], e.dx * Sub, -step);
        }
    }
    for (int row = first; row <= last; ++row) {
        std::int64_t lo = triangle.x0;
        std::int64_t hi = triangle.x1;
        for (int i = 0; i < 3; ++i) {
            const Edge& e = triangle.edges[i];
            if (e.dy < 0) {
                lo = std::max(lo, bounds[i]->Ceil());
                bounds[i]->Next();
            } else if (e.dy > 0) {
                hi = std::min(hi, bounds[i]->Floor());
                bounds[i]->Next();
            } else {
                // A level edge has no column bound: the whole row is inside it or outside. An
                // emptied span stays empty, because the other edges can just raise lo or lower hi.
                if (w[i] < 0) {
                    hi = lo - 1;
                }
                w[i] += e.dx * Sub;
            }
        }
        // Skipping comes after the loop over the edges, so their bounds have already moved on to
        // the next row. Leaving that loop early would put later rows out of step.
        if (lo > hi) {
            continue;
        }
        std::uint32_t* pixel = colours_.data() + static_cast<std::ptrdiff_t>(row - top) * width_;
        float* near = nearness_.data() + static_cast<std::ptrdiff_t>(row - top) * width_;
        // The half pixels in both directions place this value at the centre of column 0. Adding
        // the step times the column then gives the same sum in the vector part and in the loop
        // below.
        const float rowNear = static_cast<float>(triangle.b * (row + 0.5) + triangle.c + triangle.a * 0.5);
        const auto from = static_cast<int>(lo);
        const auto to = static_cast<int>(hi);
        int column = from;
        if constexpr (!Blend) {
            column = FillSpan(pixel, near, from, to, rowNear, stepNear, farthest_, argb);
        }
        for (; column <= to; ++column) {
            const float n = rowNear + stepNear * static_cast<float>(column);
            // Both comparisons are strict: of two opaque triangles equally near, the one given
            // first keeps the pixel.
            if (n > near[column] && n > farthest_) {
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
