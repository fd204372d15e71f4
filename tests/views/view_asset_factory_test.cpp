/*
 * Tests a factory that hands out copies of view templates by id: lookup, placement under a parent,
 * the fall back to a caller's default, id listing, item sprites and validation. The first group of
 * tests fills Templates by hand with scene objects from the Template helper. The second group
 * writes a small content folder to disk and loads a factory asset from it by key, which covers the
 * path from TemplateKeys through prefabs to usable templates. Both groups end in the same calls,
 * so a template read from a prefab has to behave like one built in code.
 */
#include "views/view_asset_factory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/addressables.h"
#include "platform/engine/scene_object.h"
#include "support/capturing_logger.h"
#include "support/scene_fixture.h"
#include "support/temp_folder.h"
#include "views/view_kinds.h"
#include "views/view_prefab_components.h"

// Named, so that the full type names in messages are known texts.
namespace FactoryTesting {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;

// An item template: it shows a sprite.
class ICardFrame : public virtual IFrame<ICardFrame> {};
// The two frame types differ in Sprite(), and the sprite test relies on that: GetSpriteOfItem
// finds an answer among card templates and answers false for tiles.
class CardFrame final : public Platform::ComponentOf<CardFrame, Frame<ICardFrame>>,
                        public virtual ICardFrame {
public:
    Platform::Ref<Platform::Sprite> SpriteField;
    Platform::Ref<Platform::Sprite> Sprite() const { return SpriteField; }
};

// A template that shows no item sprite.
class ITileFrame : public virtual IFrame<ITileFrame> {};
class TileFrame final : public Platform::ComponentOf<TileFrame, Frame<ITileFrame>>,
                        public virtual ITileFrame {};

using CardFactory = ViewAssetFactory<ICardFrame, CardFrame>;
using TileFactory = ViewAssetFactory<ITileFrame, TileFrame>;

// A factory asset read from content.
class PlainFrameFactory final : public ViewAssetFactory<Frame<>, Frame<>> {};

}  // namespace FactoryTesting

// Both names must agree with the JSON written in SetUp: "$type" there reads
// "FactoryTesting.PlainFrameFactory, Tests", and "TemplateKeys" is the field that lists the
// templates.
KORVEL_TYPE(FactoryTesting::PlainFrameFactory, "FactoryTesting.PlainFrameFactory", "Tests") {
    type.Base<Platform::ScriptableObject>().Field("TemplateKeys", &Self::TemplateKeys);
}
KORVEL_SCRIPTABLE(FactoryTesting::PlainFrameFactory);

namespace FactoryTesting {

using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector3;

class ViewAssetFactoryTest : public Testing::SceneFixture {
protected:
    // With the id left null, a template answers to its object's name: Template("Gem") is found as
    // "Gem". Template("CoinA", "Coin") is found as "Coin", while its copies still show the name
    // CoinA.
    template <typename T = CardFrame>
    Ref<T> Template(const std::string& name, Platform::String id = nullptr) {
        Ref<T> frame = SceneObject::CreateWithRect(name)->AddComponent<T>();
        frame->IdField = std::move(id);
        frame->GetSceneObject().TransformRef()->SetLocalPosition({5, 5, 0});
        return frame;
    }
    static std::string NameOf(const ViewRef<ICardFrame>& view) { return view->RealSceneObject()->Name(); }

