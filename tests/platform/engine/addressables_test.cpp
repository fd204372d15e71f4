/*
 * Loads content by key through a catalogue in a temporary folder and checks the results, the error
 * texts and the freeing of released assets. The fixture writes the catalogue and its files before
 * each test; a test then asks for a key, runs frames until the handle completes and looks at the
 * handle's status, result or error. Two small component types are registered with the prefab
 * reader, so that a loaded popup can show whether references between objects survive reading and
 * copying.
 */
#include "platform/engine/addressables.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/assets.h"
#include "platform/ui/image.h"
#include "platform/engine/prefab_reader.h"
#include "support/scene_fixture.h"
#include "support/temp_folder.h"

namespace {

using Platform::AsyncOperationStatus;
using Platform::Ref;
using Platform::SceneObject;

class PrefabButton : public Platform::ComponentOf<PrefabButton> {
public:
    std::string Label;
};

class PrefabPopup : public Platform::ComponentOf<PrefabPopup> {
public:
    Ref<PrefabButton> Confirm;
    Ref<SceneObject> Body;
    // Reports both reference fields to whoever walks this component's references. A Ref field
    // added to the class has to be visited here too, or such a walk will miss it.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(Confirm);
        visitor.Visit(Body);
    }
};

// The lambda runs while the program's statics are initialised, so both type names are known to the
// reader before a test loads a prefab. The bool exists only to give that call a place to run.
const bool registered = [] {
    Platform::PrefabReader::RegisterComponent<PrefabButton>(
        "PrefabButton", [](PrefabButton& c, const nlohmann::ordered_json& f, Platform::PrefabReadContext&) {
            Platform::ReadField(f, "Label", c.Label);
        });
    Platform::PrefabReader::RegisterComponent<PrefabPopup>(
        "PrefabPopup", [](PrefabPopup& c, const nlohmann::ordered_json& f, Platform::PrefabReadContext& ctx) {
            // A missing field becomes a JSON null instead of an exception, and what a null
            // reference means is left to Reference.
            ctx.Reference(c.Confirm, f.value("Confirm", nlohmann::ordered_json()));
            ctx.Reference(c.Body, f.value("Body", nlohmann::ordered_json()));
        });
    return true;
}();

// Shows both ways of writing a reference: Confirm gives a path plus a component type, Body only a
// path. Paths start below the root, so "Popup" is not part of them, and they name objects that
// appear further down in the text.
constexpr const char* PopupPrefab = R"({
  "Name": "Popup",
  "RectTransform": {"AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
  "Components": [
    {"Type": "PrefabPopup", "Fields": {"Confirm": {"Path": "Body/Confirm", "Component": "PrefabButton"}, "Body": "Body"}}
  ],
  "Children": [
    {"Name": "Body", "RectTransform": {},
     "Children": [
       {"Name": "Confirm", "RectTransform": {"SizeDelta": [200, 80]}, "Active": false,
        "Components": [{"Type": "PrefabButton", "Fields": {"Label": "OK"}},
                       {"Type": "Image", "Fields": {"Color": [1, 0, 0, 1]}}]}
     ]}
  ]
})";

class Addressables : public Testing::SceneFixture {
protected:
    // Must stay above content, which is built from this folder's path; members are destroyed in
    // reverse order, so the folder also outlives it.
    Testing::TempFolder folder;
    // The qualified name is needed because the fixture has the same name as the class under test.
    Platform::Addressables content{folder.Path(), scheduler};

    void Write(const std::string& relative, const std::string& text) {
        // An output stream does not create missing directories, so the parent has to exist first.
        // The temporary stream closes at the end of its statement, which puts the text on disk
        // before Write returns.
        std::filesystem::create_directories((folder.Path() / relative).parent_path());
        std::ofstream(folder.Path() / relative) << text;
    }
    void SetUp() override {
        // Written after content has been constructed, so the catalogue cannot be needed by its
        // constructor. "Gone" deliberately points to a file that is never written, and "Broken" to
        // one with an unregistered component type.
        Write("catalog.json", R"({"Entries": {
            "Popup": {"Path": "prefabs/popup.json", "Type": "Prefab"},
            "ProductSpriteAtlas": {"Path": "atlases/products.json", "Type": "SpriteAtlas"},
            "Config": {"Path": "config/player.json", "Type": "Text"},
            "Broken": {"Path": "prefabs/broken.json", "Type": "Prefab"},
            "Gone": {"Path": "prefabs/none.json", "Type": "Prefab"}}})");
        Write("prefabs/popup.json", PopupPrefab);
        Write("prefabs/broken.json", R"({"Name": "Broken", "Components": [{"Type": "NoSuchType"}]})");
        Write("atlases/products.json",
              R"({"Name": "ProductSpriteAtlas", "Sprites": [{"Name": "ProductSpriteAtlas+Gems"}]})");
        Write("config/player.json", R"({"Energy": 5})");
    }
};

