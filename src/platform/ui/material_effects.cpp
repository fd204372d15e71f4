/*
 * Creates independent materials and tests whether a graphic's material reaches the grey threshold.
 */
#include "platform/ui/material_effects.h"

#include "platform/ui/graphic.h"

namespace Platform::Ui {

std::shared_ptr<Material> CopyMaterial(const Material* source) {
    if (source == nullptr) {
        auto plain = std::make_shared<Material>("UI/Default");
        plain->SetFloat(GrayscaleProperty, 0);
        return plain;
    }
    return std::make_shared<Material>(*source);
}

bool IsDrawnGrey(const Graphic& graphic) {
    const Material* material = graphic.MaterialRef.Get();
    // A graphic without a material counts as not grey, so callers need no null check.
    return material != nullptr && material->GetFloat(GrayscaleProperty) >= 0.5f;
}

}  // namespace Platform::Ui
