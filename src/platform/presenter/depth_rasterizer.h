#pragma once

#include <cstdint>
#include <vector>

namespace Platform::Presentation {

// A point of a triangle on the target: pixels from its top-left corner (y down) and the distance
// along the camera's view axis.
struct RasterPoint {
    float x = 0;
    float y = 0;
    float depth = 1;
};

// Flat-coloured triangles into ARGB pixels with a per-pixel depth test, on the CPU: the same pixels
// with every renderer, in a window and offscreen. Coverage is worked out on a fixed sub-pixel grid
// with a top-left rule, so triangles that share an edge neither leave a gap nor paint it twice.
class DepthRasterizer {
public:
    // Starts a picture in which nothing farther than `farthest` is drawn, `background` (ARGB) where
    // nothing is; `pixels` is `height` rows of `pitch` pixels, each written once by End.
    void Begin(std::uint32_t* pixels, int width, int height, int pitch, float farthest,
               std::uint32_t background = 0);
    // Paints where the triangle is nearer than what is there, and keeps its depth.
    void Opaque(const RasterPoint (&points)[3], std::uint32_t argb);
    // Blends over what is there where the triangle is nearer, keeping the depth that was: drawn
    // after every opaque one, in the order given (far to near).
    void Translucent(const RasterPoint (&points)[3], std::uint32_t argb);
    // Draws the triangles given since Begin, every pixel no opaque one reached in the background;
    // answers whether every pixel is then opaque.
    bool End();

private:
    struct Edge {
        std::int64_t dx, dy, ox, oy, bias;
    };
    struct Prepared {
        Edge edges[3];
        // 1 / depth across the screen: a x + b y + c at pixel centres.
        double a, b, c;
        int x0, x1, y0, y1;
        std::uint32_t argb;
    };
    bool Prepare(const RasterPoint (&points)[3], std::uint32_t argb, Prepared& out) const;
    // The triangle's rows from `first` to `last` of the band starting at row `top`.
    template <bool Blend>
    void Fill(const Prepared& triangle, int first, int last, int top);

    std::uint32_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    float farthest_ = 0;
    std::uint32_t background_ = 0;
    std::vector<Prepared> opaque_;
    std::vector<Prepared> translucent_;
    // A band of rows at a time, small enough to stay in the processor's cache: its colours and the
    // inverse of the view depth per pixel (linear across the screen, larger nearer, 0 where
    // nothing is painted).
    std::vector<std::uint32_t> colours_;
    std::vector<float> nearness_;
};

}  // namespace Platform::Presentation
