/*
 * Drives the asset service against a small catalog in a temporary folder, so loads, failures and
 * unloads go through Addressables. Loads finish only as frames run: a test starts a task, steps
 * frames, then looks at the task, the service's handle table, the held count and the captured log.
 * The central rule is that the table keeps one handle per id, shared by the loads of that id,
 * dropped on unload or failure but kept when a waiter cancels.
 */
#include "content/engine_addressable_asset_service.h"

#include <gtest/gtest.h>

#include <fstream>

#include "content/engine_transform_wrappers.h"
#include "platform/ui/image.h"
#include "support/capturing_logger.h"
#include "support/scene_fixture.h"
#include "support/temp_folder.h"

namespace {

using namespace Korvel::Services::Engine;
using Platform::Ref;
using Platform::SceneObject;

class AssetServiceView : public Platform::ComponentOf<AssetServiceView> {};

class EngineAddressableAssetServiceTest : public Testing::SceneFixture {
protected:
    Testing::TempFolder folder;
    // Declaration order matters: content takes the folder's path and the service takes logger and
    // content, so each is built after what it uses and destroyed before it.
    Platform::Addressables content{folder.Path(), scheduler};
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    EngineAddressableAssetService service{logger, content};
    Platform::CancellationToken none = Platform::CancellationToken::None();

    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((folder.Path() / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the next step. Opening truncates, so writing catalog.json again replaces the
        // whole catalog.
        std::ofstream(folder.Path() / relative) << text;
    }
    void SetUp() override {
        Write("catalog.json", R"({"Entries": {
            "MainMenu": {"Path": "prefabs/menu.json", "Type": "Prefab"},
            "Icon": {"Path": "prefabs/icon.json", "Type": "Prefab"},
            "ProductSpriteAtlas": {"Path": "atlases/products.json", "Type": "SpriteAtlas"}}})");
        Write("prefabs/menu.json", R"({"Name": "MainMenu", "RectTransform": {}})");
        Write("prefabs/icon.json",
              R"({"Name": "Icon", "RectTransform": {}, "Components": [{"Type": "Image"}]})");
        // The atlas holds both the full id and the bare name Gems, so a lookup by the part after
        // the separator would return the wrong sprite.
        Write(
            "atlases/products.json",
            R"({"Name": "ProductSpriteAtlas", "Sprites": [{"Name": "ProductSpriteAtlas+Gems"}, {"Name": "Gems"}]})");
    }
    template <typename T>
    T Await(const Platform::Task<T>& task) {
        // Result is read only after the task is done; it throws an AggregateException if the load
        // faulted, so tests that expect a fault call RunUntilComplete themselves.
        RunUntilComplete(task);
        return task.Result();
    }
};

TEST_F(EngineAddressableAssetServiceTest, TwoLoadsInOneFrameShareOneHandleAndOneUnloadReleasesIt) {
    // Neither load is awaited before the second starts, so the second has to find the first one's
    // pending handle.
    auto first = service.LoadViewAsset<SceneObject>("MainMenu", none);
    auto second = service.LoadViewAsset<SceneObject>("MainMenu", none);
    EXPECT_TRUE(service.IsLoaded("MainMenu")) << "the handle is stored before the load completes";
    EXPECT_EQ(service.AssetHandles.size(), 1U);
    auto a = Await(first);
    auto b = Await(second);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(content.HeldCount("MainMenu"), 1) << "one handle for both users";

    EXPECT_TRUE(service.Unload("MainMenu"));
    EXPECT_FALSE(service.IsLoaded("MainMenu"));
    EXPECT_EQ(content.HeldCount("MainMenu"), 0);
    EXPECT_FALSE(service.Unload("MainMenu"));
    EXPECT_EQ(logger->Lines(),
              std::vector<std::string>{"[Unload]: Cannot find handle with Id \"MainMenu\" to unload."});

    auto third = service.LoadViewAsset<SceneObject>("MainMenu", none);
    EXPECT_TRUE(Await(third));
    EXPECT_NE(service.AssetHandles.at("MainMenu"), Platform::AsyncOperationHandle()) << "a new handle";
    EXPECT_TRUE(service.UnloadAll());
    EXPECT_TRUE(service.UnloadAll()) << "also on an empty table";
}

