#pragma once

// What the presenter's drawing files share: one graphic to draw, the recorded frame, SDL rectangles.

#include <SDL.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/presenter/presenter.h"
#include "platform/runtime/rect.h"
#include "platform/ui/graphic.h"

namespace Platform {
class UiParticleImage;
}  // namespace Platform

namespace Platform::Ui {
class UiGradient;
}  // namespace Platform::Ui

namespace Platform::Presentation {

struct Presenter::DrawItem {
    const Ui::Graphic* graphic = nullptr;
    int layer = 0;
    int order = 0;
    std::optional<Rect> clip;
    // The alpha of the canvas groups above the graphic: its own colour's alpha times this is what
    // it is drawn with.
    float groupAlpha = 1;
    // The graphic's screen rectangle: worked out once per frame, each corner through every ancestor.
    Rect screen;
    // The gradient on the graphic's object, drawn in bands.
    const Ui::UiGradient* gradient = nullptr;
    bool text = false;
    const Ui::Image* image = nullptr;
    const Ui::RawImage* raw = nullptr;
    // A particle effect drawn in its canvas's place; `graphic` is then its picture (the image on
    // its object, whose sprite and colour the particles take) or null.
    const UiParticleImage* effect = nullptr;

    float Alpha() const { return graphic != nullptr ? graphic->Color.a * groupAlpha : groupAlpha; }
};

struct Presenter::CommandList {
    std::vector<Command> commands;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    void Clear() {
        commands.clear();
        vertices.clear();
        indices.clear();
    }
    bool operator==(const CommandList& other) const {
        return commands == other.commands && indices == other.indices &&
               vertices.size() == other.vertices.size() &&
               (vertices.empty() ||
                std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(SDL_Vertex)) == 0);
    }
};

// Screen rect (y up) to SDL's rows (y down).
inline SDL_FRect ToSdl(const Rect& rect, int screenHeight) {
    return {rect.x, static_cast<float>(screenHeight) - rect.y - rect.height, rect.width, rect.height};
}

}  // namespace Platform::Presentation
