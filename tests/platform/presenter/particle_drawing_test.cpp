#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/engine/ui_particle_image.h"
#include "platform/presenter/presenter.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"

namespace {

using Platform::Color;
using Platform::Ref;
namespace Ui = Platform::Ui;
namespace Presentation = Platform::Presentation;

constexpr int ParticleScreenSize = 200;

// A flying-reward effect as the meta screen's templates make it: the particle effect with an image
// beside it on its object, whose sprite is the picture of the particles.
class ParticleDrawingTest : public Testing::UiFixture {
protected:
    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, ParticleScreenSize, ParticleScreenSize}};
    Testing::TempFolder folder;
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    Ref<Platform::SceneObject> effectObject;
    Ref<Platform::UiParticleImage> effect;
    Ref<Ui::Image> picture;

    ParticleDrawingTest() {
        canvas->FitToScreen(ParticleScreenSize, ParticleScreenSize);
        presenter.SetParticleSource(Presentation::Presenter::UiParticleSource());
        effectObject = MakeRect("Effect", canvas->SceneObjectRef(), {100, 100}, {40, 40});
        effect = effectObject->AddComponent<Platform::UiParticleImage>();
        effect->Bursts = {{0, 1}};
        effect->StartSpeed = 0;
        effect->StartSize = 40;
        effect->Lifetime = 10;
        effect->Duration = 1;
        picture = effectObject->AddComponent<Ui::Image>();
        picture->SpriteRef = Ref<Platform::Sprite>(SpriteOfColour("Picture", 0, 0, 255));
    }

    // A 4 x 4 PNG of one colour, as a sprite (two alphas keep it from being drawn as a plain fill).
    std::shared_ptr<Platform::Sprite> SpriteOfColour(const std::string& name, int r, int g, int b) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888);
        for (int i = 0; i < 16; ++i) {
            auto* pixel = static_cast<Uint8*>(surface->pixels) + (i / 4) * surface->pitch + (i % 4) * 4;
            pixel[0] = static_cast<Uint8>(r);
            pixel[1] = static_cast<Uint8>(g);
            pixel[2] = static_cast<Uint8>(b);
            pixel[3] = i == 0 ? 254 : 255;
        }
        const auto path = folder.Path() / (name + ".png");
        IMG_SavePNG(surface, path.string().c_str());
        SDL_FreeSurface(surface);
        sprites.push_back(std::make_shared<Platform::Sprite>(name, Platform::Rect{0, 0, 4, 4}));
        sprites.back()->SetTexturePath(path);
        return sprites.back();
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

    std::vector<std::shared_ptr<Platform::Sprite>> sprites;
};

// The particles take the picture's sprite unless the effect has one of its own (a request's item
// picture); the picture is never drawn as a still, before, during or after a play.
TEST_F(ParticleDrawingTest, ParticlesDrawThePictureOfTheirEffectAndThePictureIsNoStill) {
    Draw();
    EXPECT_EQ(At(100, 100), (std::array<int, 3>{0, 0, 0})) << "an effect that has not played shows nothing";

    effect->Play();
    Draw();
    EXPECT_EQ(At(100, 100), (std::array<int, 3>{0, 0, 255})) << "the particle shows the picture's sprite";

    effect->ParticleSprite = Ref<Platform::Sprite>(SpriteOfColour("Item", 0, 255, 0));
    Draw();
    EXPECT_EQ(At(100, 100), (std::array<int, 3>{0, 255, 0})) << "the effect's own sprite comes first";

    effect->Clear();
    Draw();
    EXPECT_EQ(At(100, 100), (std::array<int, 3>{0, 0, 0})) << "no particle, no picture";
}

// A canvas on a higher sorting layer (the tutorial's dimming over the meta screen) covers the
// particles of a canvas below it, as it covers that canvas's images; particles on the top canvas
// are drawn over what lies below them.
TEST_F(ParticleDrawingTest, ParticlesAreDrawnInTheirCanvassPlace) {
    Ref<Ui::Canvas> overlay = MakeCanvas("Overlay", 0, "Highest");
    overlay->FitToScreen(ParticleScreenSize, ParticleScreenSize);
    Ref<Ui::Image> dimming = MakeGraphic("Fader", overlay->SceneObjectRef(), {100, 100}, {200, 200});
    dimming->Color = {1, 0, 0, 1};
    effect->Play();
    Draw();
    EXPECT_EQ(At(100, 100), (std::array<int, 3>{255, 0, 0})) << "the overlay covers the particles below it";

    effectObject->GetTransform().SetParent(overlay->SceneObjectRef()->TransformRef(), true);
    Draw();
    EXPECT_EQ(At(100, 100), (std::array<int, 3>{0, 0, 255})) << "particles above the dimming are seen";
}

}  // namespace