TEST_F(EngineAddressableAssetServiceTest, SecondLoadAsAnotherTypeIsATypeMismatch) {
    Await(service.LoadViewAsset<SceneObject>("MainMenu", none));
    // A wrong type faults the task, unlike a failed load, which is logged and yields null.
    auto asAtlas = service.LoadViewAsset<Platform::SpriteAtlas>("MainMenu", none);
    RunUntilComplete(asAtlas);
    ASSERT_TRUE(asAtlas.IsFaulted());
    try {
        asAtlas.Result();
    } catch (const Platform::AggregateException& error) {
        EXPECT_EQ(error.InnerExceptions().at(0)->Message(),
                  "Loaded asset with id: \"MainMenu\" type does not match requested type: \"SpriteAtlas\", "
                  "is \"GameObject\"");
    }
}

TEST_F(EngineAddressableAssetServiceTest, FailedLoadIsLoggedAndForgottenSoALaterLoadRetries) {
    auto missing = service.LoadViewAsset<SceneObject>("Later", none);
    EXPECT_EQ(Await(missing), nullptr);
    EXPECT_FALSE(service.IsLoaded("Later"));
    ASSERT_EQ(logger->Lines().size(), 1U);
    EXPECT_NE(logger->Lines()[0].find("\"Later\""), std::string::npos) << logger->Lines()[0];

    Write("catalog.json", R"({"Entries": {"Later": {"Path": "prefabs/menu.json", "Type": "Prefab"}}})");
    // Built after the rewrite, so the new catalog is the one it reads; the two services share only
    // the logger.
    Platform::Addressables fresh(folder.Path(), scheduler);
    EngineAddressableAssetService retrying(logger, fresh);
    EXPECT_TRUE(Await(retrying.LoadViewAsset<SceneObject>("Later", none)));
}

TEST_F(EngineAddressableAssetServiceTest, ALoadCancelledAndThenFailedLeavesNothingBehind) {
    // late.json is not written yet, so the catalog knows the id but the load behind it fails.
    Write("catalog.json", R"({"Entries": {"Late": {"Path": "prefabs/late.json", "Type": "Prefab"}}})");
    content.SetCompletionFrames(3);
    Platform::CancellationTokenSource source;
    auto cancelled = service.LoadViewAsset<SceneObject>("Late", source.Token());
    // Joins the same pending handle. One waiter is cancelled after 1 frame and the other stays
    // until the failure, so both ways of leaving meet on one handle.
    auto sharing = service.LoadViewAsset<SceneObject>("Late", none);
    RunFrames(1);
    source.Cancel();
    RunFrames(1);
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_EQ(Await(sharing), nullptr) << "a waiter of the failed load gets null, not a type error";
    RunFrames(5);
    EXPECT_FALSE(service.IsLoaded("Late"));
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Warning).size(), 1U)
        << "the failure is logged once";

    // Cancelled once more, and the failure comes when nobody waits for it any more.
    Platform::CancellationTokenSource again;
    auto abandoned = service.LoadViewAsset<SceneObject>("Late", again.Token());
    // Cancelled before a frame has run; the 5 frames then cover the 3 that completion takes, so
    // the failure has to be cleaned up with no waiter left.
    again.Cancel();
    RunFrames(5);
    EXPECT_TRUE(abandoned.IsCanceled());
    Write("prefabs/late.json", R"({"Name": "Late", "RectTransform": {}})");
    auto later = service.LoadViewAsset<SceneObject>("Late", none);
    const auto loaded = Await(later);
    ASSERT_TRUE(loaded) << "a later load starts afresh";
    EXPECT_EQ(loaded->Name(), "Late");
    // A count of 1 means the handles of the two failed loads are no longer held.
    EXPECT_EQ(content.HeldCount("Late"), 1);
}

