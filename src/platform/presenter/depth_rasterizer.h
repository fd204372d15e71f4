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
    // Every pixel transparent, and nothing farther than `farthest` is drawn; `pixels` is `height`
    // rows of `pitch` pixels, kept until the next Begin.
    void Begin(std::uint32_t* pixels, int width, int height, int pitch, float farthest);
    // Paints where the triangle is nearer than what is there, and keeps its depth.
    void Opaque(const RasterPoint (&points)[3], std::uint32_t argb);
    // Blends over what is there where the triangle is nearer, keeping the depth that was: drawn
    // after every opaque one, far to near.
    void Translucent(const RasterPoint (&points)[3], std::uint32_t argb);

private:
    template <bool Blend>
    void Fill(const RasterPoint (&points)[3], std::uint32_t argb);

    std::uint32_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    // The inverse of the view depth per pixel: it varies linearly across the screen, and nearer is
    // larger.
    std::vector<float> nearness_;
};

}  // namespace Platform::Presentation
