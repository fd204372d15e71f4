#pragma once

#include <memory>
#include <string>

#include "platform/engine/assets.h"

namespace Platform::Ui {

class Graphic;

// The float property that turns a UI graphic's material grey: at 1 (any value from 0.5) the
// presenter draws the graphic's pixels as their luminance, keeping alpha.
inline constexpr const char* GrayscaleProperty = "_Grayscale";

// A new material with the source's name and float properties; without a source, a plain UI
// material whose "_Grayscale" is 0. The caller owns the copy: graphics hold materials by handle.
std::shared_ptr<Material> CopyMaterial(const Material* source);

// Whether the presenter draws the graphic grey.
bool IsDrawnGrey(const Graphic& graphic);

}  // namespace Platform::Ui
