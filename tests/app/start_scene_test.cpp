/*
 * Loads the start scene from the asset folder and checks which factories it yields, how the
 * options change them and what an instance of it holds. Load starts the asynchronous load and
 * Loaded runs it to its end. Instantiate then makes a copy whose Bootstrap receives the loaded
 * factories, while the template they came with has to stay unchanged, since later loads use it
 * again.
 */
#include <gtest/gtest.h>

#include "app/bootstrap.h"
#include "app/game_environments.h"
#include "app/game_view_factory_asset.h"
#include "app/qm_game_view_factory_asset.h"
#include "app/start_scene.h"
#include "platform/engine/scene.h"
#include "platform/runtime/exception.h"
#include "support/frame_fixture.h"

namespace {

using namespace Korvel::Services;

// The committed start scene and factory assets, read as the program reads them.
class StartSceneTest : public Testing::FrameFixture {
protected:
    // The declaration order matters: the scope needs a constructed scene, and because members are
    // destroyed in reverse, the scope ends before the scene it refers to.
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};

    Platform::Task<StartScene::LoadedScene> Load(StartScene::Options options) {
        return StartScene::Load(content, std::move(options), {});
    }
    // Uses EXPECT_TRUE because the fatal ASSERT macros return without a value and so cannot stand
    // in a function that returns a LoadedScene. Tests of a failing load call Load instead and look
    // at the task.
    StartScene::LoadedScene Loaded(StartScene::Options options = {}) {
        auto task = Load(std::move(options));
        EXPECT_TRUE(RunUntilComplete(task, 50));
        return task.Result();
    }
};

TEST_F(StartSceneTest, TheSceneNamesTheGameEnvironmentAndTheEngineView) {
    // The options are left at their defaults, so the factories checked here are the ones the scene
    // itself names.
    const StartScene::LoadedScene loaded = Loaded();
    EXPECT_NE(std::dynamic_pointer_cast<QmDevelopmentGameEnvironmentFactory>(loaded.EnvironmentFactory), nullptr);
    ASSERT_NE(loaded.ViewFactory, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<QmEngineGameViewFactoryAsset>(loaded.ViewFactory), nullptr)
        << "the game's own screens";
    EXPECT_EQ(loaded.ViewFactory->InitialMenu, Platform::String("QmMetaGameMenuController"));
    EXPECT_FALSE(loaded.RunHeadlessly);

    // The configuration's own references are loaded with it; no secret is in the client's.
    const auto& dependencies = *loaded.EnvironmentFactory->Dependencies;
    const NetworkConfig network = dependencies.GetNetworkingConfigurationAsset()->GetNetworkConfig();
    EXPECT_TRUE(network.UseBackendForServiceRequests) << "the game plays through its backend's cloud functions";
    EXPECT_TRUE(network.DeveloperSecretKey.IsNullOrEmpty());
    EXPECT_NE(dependencies.GetLocalizationAsset(), nullptr);
    EXPECT_TRUE(dependencies.GetStartingStore().FeatureFlag());
}

TEST_F(StartSceneTest, TheInstanceHoldsTheFactoriesAndItsOwnCamera) {
    const StartScene::LoadedScene loaded = Loaded();
    // The test owns this copy and destroys it at the end. Its Bootstrap carries the factories,
    // while the template's Bootstrap must still have none.
    Platform::Ref<Platform::SceneObject> instance = StartScene::Instantiate(loaded);
    Bootstrap* bootstrap = StartScene::FindBootstrap(*instance);
    ASSERT_NE(bootstrap, nullptr);
    EXPECT_EQ(bootstrap->CurrentEnvironmentFactory, loaded.EnvironmentFactory);
    EXPECT_EQ(bootstrap->CurrentViewFactory, loaded.ViewFactory);
    ASSERT_TRUE(bootstrap->InitialCamera);
    EXPECT_EQ(bootstrap->InitialCamera->Name(), "Initial Camera");
    EXPECT_EQ(bootstrap->InitialCamera->Parent(), instance.Get()) << "the copy's camera, not the template's";
    EXPECT_EQ(StartScene::FindBootstrap(*loaded.Template)->CurrentEnvironmentFactory, nullptr)
        << "the shared template is left as loaded";
    Platform::Destroy(instance);
}