    Testing::CapturingEngineLog engineLog;
    Testing::ScopedLoggerInstance keepLoggerInstance;
};

TEST_F(ViewAssetFactoryTest, CopiesComeFromTheFirstTemplateWithExactlyThatId) {
    CardFactory factory;
    factory.Templates = {Template("CoinA", "Coin"), Template("Gem"), Template("CoinB", "Coin")};
    Ref<CardFrame> fallback = Template("Fallback");

    struct Case {
        Platform::String id;
        const char* copiedFrom;  // null: no template
    };
    // Ids are compared exactly, so "coin" and "GEM" miss although "Coin" and "Gem" exist. "Coin"
    // fits two templates, and the first in the list, CoinA, is the one copied.
    const Case cases[] = {
        {"Coin", "CoinA"}, {"Gem", "Gem"},       {"coin", nullptr},
        {"GEM", nullptr},  {"Missing", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = "\"" + c.id.Value() + "\"";
        // Starts out set, so that a null afterwards proves that a failed lookup clears the
        // reference instead of leaving the caller's old value in it.
        ViewRef<ICardFrame> tried = ViewRef<ICardFrame>(fallback);
        const bool found = factory.TryCreateCopy(c.id, tried);
        ViewRef<ICardFrame> copyOrDefault = factory.CreateCopyOrDefault(c.id, ViewRef<ICardFrame>(fallback));
        if (c.copiedFrom == nullptr) {
            EXPECT_FALSE(found) << what;
            EXPECT_TRUE(tried.IsNull()) << what;
            EXPECT_EQ(copyOrDefault, ViewRef<ICardFrame>(fallback)) << what << ": the default itself";
            continue;
        }
        ASSERT_TRUE(found) << what;
        const std::string copyName = std::string(c.copiedFrom) + "(Clone)";
        EXPECT_EQ(NameOf(tried), copyName) << what;
        EXPECT_EQ(NameOf(copyOrDefault), copyName) << what;
        EXPECT_NE(tried, copyOrDefault) << what << ": every call makes its own copy";
    }
    EXPECT_EQ(NameOf(ViewRef<ICardFrame>(fallback)), "Fallback");
    EXPECT_EQ(fallback->GetSceneObject().Parent(), nullptr) << "a default without parent stays where it is";
}

// A copy keeps its template's local position, here (5, 5, 0) relative to the board. The default is
// the caller's own object and already stands somewhere, so it is moved under the parent with its
// world position unchanged.
TEST_F(ViewAssetFactoryTest, ACopyUnderAParentKeepsItsLocalPlaceAndTheDefaultItsWorldPlace) {
    CardFactory factory;
    factory.Templates = {Template("Coin")};
    Ref<Frame<>> parent = SceneObject::CreateWithRect("Board")->AddComponent<Frame<>>();
    // With the board at (100, 50, 0), unscaled and unrotated, the default at world (10, 20, 0)
    // ends up at local (-90, -30, 0). A board at the origin would make local and world equal and
    // hide the difference between the two rules.
    parent->GetSceneObject().TransformRef()->SetPosition({100, 50, 0});
    Ref<CardFrame> fallback = Template("Fallback");
    fallback->GetSceneObject().TransformRef()->SetPosition({10, 20, 0});

    ViewRef<ICardFrame> tried;
    ASSERT_TRUE(factory.TryCreateCopy("Coin", parent->RectTransform(), tried));
    ViewRef<ICardFrame> copied = factory.CreateCopyOrDefault("Coin", parent->RectTransform(), nullptr);
    for (const ViewRef<ICardFrame>& copy : {tried, copied}) {
        EXPECT_EQ(copy->RealSceneObject()->Parent(), &parent->GetSceneObject());
        EXPECT_EQ(copy->RealSceneObject()->TransformRef()->LocalPosition(), (Vector3{5, 5, 0}));
    }

    ViewRef<ICardFrame> moved =
        factory.CreateCopyOrDefault("Missing", parent->RectTransform(), ViewRef<ICardFrame>(fallback));
    EXPECT_EQ(moved, ViewRef<ICardFrame>(fallback));
    EXPECT_EQ(fallback->GetSceneObject().Parent(), &parent->GetSceneObject());
    EXPECT_EQ(fallback->GetSceneObject().TransformRef()->Position(), (Vector3{10, 20, 0}));

    ViewRef<ICardFrame> none = ViewRef<ICardFrame>(fallback);
    // A miss must not attach anything either: the child count below would be four if it left a
    // copy behind.
    EXPECT_FALSE(factory.TryCreateCopy("coin", parent->RectTransform(), none));
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(parent->GetSceneObject().Children().size(), 3U) << "two copies and the default, nothing else";
}

TEST_F(ViewAssetFactoryTest, NeitherTemplateNorDefaultIsAnErrorNamingBothTypesAndTheId) {
    CardFactory factory;
    factory.Templates = {Template("Coin")};
    Ref<Frame<>> parent = SceneObject::CreateWithRect("Board")->AddComponent<Frame<>>();
    const std::string expected =
        "Unable to create copy of template of type FactoryTesting.ICardFrame FactoryTesting.CardFrame "
        "because no "
        "id Missing was found and no default value was provided";
    for (const bool withParent : {false, true}) {
        try {
            withParent ? factory.CreateCopyOrDefault("Missing", parent->RectTransform(), nullptr)
                       : factory.CreateCopyOrDefault("Missing", nullptr);
            FAIL() << "expected an error, parent: " << withParent;
        } catch (const Platform::GeneralException& error) {
            EXPECT_EQ(error.Message(), expected);
        }
    }
    EXPECT_TRUE(parent->GetSceneObject().Children().empty());
}

TEST_F(ViewAssetFactoryTest, IdsAreListedInTemplateOrder) {
    CardFactory empty;
    const Platform::Array<Platform::String> none = empty.GetAllIds();
    EXPECT_FALSE(none.IsNull());
    EXPECT_TRUE(none.empty());

    CardFactory factory;
    // Gives Coin, Gem, Coin. The first and last take their id from the object name, GemObject is
    // listed by its own id, the null entry is passed over, and the repeated id is kept.
    factory.Templates = {Template("Coin"), Template("GemObject", "Gem"), nullptr, Template("Coin")};
    const Platform::Array<Platform::String> ids = factory.GetAllIds();
    EXPECT_EQ(std::vector<Platform::String>(ids.begin(), ids.end()),
              (std::vector<Platform::String>{"Coin", "Gem", "Coin"}))
        << "an empty entry has no id";
}

TEST_F(ViewAssetFactoryTest, TheSpriteOfAnItemIsTheOneItsTemplateShows) {
    auto coinSprite = std::make_shared<Platform::Sprite>("Coin");
    CardFactory cards;
    cards.Templates = {Template("Coin"), Template("Blank")};
    cards.Templates[0]->SpriteField = coinSprite;

    struct Case {
        const char* id;
        bool found;
        Platform::Sprite* sprite;
    };
    // The return value tells whether a template was found, not whether it has a sprite: "Blank"
    // answers true with a null sprite, "coin" answers false with a null sprite.
    const Case cases[] = {
        {"Coin", true, coinSprite.get()}, {"Blank", true, nullptr}, {"coin", false, nullptr}};
    for (const Case& c : cases) {
        Ref<Platform::Sprite> sprite = coinSprite;
        EXPECT_EQ(cards.GetSpriteOfItem(c.id, sprite), c.found) << c.id;
        EXPECT_EQ(sprite.Get(), c.sprite) << c.id;
    }

    TileFactory tiles;
    // The id does exist here, so the false comes from the template type and not from the lookup.
    tiles.Templates = {Template<TileFrame>("Tile")};
    Ref<Platform::Sprite> sprite = coinSprite;
    EXPECT_FALSE(tiles.GetSpriteOfItem("Tile", sprite)) << "tile templates show no item";
    EXPECT_TRUE(sprite.IsNull());
}

TEST_F(ViewAssetFactoryTest, ValidationRefusesATemplateWithoutIdAndSkipsEmptyEntries) {
    CardFactory factory;
    factory.Templates = {nullptr, Template("Coin")};
    EXPECT_NO_THROW(factory.OnValidate());

    factory.Templates.push_back(Template(""));
    try {
        factory.OnValidate();
        FAIL() << "expected ArgumentException";
    } catch (const Platform::ArgumentException& error) {
        EXPECT_EQ(error.Message(),
                  "Template of type FactoryTesting.CardFrame  (FactoryTesting.CardFrame) has no id");
    }
}

class ViewAssetFactoryContentTest : public ViewAssetFactoryTest {
protected:
    void SetUp() override {
        RegisterViewPrefabComponents();
        // Each entry maps a key to a file and its kind. The names in TemplateKeys are keys of this
        // same catalog, so a prefab needs an entry here before a factory can use it.
        Write("catalog.json", R"({"Entries": {
            "Frames": {"Path": "frames.json", "Type": "ScriptableObject"},
            "BadFrames": {"Path": "bad_frames.json", "Type": "ScriptableObject"},
            "Coin": {"Path": "prefabs/coin.json", "Type": "Prefab"},
            "Gem": {"Path": "prefabs/gem.json", "Type": "Prefab"},
            "Bare": {"Path": "prefabs/bare.json", "Type": "Prefab"}}})");
        Write("frames.json",
              R"({"$type": "FactoryTesting.PlainFrameFactory, Tests", "TemplateKeys": ["Coin", "Gem"]})");
        Write("bad_frames.json",
              R"({"$type": "FactoryTesting.PlainFrameFactory, Tests", "TemplateKeys": ["Coin", "Bare"]})");
        // Key, object name and id are told apart here: the object is called CoinFrame, yet its Id
        // makes it answer to "Coin". The Gem prefab sets no Id and falls back to its name.
        Write(
            "prefabs/coin.json",
            R"({"Name": "CoinFrame", "RectTransform": {}, "Components": [{"Type": "Frame", "Fields": {"Id": "Coin"}}]})");
        Write("prefabs/gem.json",
              R"({"Name": "Gem", "RectTransform": {}, "Components": [{"Type": "Frame"}]})");
        Write("prefabs/bare.json", R"({"Name": "Bare", "RectTransform": {}})");
    }
    void Write(const std::string& relative, const std::string& text) {
        // An ofstream does not create folders, so "prefabs" has to exist first. The temporary
        // stream closes at the end of its statement, so the text is written out before a load
        // begins.
        std::filesystem::create_directories((folder.Path() / relative).parent_path());
        std::ofstream(folder.Path() / relative) << text;
    }
    // Returns the handle whether the load succeeded or failed, so the caller has to look at Status
    // before it uses Result.
    Platform::AsyncOperationHandle Load(const std::string& key) {
        Platform::AsyncOperationHandle handle = content.LoadAssetAsync<PlainFrameFactory>(key);
        RunUntilComplete(handle.Completion());
        return handle;
    }

