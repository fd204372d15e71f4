#pragma once

#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/runtime/color.h"

namespace Platform::Ui {

// A UI image showing a sprite.
class Image : public ComponentOf<Image> {
public:
    Ref<Sprite> SpriteRef;
    bool PreserveAspect = false;
    Platform::Color Color = Platform::Color::White();
    Ref<Material> MaterialRef;
    bool RaycastTarget = true;
};

// Sizes a layout group gives its children.
class LayoutElement : public ComponentOf<LayoutElement> {
public:
    float MinWidth = -1;
    float MinHeight = -1;
    float PreferredWidth = -1;
    float PreferredHeight = -1;
    float FlexibleWidth = -1;
    float FlexibleHeight = -1;
    bool IgnoreLayout = false;
};

}  // namespace Platform::Ui
