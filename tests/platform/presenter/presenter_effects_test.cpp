#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/engine/ui_particle_image.h"
#include "platform/presenter/presenter.h"
#include "platform/ui/material_effects.h"
#include "platform/ui/ui_gradient.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"

namespace {

using Platform::Color;
using Platform::Ref;
namespace Ui = Platform::Ui;
namespace Presentation = Platform::Presentation;

constexpr int Size = 200;

// The grey look and the gradient effect as the presenter draws them on a 200 x 200 screen.
class PresenterEffectsTest : public Testing::UiFixture {
protected:
    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, Size, Size}};
    Testing::TempFolder folder;
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");

    PresenterEffectsTest() { canvas->FitToScreen(Size, Size); }

    // A 4 x 4 PNG of one colour, as a sprite.
    std::shared_ptr<Platform::Sprite> SpriteOfColour(const std::string& name, int r, int g, int b) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888);
        for (int i = 0; i < 16; ++i) {
            auto* pixel = static_cast<Uint8*>(surface->pixels) + (i / 4) * surface->pitch + (i % 4) * 4;
            pixel[0] = static_cast<Uint8>(r);
            pixel[1] = static_cast<Uint8>(g);
            pixel[2] = static_cast<Uint8>(b);
            // Two alphas keep the sprite from being drawn as a plain fill.
            pixel[3] = i == 0 ? 254 : 255;
        }
        const auto path = folder.Path() / (name + ".png");
        IMG_SavePNG(surface, path.string().c_str());
        SDL_FreeSurface(surface);
        auto sprite = std::make_shared<Platform::Sprite>(name, Platform::Rect{0, 0, 4, 4});
        sprite->SetTexturePath(path);
        return sprite;
    }
    Ref<Ui::Image> Box(Platform::Vector2 center, Platform::Vector2 size) {
        return MakeGraphic("Box", canvas->SceneObjectRef(), center, size);
    }
    std::array<int, 3> At(int x, int y) {
        const Color c = presenter.ReadPixel(x, y);
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255))};
    }
    void Draw() {
        RunFrames(1);
        presenter.Draw(scene);
    }
};

// A copy with "_Grayscale" at 1 draws the sprite as its luminance at every size (kept drawings too);
// the material it was copied from keeps drawing colour, and so does a copy at 0.
TEST_F(PresenterEffectsTest, GrayscaleMaterialCopyDrawsTheSpriteGreyAndLeavesTheOriginal) {
    auto red = SpriteOfColour("red", 200, 40, 40);
    std::shared_ptr<Platform::Material> original = Ui::CopyMaterial(nullptr);
    std::shared_ptr<Platform::Material> grey = Ui::CopyMaterial(original.get());
    grey->SetFloat(Ui::GrayscaleProperty, 1);
    EXPECT_EQ(original->GetFloat(Ui::GrayscaleProperty), 0);

    Ref<Ui::Image> natural = Box({40, 100}, {4, 4});
    Ref<Ui::Image> small = Box({100, 100}, {4, 4});
    Ref<Ui::Image> stretched = Box({160, 100}, {40, 40});
    for (const auto& image : {natural, small, stretched}) {
        image->SpriteRef = red;
    }
    natural->MaterialRef = original;
    small->MaterialRef = grey;
    stretched->MaterialRef = grey;
    Draw();
    const int luminance = (200 * 299 + 40 * 587 + 40 * 114 + 500) / 1000;
    EXPECT_EQ(At(40, 100), (std::array<int, 3>{200, 40, 40}));
    for (const int x : {100, 160}) {
        const auto c = At(x, 100);
        EXPECT_NEAR(c[0], luminance, 2) << x;
        EXPECT_EQ(c[0], c[1]) << x;
        EXPECT_EQ(c[1], c[2]) << x;
    }

    // Back to the original: colour again.
    stretched->MaterialRef = original;
    Draw();
    EXPECT_EQ(At(160, 100), (std::array<int, 3>{200, 40, 40}));
}

// A vertical gradient tints the top of the image with its first key and the bottom with its last;
// a replaced gradient is what the next frame draws.
TEST_F(PresenterEffectsTest, GradientTintsTheImageTopToBottomAndCanBeReplaced) {
    Ref<Ui::Image> image = Box({100, 100}, {120, 120});
    Ref<Ui::UiGradient> gradient = image->GetSceneObject().AddComponent<Ui::UiGradient>();
    gradient->SetLinearGradient({{{Color(1, 0, 0, 1), 0}, {Color(0, 0, 1, 1), 1}}});
    Draw();
    const auto top = At(100, 155);
    const auto bottom = At(100, 45);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 50);
    EXPECT_GT(bottom[2], 200);
    EXPECT_LT(bottom[0], 50);
    EXPECT_EQ(At(100, 170), (std::array<int, 3>{0, 0, 0})) << "nothing outside the image";

    const Ui::ColorGradient kept = gradient->LinearGradient();
    gradient->SetLinearGradient({{{Color(0.5f, 0.5f, 0.5f, 1), 0}}});
    Draw();
    EXPECT_EQ(At(100, 155), (std::array<int, 3>{128, 128, 128}));
    EXPECT_EQ(At(100, 45), (std::array<int, 3>{128, 128, 128}));

    gradient->SetLinearGradient(kept);
    Draw();
    EXPECT_GT(At(100, 155)[0], 200);
}

// Particles belong to their canvas: a screen sorted above it covers them, one below does not.
TEST_F(PresenterEffectsTest, ParticlesDrawInTheirCanvasesOrder) {
    presenter.SetParticleSource(Presentation::Presenter::UiParticleSource());
    const auto red = SpriteOfColour("Red", 255, 0, 0);
    struct Case {
        const char* name;
        int screenOrder;
        std::string screenLayer;
        std::array<int, 3> seen;
    };
    const Case cases[] = {
        {"a screen above the sparkles' canvas", 10, "Default", {0, 255, 0}},
        {"a screen in a higher layer", -10, "Highest", {0, 255, 0}},
        {"a screen below the sparkles' canvas", -10, "Default", {255, 0, 0}},
    };
    for (const Case& c : cases) {
        Ref<Ui::Canvas> screen = MakeCanvas("Screen", c.screenOrder, c.screenLayer);
        screen->FitToScreen(Size, Size);
        MakeGraphic("Cover", screen->SceneObjectRef(), {100, 100}, {80, 80})->Color = Color(0, 1, 0, 1);
        Ref<Platform::SceneObject> effect = MakeRect("Sparkles", canvas->SceneObjectRef(), {100, 100}, {10, 10});
        Ref<Platform::UiParticleImage> sparkles = effect->AddComponent<Platform::UiParticleImage>();
        sparkles->StartSpeed = 0;
        sparkles->StartSize = 60;
        sparkles->Lifetime = 10;
        sparkles->Bursts = {{0, 5}};
        sparkles->ParticleSprite = red;
        sparkles->Play();
        Draw();
        EXPECT_EQ(At(100, 100), c.seen) << c.name;
        Platform::Destroy(screen->SceneObjectRef());
        Platform::Destroy(effect);
        RunFrames(1);
    }
}

}  // namespace