TEST_F(StartSceneTest, EveryEnvironmentFactoryAssetBuildsItsEnvironment) {
    struct Case {
        const char* name;
        bool (*isKind)(const KorvelGameEnvironment&);
    };
    // typeid compares the exact dynamic type, so an environment merely derived from the expected
    // one fails, where a dynamic cast would let it pass. The lambdas capture nothing and therefore
    // convert to the plain function pointer in Case.
    const Case cases[] = {
        {"DevelopmentGameEnvironmentFactory",
         [](const KorvelGameEnvironment& e) { return typeid(e) == typeid(DevelopmentGameEnvironment); }},
        {"EditorGameEnvironmentFactory",
         [](const KorvelGameEnvironment& e) { return typeid(e) == typeid(EditorGameEnvironment); }},
        {"ProductionGameEnvironmentFactory",
         [](const KorvelGameEnvironment& e) { return typeid(e) == typeid(ProductionGameEnvironment); }},
        {"QmDevelopmentGameEnvironmentFactory",
         [](const KorvelGameEnvironment& e) { return typeid(e) == typeid(QmDevelopmentGameEnvironment); }},
        {"QmProductionGameEnvironmentFactory",
         [](const KorvelGameEnvironment& e) { return typeid(e) == typeid(QmProductionGameEnvironment); }},
    };
    for (const Case& c : cases) {
        StartScene::Options options;
        options.EnvironmentFactoryName = c.name;
        const StartScene::LoadedScene loaded = Loaded(options);
        ASSERT_NE(loaded.EnvironmentFactory, nullptr) << c.name;
        const auto environment = loaded.EnvironmentFactory->CreateEnvironment(nullptr);
        EXPECT_TRUE(c.isKind(*environment)) << c.name;
        // The kind is checked with EXPECT, so a mismatch does not skip this call and each
        // environment is disposed before the next is created.
        environment->Dispose();
    }
}

TEST_F(StartSceneTest, HeadlessOptionOverridesTheScene) {
    StartScene::Options options;
    options.RunHeadlessly = true;
    EXPECT_TRUE(Loaded(options).RunHeadlessly);
    // This second load goes through the same content object. Had the first one written its option
    // into the shared template, the flag would show up here.
    EXPECT_FALSE(Loaded().RunHeadlessly) << "the loaded template keeps the scene's own flag";
}

TEST_F(StartSceneTest, AnUnknownFactoryNameFailsNamingIt) {
    // Each case sets one name and leaves the other at its default, so the error can come from that
    // one alone: NoSuchFactory must be reported under Environments/ and NoSuchView under
    // ViewFactories/.
    const std::pair<const char*, const char*> cases[] = {{"NoSuchFactory", nullptr}, {nullptr, "NoSuchView"}};
    for (const auto& [environment, view] : cases) {
        StartScene::Options options;
        if (environment != nullptr) {
            options.EnvironmentFactoryName = environment;
        }
        if (view != nullptr) {
            options.ViewFactoryName = view;
        }
        auto task = Load(options);
        // A failed load still counts as complete, so reaching the end and being faulted are
        // checked apart.
        ASSERT_TRUE(RunUntilComplete(task, 50));
        ASSERT_TRUE(task.IsFaulted());
        const auto error = task.Exception()->GetBaseException(task.Exception());
        EXPECT_NE(error->Message().find(environment != nullptr ? "Environments/NoSuchFactory" : "ViewFactories/NoSuchView"),
                  std::string::npos)
            << error->Message();
    }
}

}  // namespace
