/*
 * Builds what the UI-root tests stand on: a parsed prefab, the English texts and an environment
 * holding the services the root asks for. The constructor prepares these once per test, MakeRoot
 * then instantiates the template as often as a test wants, and Await drives frames until a task
 * ends. Roots made within one test share the environment, the database and the analytics, so what
 * one root leaves there is still present for the next.
 */
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/localization_language_data.h"
#include "content/localization_parser.h"
#include "controller_fixture.h"
#include "meta/menu_prefab_components.h"
#include "platform/engine/built_in_resources.h"
#include "platform/engine/prefab_reader.h"
#include "views/ui_root.h"

namespace Testing {

// A path that cannot be opened gives an empty string, not an error.
inline std::string ReadSourceAsset(const std::string& relative) {
    std::ifstream in(std::string(KORVEL_SOURCE_ASSETS) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The committed UI-root template over the controller fixture, with the game's English texts and an
// environment that resolves the database, analytics and localisation.
class UIRootFixture : public ControllerFixture {
protected:
    UIRootFixture() {
        Korvel::Views::Engine::RegisterMenuPrefabComponents();
        rootTemplate = Platform::PrefabReader::Parse(ReadSourceAsset("Prefabs/UIRoot.json"));
        const auto english = Korvel::Services::Engine::LocalizationParser::LoadStaticLocalizations("en-US");
        // Without them every screen would be drawn without a single text, and still pass.
        if (english.Localizations.empty()) {
            // This records a failure but does not leave the constructor, so the test body still
            // runs.
            ADD_FAILURE() << "The English language file was not found under " << Platform::AssetRoot();
        }
        localization->AddLanguage(std::make_shared<Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>>(
            "English (US)", english.NativeName, "en-US", Korvel::Models::LanguageDirection::LTR,
            Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>::FontMap{}, english.Localizations));
        environment->Add<Korvel::Shared::ISynchronousDatabase>(database);
        environment->Add<Korvel::Services::IAnalyticsAggregationService>(analytics);
        environment->Add<Korvel::Views::RichTextLocalizationService>(localization);
    }

    // Pass false to inspect or change the instance before Initialize sees it.
    Platform::Ref<Korvel::Views::Engine::UIRoot> MakeRoot(bool initialize = true) {
        Platform::Ref<Platform::SceneObject> instance = Platform::SceneObject::Instantiate(*rootTemplate);
        Platform::Ref<Korvel::Views::Engine::UIRoot> root = instance->GetComponent<Korvel::Views::Engine::UIRoot>();
        if (initialize) {
            root->Initialize(environment);
        }
        return root;
    }
    // A task still open after the given number of frames fails the test.
    template <typename T>
    T Await(const Platform::Task<T>& task, int frames = 400) {
        EXPECT_TRUE(RunUntilComplete(task, frames));
        return task.Result();
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : analytics->events) {
            names.push_back(event.first);
        }
        return names;
    }

    // A derived fixture may replace this in SetUp, as long as it happens before MakeRoot
    // instantiates it.
    std::shared_ptr<Platform::SceneObject> rootTemplate;
    std::shared_ptr<TestEnvironment> environment = std::make_shared<TestEnvironment>();
};

}  // namespace Testing