TEST_F(Addressables, LoadCompletesOnALaterFrameAndReadsThePrefab) {
    auto handle = content.LoadAssetAsync<SceneObject>("Popup");
    // Even a small local file must not complete within the call itself; callers can rely on having
    // time to attach to the handle.
    EXPECT_FALSE(handle.IsDone());
    RunUntilComplete(handle.Completion());
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << handle.Error();
    auto popupTemplate = std::dynamic_pointer_cast<SceneObject>(handle.Result());
    ASSERT_TRUE(popupTemplate);
    EXPECT_TRUE(popupTemplate->IsTemplate());

    Ref<SceneObject> copy = SceneObject::Instantiate(*popupTemplate);
    Ref<PrefabPopup> popup = copy->GetComponent<PrefabPopup>();
    ASSERT_TRUE(popup && popup->Confirm);
    EXPECT_EQ(popup->Confirm->Label, "OK");
    // Guards against a copy whose references still lead to the template's objects. Changing the
    // button through such a reference would alter the template.
    EXPECT_TRUE(popup->Confirm->GetTransform().IsChildOf(copy->GetTransform()))
        << "the reference points into the copy";
    EXPECT_TRUE(popup->Body == copy->GetTransform().Find("Body")->SceneObjectRef());
    EXPECT_FALSE(popup->Confirm->GetSceneObject().ActiveSelf());
    EXPECT_EQ(popup->Confirm->GetComponent<Platform::Ui::Image>()->Color, Platform::Color(1, 0, 0, 1));
}

TEST_F(Addressables, FailuresNameTheKey) {
    struct Case {
        const char* key;
        const char* fragment;
    };
    // One case for each stage that can fail: no catalogue entry, an entry whose file is absent,
    // and a file that cannot be turned into a prefab. The error must contain the key in all three.
    const Case cases[] = {
        {"Missing", "\"Missing\""},
        {"Gone", "could not be read"},
        {"Broken", "NoSuchType"},
    };
    for (const Case& c : cases) {
        auto handle = content.LoadAssetAsync<SceneObject>(c.key);
        RunUntilComplete(handle.Completion());
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed) << c.key;
        EXPECT_EQ(handle.Result(), nullptr);
        EXPECT_NE(handle.Error().find(c.key), std::string::npos) << handle.Error();
        EXPECT_NE(handle.Error().find(c.fragment), std::string::npos) << handle.Error();
    }
    // The key exists and its file is valid, but the requested type differs from the catalogue's.
    // The message calls a prefab a GameObject, not a SceneObject.
    auto wrongType = content.LoadAssetAsync<Platform::SpriteAtlas>("Popup");
    RunUntilComplete(wrongType.Completion());
    EXPECT_EQ(wrongType.Error(), "Content \"Popup\" is a GameObject, not a SpriteAtlas.");
}

TEST_F(Addressables, MissingCatalogueFailsInitialisation) {
    std::filesystem::remove(folder.Path() / "catalog.json");
    auto init = content.InitializeAsync();
    RunUntilComplete(init.Completion());
    EXPECT_EQ(init.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(init.Error().find("catalog.json"), std::string::npos);
}

TEST_F(Addressables, ReleasedAssetsAreSweptAndHeldOnesKept) {
    auto atlasHandle = content.LoadAssetAsync<Platform::SpriteAtlas>("ProductSpriteAtlas");
    auto textHandle = content.LoadAssetAsync<Platform::TextAsset>("Config");
    // Only the second handle is waited for; the atlas was requested first and has to be finished
    // by then, which the assertion on the cast pointer confirms.
    RunUntilComplete(textHandle.Completion());
    auto atlas = std::dynamic_pointer_cast<Platform::SpriteAtlas>(atlasHandle.Result());
    ASSERT_TRUE(atlas);
    Ref<Platform::Sprite> gems = atlas->GetSprite("ProductSpriteAtlas+Gems");
    EXPECT_TRUE(gems);
    EXPECT_EQ(std::dynamic_pointer_cast<Platform::TextAsset>(textHandle.Result())->Text(),
              R"({"Energy": 5})");

    content.Release(atlasHandle);
    // Releasing the same handle again must have no further effect: one asset is swept below, and
    // the count held for "Config" stays at 1.
    content.Release(atlasHandle);
    EXPECT_EQ(content.UnloadUnusedAssets(), 1);
    // The local atlas pointer still keeps the object's memory alive, so null here comes from the
    // unload marking the sprite as gone, not from the last pointer disappearing.
    EXPECT_TRUE(gems.IsNull()) << "sprites of a freed atlas test null";
    EXPECT_EQ(atlasHandle.Result(), nullptr);
    EXPECT_EQ(content.HeldCount("Config"), 1);
    EXPECT_EQ(content.LoadedAssetCount(), 1);
}

}  // namespace
