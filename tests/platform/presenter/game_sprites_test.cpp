/*
 * Checks the sprite atlases on disk, both as data and as drawn. One test finds the atlases in the
 * catalog, loads each through the asset system and examines the pixels under its sprites. The
 * other draws two sprites on a canvas with an offscreen presenter and reads single pixels back.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/addressables.h"
#include "platform/presenter/presenter.h"
#include "support/ui_fixture.h"

namespace {

using Platform::Ref;
namespace Ui = Platform::Ui;
namespace Presentation = Platform::Presentation;

// The committed atlases, loaded the way the game loads them.
class GameSpritesTest : public Testing::UiFixture {
protected:
    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};

    std::shared_ptr<Platform::SpriteAtlas> Load(const std::string& key) {
        Platform::AsyncOperationHandle handle = content.LoadAssetAsync<Platform::SpriteAtlas>(key);
        // The load is asynchronous, so frames must run before the status and result can be read.
        RunFrames(2);
        EXPECT_EQ(handle.Status(), Platform::AsyncOperationStatus::Succeeded) << handle.Error();
        // Gives null when the result is not a sprite atlas, so callers check it before use.
        return std::dynamic_pointer_cast<Platform::SpriteAtlas>(handle.Result());
    }

    static std::vector<std::string> AtlasKeys() {
        std::ifstream in(std::string(KORVEL_TEST_ASSETS_DIR) + "/catalog.json");
        const auto catalog = nlohmann::json::parse(in);
        std::vector<std::string> keys;
        for (const auto& [key, entry] : catalog.at("Entries").items()) {
            // An entry without a type counts as an empty one and is passed over.
            if (entry.value("Type", "") == "SpriteAtlas") {
                keys.push_back(key);
            }
        }
        return keys;
    }
};

// Every sprite sits inside its texture, shows something, and a sliced one's borders leave it a middle.
TEST_F(GameSpritesTest, EverySpriteLiesInsideItsTextureAndIsNotEmpty) {
    const std::vector<std::string> keys = AtlasKeys();
    // Without this an empty key list would let the loop pass with nothing checked.
    ASSERT_GE(keys.size(), 2u);
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        auto atlas = Load(key);
        ASSERT_NE(atlas, nullptr);
        ASSERT_GT(atlas->SpriteCount(), 0);
        // The texture of the first sprite stands for the whole atlas: the other sprites are
        // measured against it too.
        SDL_Surface* loaded = IMG_Load(atlas->Sprites().begin()->second->TexturePath().string().c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // The conversion returns a new surface with a known layout of four bytes a pixel, so the
        // loaded one can be freed at once.
        SDL_Surface* texture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        for (const auto& [name, sprite] : atlas->Sprites()) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(name.starts_with(key + "+")) << "sprites carry their whole sprite id";
            const Platform::Rect r = sprite->GetRect();
            // These bounds stop the test on failure, because the pixel loop below would otherwise
            // read outside the surface.
            ASSERT_GE(r.x, 0);
            ASSERT_GE(r.y, 0);
            ASSERT_LE(r.x + r.width, texture->w);
            ASSERT_LE(r.y + r.height, texture->h);
            const Platform::SpriteBorder b = sprite->Border();
            // Strictly less, so borders of 20 and 20 fail on a sprite 40 wide: no middle would be
            // left to stretch.
            EXPECT_LT(b.Left + b.Right, r.width);
            EXPECT_LT(b.Top + b.Bottom, r.height);
            int visible = 0;
            for (int y = static_cast<int>(r.y); y < r.y + r.height; ++y) {
                for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x) {
                    // Rows are pitch bytes apart, which may be more than width * 4; byte 3 of a
                    // pixel is its alpha on a little-endian machine.
                    visible +=
                        static_cast<const Uint8*>(texture->pixels)[y * texture->pitch + x * 4 + 3] > 32;
                }
            }
            // More than a tenth of the rectangle must have an alpha above 32 of 255.
            EXPECT_GT(visible, r.width * r.height / 10);
        }
        SDL_FreeSurface(texture);
    }
}

// The art as a screen shows it: a stretched green button stays green in its middle and keeps its
// rounded corners clear; a tinted dimmer is its colour.
TEST_F(GameSpritesTest, SlicedButtonAndTintedDimmerDrawAsTheirArt) {
    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, 400, 400}};
    auto atlas = Load("UiSpriteAtlas");
    ASSERT_NE(atlas, nullptr);
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    canvas->FitToScreen(400, 400);
    Ref<Ui::Image> dimmer = MakeGraphic("Dimmer", canvas->SceneObjectRef(), {200, 200}, {400, 400});
    dimmer->SpriteRef = atlas->GetSprite("UiSpriteAtlas+Dimmer");
    dimmer->Color = {0, 0, 1, 1};
    // Made after the dimmer and drawn over it. Centred on (200, 300) at 360 by 140, it covers x
    // from 20 to 380 and y from 230 to 370.
    Ref<Ui::Image> button = MakeGraphic("Button", canvas->SceneObjectRef(), {200, 300}, {360, 140});
    button->SpriteRef = atlas->GetSprite("UiSpriteAtlas+ButtonGreen");
    button->Type = Ui::ImageType::Sliced;
    RunFrames(1);
    presenter.Draw(scene);

    const Platform::Color middle = presenter.ReadPixel(200, 300);
    EXPECT_GT(middle.g, middle.r + 0.2f);
    EXPECT_GT(middle.g, middle.b + 0.2f);
    // One pixel inside the button's corner at (20, 370), where a rounded shape is clear.
    const Platform::Color corner = presenter.ReadPixel(21, 369);
    EXPECT_NEAR(corner.b, 1.0f, 0.01f) << "the rounded corner shows the dimmer behind";
    // At y 100 the button does not reach, so the blue tint is seen alone.
    const Platform::Color below = presenter.ReadPixel(200, 100);
    EXPECT_NEAR(below.r, 0.0f, 0.01f);
    EXPECT_NEAR(below.b, 1.0f, 0.01f);
}

}  // namespace
