// Texts: laid out by the text renderer, drawn with their inline sprites.
#include "platform/presenter/presenter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <typeinfo>
#include <unordered_map>

#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_change_stamp.h"
#include "platform/engine/ui_particle_image.h"
#include "platform/presenter/audio_output.h"
#include "platform/presenter/presenter_drawing.h"
#include "platform/presenter/presenter_scene.h"
#include "platform/presenter/text_renderer.h"
#include "platform/runtime/exception.h"
#include "platform/ui/canvas.h"
#include "platform/ui/component_role.h"
#include "platform/ui/graphic.h"
#include "platform/ui/material_effects.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_gradient.h"

namespace Platform::Presentation {

int Presenter::CachedTextCount() const {
    return text_->CachedCount();
}

// The atlases are searched in order, with both spellings tried in one before the next, so the
// first atlas that has the sprite wins. In an atlas named "Icons" the name "coin" is looked up as
// "coin" and then as "Icons+coin". An unknown name gives an empty Ref.
Ref<Sprite> Presenter::FindInlineSprite(const std::string& name) const {
    // Tags name a sprite by its whole sprite id or, as texts write them, by the part after the atlas.
    for (const Ref<SpriteAtlas>& atlas : inlineAtlases_) {
        if (atlas) {
            if (Ref<Sprite> sprite = atlas->GetSprite(name)) {
                return sprite;
            }
            if (Ref<Sprite> sprite = atlas->GetSprite(atlas->Name() + "+" + name)) {
                return sprite;
            }
        }
    }
    return {};
}

// The item's graphic has to be a RichText, as the cast does not check it.
void Presenter::DrawText(const DrawItem& item) {
    const auto& text = static_cast<const Ui::RichText&>(*item.graphic);
    const float alpha = item.Alpha();
    if (alpha <= 0) {
        return;
    }
    const Rect screen = item.screen;
    // The whole-pixel size is part of the text renderer's cache key, so a change that rounds to
    // the same size reuses the texture.
    const int width = static_cast<int>(std::lround(screen.width));
    const int height = static_cast<int>(std::lround(screen.height));
    const TextRenderer::Block* block = text_->Layout(text, width, height);
    if (block == nullptr) {
        return;
    }
    const SDL_FRect dst = ToSdl(screen, settings_.Height);
    // The box's top-left corner on whole pixels: glyphs copied 1:1 stay sharp.
    const SDL_FPoint box{std::round(dst.x), std::round(dst.y)};
    const SDL_FRect glyphs{box.x + static_cast<float>(block->X), box.y + static_cast<float>(block->Y),
                           static_cast<float>(block->Width), static_cast<float>(block->Height)};
    // The colours are already in the texture, so the tint is white and only its alpha matters.
    Copy(block->Texture, {0, 0, glyphs.w, glyphs.h}, glyphs, {1, 1, 1, alpha});
    for (const TextRenderer::InlineSprite& inline_ : block->Sprites) {
        const Ref<Sprite> sprite = FindInlineSprite(inline_.Name);
        // A name without a sprite leaves a gap, as the layout has already reserved its square.
        if (!sprite) {
            continue;
        }
        const float size = static_cast<float>(inline_.Size);
        // Back from SDL's rows to y up: with a Height of 1080, box.y 100, Y 20 and size 40, the
        // lower edge is at 1080 - 100 - 20 - 40 = 920.
        const Rect at(box.x + static_cast<float>(inline_.X),
                      static_cast<float>(settings_.Height) - box.y - static_cast<float>(inline_.Y) - size,
                      size, size);
        DrawSprite(sprite.Get(), at, {1, 1, 1, alpha});
    }
}

}  // namespace Platform::Presentation