    // Must stay above content, which is built from this path. Both are built before SetUp writes
    // the catalog, so constructing the loader cannot depend on that file being there.
    Testing::TempFolder folder;
    Platform::Addressables content{folder.Path(), scheduler};
};

TEST_F(ViewAssetFactoryContentTest, AFactoryAssetReadsItsTemplatePrefabs) {
    Platform::AsyncOperationHandle handle = Load("Frames");
    ASSERT_EQ(handle.Status(), Platform::AsyncOperationStatus::Succeeded) << handle.Error();
    auto factory = std::dynamic_pointer_cast<PlainFrameFactory>(handle.Result());
    ASSERT_TRUE(factory);
    const Platform::Array<Platform::String> ids = factory->GetAllIds();
    EXPECT_EQ(std::vector<Platform::String>(ids.begin(), ids.end()),
              (std::vector<Platform::String>{"Coin", "Gem"}));

    ViewRef<Frame<>> copy;
    ASSERT_TRUE(factory->TryCreateCopy("Coin", copy));
    EXPECT_EQ(copy->RealSceneObject()->Name(), "CoinFrame(Clone)");
    EXPECT_EQ(copy->Id(), "Coin");
}

// One unusable template fails the whole asset, although "Coin" in the same list is fine.
TEST_F(ViewAssetFactoryContentTest, ATemplatePrefabWithoutTheViewFailsTheLoad) {
    Platform::AsyncOperationHandle handle = Load("BadFrames");
    EXPECT_EQ(handle.Status(), Platform::AsyncOperationStatus::Failed);
    EXPECT_NE(handle.Error().find("The template \"Bare\" has no Frame component."), std::string::npos)
        << handle.Error();
}

}  // namespace FactoryTesting
