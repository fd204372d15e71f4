/*
 * Checks the item pictures against the board content and draws them all on one sheet. Both tests
 * take the item ids from the content JSON and load the sprite atlases by key through the fixture's
 * addressables, waiting for each load to complete. The first only looks sprites up by name; the
 * second lays them out on a canvas, renders it offscreen, saves a PNG and examines both the saved
 * file and the rendered pixels.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/addressables.h"
#include "platform/engine/assets.h"
#include "platform/presenter/presenter.h"
#include "platform/ui/graphic.h"
#include "support/ui_fixture.h"

namespace {

namespace Presentation = Platform::Presentation;

// Every item type of the board content, in content order.
std::vector<std::string> ContentTypeIds() {
    std::ifstream file(std::filesystem::path(KORVEL_TEST_ASSETS_DIR) / "Configurations" / "MergeBoardContent.json");
    std::stringstream text;
    text << file.rdbuf();
    // A missing or empty file makes the parse throw, and so does a missing key in the at() calls
    // below, so bad content fails the test instead of giving an empty list. ordered_json keeps
    // object members in file order, where plain json would sort them by key.
    const auto json = nlohmann::ordered_json::parse(text.str());
    std::vector<std::string> ids;
    for (const auto& chain : json.at("MergeChainConfigurations")) {
        for (const auto& item : chain.at("MergeChain")) {
            ids.push_back(item.at("TYPEID").get<std::string>());
        }
    }
    return ids;
}

class MergeItemPictures : public Testing::UiFixture {
protected:
    // Members are built after the base class, so the fixture's scheduler already exists when it is
    // passed in here.
    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};

    // Returns null when the result is not a sprite atlas. The EXPECT records a failed load but
    // does not stop the test, so callers assert on the pointer before using it.
    std::shared_ptr<Platform::SpriteAtlas> LoadAtlas(const std::string& key) {
        Platform::AsyncOperationHandle handle = content.LoadAssetAsync<Platform::SpriteAtlas>(key);
        RunUntilComplete(handle.Completion());
        EXPECT_EQ(handle.Status(), Platform::AsyncOperationStatus::Succeeded) << handle.Error();
        return std::dynamic_pointer_cast<Platform::SpriteAtlas>(handle.Result());
    }
};

// A content change that adds or renames an item needs the atlas regenerated; a stale atlas shows
// an empty cell on the board.
TEST_F(MergeItemPictures, EveryItemTypeOfTheContentHasItsPicture) {
    const std::shared_ptr<Platform::SpriteAtlas> atlas = LoadAtlas("MergeItemSpriteAtlas");
    ASSERT_NE(atlas, nullptr);
    const std::vector<std::string> ids = ContentTypeIds();
    // Without a lower bound, a list that came back short or empty would let the loop below pass
    // having checked little or nothing.
    EXPECT_GE(ids.size(), 100u);
    for (const std::string& id : ids) {
        EXPECT_TRUE(atlas->GetSprite("MergeItemSpriteAtlas+" + id)) << id << " has no picture";
    }
    const std::shared_ptr<Platform::SpriteAtlas> board = LoadAtlas("MergeBoardSpriteAtlas");
    ASSERT_NE(board, nullptr);
    for (const char* name : {"CobWeb", "BoxedIn1", "BoxedIn2", "BoxedIn3", "Clock", "Finger", "TileLight",
                             "TileDark", "SelectionMarker", "HolderSlot"}) {
        EXPECT_TRUE(board->GetSprite(std::string("MergeBoardSpriteAtlas+") + name)) << name;
    }
}

// The contact sheet: every item on a tile, chains in content order, written for a person to look at.
TEST_F(MergeItemPictures, ContactSheetOfAllItems) {
    const std::shared_ptr<Platform::SpriteAtlas> atlas = LoadAtlas("MergeItemSpriteAtlas");
    const std::shared_ptr<Platform::SpriteAtlas> board = LoadAtlas("MergeBoardSpriteAtlas");
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(board, nullptr);
    Platform::Ref<Platform::Ui::Canvas> canvas = MakeCanvas("Sheet");
    Platform::Ref<Platform::SceneObject> root = canvas->SceneObjectRef();
    Platform::Ref<Platform::Ui::Image> backdrop =
        MakeGraphic("Backdrop", root, {ScreenWidth / 2.0f, ScreenHeight / 2.0f}, {ScreenWidth, ScreenHeight});
    backdrop->Color = Platform::Color(0.20f, 0.15f, 0.32f, 1.0f);

    const std::vector<std::string> ids = ContentTypeIds();
    constexpr int Columns = 8;
    constexpr float Cell = 134.0f;
    const float left = (ScreenWidth - Columns * Cell) / 2.0f;
    const float top = 60.0f;
    std::set<const Platform::Sprite*> distinct;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Positions are cell centres. Item 10 falls in column 2 of row 1, so x is left + 268 + 67
        // and y is 60 + 134 + 67 = 261.
        const float x = left + Cell * static_cast<float>(i % Columns) + Cell / 2.0f;
        const float y = top + Cell * static_cast<float>(i / Columns) + Cell / 2.0f;
        Platform::Ref<Platform::Ui::Image> tile = MakeGraphic("Tile" + std::to_string(i), root, {x, y}, {Cell - 6, Cell - 6});
        // Row plus column gives a checkerboard. With eight columns, the parity of i alone would
        // give vertical stripes: items 0 and 8 would match, whereas here 0 is light and 8 is dark.
        tile->SpriteRef = board->GetSprite((i / Columns + i % Columns) % 2 == 0 ? "MergeBoardSpriteAtlas+TileLight"
                                                                                 : "MergeBoardSpriteAtlas+TileDark");
        tile->Type = Platform::Ui::ImageType::Sliced;
        Platform::Ref<Platform::Ui::Image> picture = MakeGraphic(ids[i], root, {x, y}, {Cell - 14, Cell - 14});
        picture->SpriteRef = atlas->GetSprite("MergeItemSpriteAtlas+" + ids[i]);
        picture->PreserveAspect = true;
        // Sprites are compared by address, so two ids that resolve to the same sprite object leave
        // the set smaller than the id list.
        distinct.insert(picture->SpriteRef.Get());
    }
    EXPECT_EQ(distinct.size(), ids.size()) << "two item types share a picture";
    RunFrames(1);

    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, ScreenWidth, ScreenHeight}};
    presenter.Draw(scene);
    const std::filesystem::path folder = KORVEL_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "all_items.png";
    ASSERT_TRUE(presenter.SaveScreenshot(file));
    // Reading the PNG back proves that it decodes and has the full screen size, which a successful
    // save alone does not show.
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, ScreenWidth);
    EXPECT_EQ(loaded->h, ScreenHeight);
    SDL_FreeSurface(loaded);
    // Each channel is cut to a whole number from 0 to 15, so a blue of 0.32 becomes 4 and tiny
    // shade differences do not count as new colours. A sheet with only the backdrop would stay far
    // below the limit. The samples, one every 8 pixels each way, come from the presenter and not
    // from the saved file.
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < ScreenHeight; y += 8) {
        for (int x = 0; x < ScreenWidth; x += 8) {
            const Platform::Color c = presenter.ReadPixel(x, y);
            colours.insert({static_cast<int>(c.r * 15), static_cast<int>(c.g * 15), static_cast<int>(c.b * 15)});
        }
    }
    EXPECT_GT(colours.size(), 60u) << "all_items.png is blank";
}

}  // namespace