TEST_F(EngineAddressableAssetServiceTest, SpritesByAtlasId) {
    Platform::String atlasId;
    EXPECT_TRUE(IAssetService::TryGetAtlasId("ProductSpriteAtlas+Gems", atlasId));
    EXPECT_EQ(atlasId, "ProductSpriteAtlas");
    // The id is cut at the first separator, so the rest may contain more of them.
    EXPECT_TRUE(IAssetService::TryGetAtlasId("A+B+C", atlasId));
    EXPECT_EQ(atlasId, "A");
    // On failure the output is reset to null rather than keeping the A from the call before.
    EXPECT_FALSE(IAssetService::TryGetAtlasId("NoSeparator", atlasId));
    EXPECT_TRUE(atlasId.IsNull());
    EXPECT_EQ(IAssetService::CreateCompositeKey("Config", "Item"), "Config+Item");

    Ref<Platform::Sprite> sprite = Await(service.LoadSprite("ProductSpriteAtlas+Gems", none));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Name(), "ProductSpriteAtlas+Gems") << "looked up under the whole id";
    EXPECT_TRUE(service.IsLoaded("ProductSpriteAtlas"));

    // The atlas does contain a sprite named Gems, but without a separator no atlas can be worked
    // out, so the result is null and a log line. A well-formed id whose sprite is absent, as
    // below, faults instead.
    EXPECT_FALSE(Await(service.LoadSprite("Gems", none)));
    EXPECT_EQ(logger->Lines().back(),
              "[GetSpriteFromAtlas]: Unable to find atlas separator for sprite Gems. Id should contain +");
    EXPECT_EQ(service.AssetHandles.size(), 1U) << "nothing loaded for an id without separator";

    auto absent = service.LoadSprite("ProductSpriteAtlas+Coins", none);
    RunUntilComplete(absent);
    ASSERT_TRUE(absent.IsFaulted());
    EXPECT_EQ(absent.Exception()->InnerExceptions().at(0)->Message(),
              "Sprite with id \"ProductSpriteAtlas+Coins\" not found in ProductSpriteAtlas.");
}

TEST_F(EngineAddressableAssetServiceTest, InstantiateGivesAnInactiveComponentOwnedByTheCaller) {
    Ref<SceneObject> parent = SceneObject::CreateWithRect("Parent");
    auto parentWrapper = std::make_shared<EngineRectTransformWrapper>(parent->TransformRef());
    Ref<Platform::Ui::Image> image =
        Await(service.InstantiateSceneObject<Platform::Ui::Image>("Icon", none, parentWrapper));
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(image->GetTransform().Parent() == parent->TransformRef());

    // Icon carries only an Image. The component is looked up on the copy, so the copy already
    // exists when the fault is raised, and the caller gets no reference to it.
    auto wrong = service.InstantiateSceneObject<AssetServiceView>("Icon", none);
    RunUntilComplete(wrong);
    ASSERT_TRUE(wrong.IsFaulted());
    EXPECT_EQ(wrong.Exception()->InnerExceptions().at(0)->Message(),
              "Tried to get component AssetServiceView from an instantiated object with id Icon and name "
              "Icon(Clone) but it "
              "was not present. Did you forget to add that component to the object?");
    EXPECT_TRUE(scene.Find("Icon(Clone)")) << "the instance stays in the scene";

    EXPECT_TRUE(service.Unload("Icon"));
    EXPECT_FALSE(image.IsNull()) << "instances outlive the unload of their template";
    auto wrapped = Await(service.LoadSceneObject("MainMenu", none));
    EXPECT_EQ(wrapped->Id(), "MainMenu");
}

TEST_F(EngineAddressableAssetServiceTest, CancellationEndsTheWaitAndKeepsTheLoad) {
    Platform::CancellationTokenSource source;
    // Five frames keep the load pending while its only waiter is cancelled. The handle stays in
    // the table, so the next load joins it.
    content.SetCompletionFrames(5);
    auto load = service.LoadViewAsset<SceneObject>("MainMenu", source.Token());
    RunFrames(1);
    source.Cancel();
    RunFrames(1);
    EXPECT_TRUE(load.IsCanceled());
    EXPECT_TRUE(service.IsLoaded("MainMenu"));
    EXPECT_TRUE(Await(service.LoadViewAsset<SceneObject>("MainMenu", none)));
    EXPECT_TRUE(Await(service.SynchronizeWithServers(none)));
}

}  // namespace
