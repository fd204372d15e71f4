/*
 * Runs the game's view factory over a table of settings and checks what it hands on, without
 * building a real game view. For each row the test fills the factory's public fields and calls
 * CreateGameView; the recording subclass overrides the construction step and keeps the menu types
 * and the initial menu it receives. Error texts are read from the captured engine log, and a
 * refusal from the faulted task.
 */
#include <gtest/gtest.h>

#include <optional>

#include "meta/default_menus.h"
#include "meta/qm_game_view.h"
#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene.h"
#include "support/capturing_logger.h"
#include "support/fake_ui_root.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"
#include "support/view_bundle_doubles.h"

namespace {

using Korvel::Views::Engine::GameView;
using Korvel::Views::Engine::QmEngineGameViewFactory;

// The game's view factory, recording the menus and initial menu it would hand the game view.
class RecordingQmViewFactory final : public QmEngineGameViewFactory {
public:
    std::vector<std::string> MenuTypes;
    Platform::String ChosenInitialMenu;

    // Supplies a test double, so the factory runs without the game's real assets.
    std::shared_ptr<Korvel::Services::Engine::IAssetService> CreateAssetService() override {
        return std::make_shared<Testing::TemplateAssetService>();
    }

protected:
    // Receives the settings after the fallbacks have been applied, which makes it the place to
    // observe them. It returns null, so the tests look at the recorded fields and not at the
    // created view.
    std::shared_ptr<GameView> ConstructGameView(std::shared_ptr<Korvel::Services::GameEnvironment>,
                                                GameView::MenuFactories menus, Platform::String initialMenu,
                                                std::shared_ptr<Korvel::Services::Engine::IAssetService>,
                                                Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>,
                                                Platform::CancellationToken) override {
        for (const auto& menu : menus) {
            // A null menu that got this far is recorded as "null" and shows up as a mismatch
            // instead of a crash.
            MenuTypes.push_back(menu ? Platform::ShortTypeName(menu->GetControllerType()) : "null");
        }
        ChosenInitialMenu = initialMenu;
        return nullptr;
    }
};

// A configured menu other than the game's.
class OtherMenuFactory final : public Korvel::Views::MenuControllerFactory<Korvel::Views::Engine::CoreGameMenuController> {
public:
    // Recording a menu needs only its controller type, so no menu has to be made.
    std::shared_ptr<Korvel::Views::IMenuController> Create(std::shared_ptr<Korvel::Views::ViewControllerDependencies>,
                                                           std::shared_ptr<Korvel::Services::Engine::ITransform>) override {
        return nullptr;
    }
};

class QmViewFactoryTest : public Testing::FrameFixture {
protected:
    // The view state is static and outlives a single test, so it is reset on both sides: nothing
    // left by an earlier test gets in, and nothing from this one gets out.
    QmViewFactoryTest() { GameView::ResetViewState(); }
    ~QmViewFactoryTest() override { GameView::ResetViewState(); }

    // Keeps only the error channel, in logged order, so that other output doesn't disturb the
    // exact comparison.
    std::vector<std::string> Errors() const {
        std::vector<std::string> lines;
        for (const auto& line : engineLog.Lines()) {
            if (line.Channel == Platform::LogChannel::Error) {
                lines.push_back(line.Line);
            }
        }
        return lines;
    }

    // The order of these members matters: each is built from ones above it, the preferences from
    // the folder's path, the application from the preferences, and the scopes from the objects
    // they enter. Destruction runs in reverse, so each scope ends before its object goes.
    Testing::TempFolder folder;
    Platform::PreferenceStore preferences{folder.Path()};
    Platform::Application application{Platform::ApplicationSettings{}, preferences, scheduler};
    Platform::Application::Scope applicationScope{application};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Testing::CapturingEngineLog engineLog;
    Testing::ScopedLoggerInstance keepLoggerInstance;
    std::shared_ptr<Testing::TestEnvironment> environment = std::make_shared<Testing::TestEnvironment>();
};

// The factory's fallbacks (its class name leads its error texts): defaults on request, silently for an empty list (menu name included),
// with an error line for a null entry, a refusal for a list without a menu name, and a speed of 0
// or less corrected to 1.
TEST_F(QmViewFactoryTest, FallsBackToTheGameMenuAsTheTableSays) {
    struct Case {
        const char* what;
        bool useDefaults;
        // No value stands for a list that was never set, as distinct from an empty one; both lead
        // to the game's menu.
        std::optional<GameView::MenuFactories> menus;
        const char* initialMenu;
        float speed;
        bool throws;
        std::vector<std::string> errors;
        std::vector<std::string> menuTypes;
        const char* chosenMenu;
    };
    const std::vector<std::string> game = {"QmMetaGameMenuController"};
    const std::string slow =
        "[CreateGameView]: RecordingQmViewFactory in asset QmEngineGameViewFactory has animation speed equal or less than 0. Setting "
        "to 1.";
    // The null entry row shows that the whole list is replaced, not just cleaned of its null: the
    // valid OtherMenuFactory beside it is dropped too, and the configured "CoreGameMenuController"
    // gives way to "QmMetaGameMenuController".
    const std::vector<Case> cases = {
        {"defaults whatever is configured", true, GameView::MenuFactories{std::make_shared<OtherMenuFactory>()},
         "CoreGameMenuController", 1, false, {}, game, "QmMetaGameMenuController"},
        {"empty list and no menu name", false, GameView::MenuFactories{}, "", 1, false, {}, game,
         "QmMetaGameMenuController"},
        {"absent list", false, std::nullopt, "", 1, false, {}, game, "QmMetaGameMenuController"},
        {"null entry", false, GameView::MenuFactories{nullptr, std::make_shared<OtherMenuFactory>()},
         "CoreGameMenuController", 1, false,
         {"[CreateGameView]: Menu list contains null elements. Please remove them. Creating default menu list"}, game,
         "QmMetaGameMenuController"},
        {"configured", false, GameView::MenuFactories{std::make_shared<OtherMenuFactory>()}, "CoreGameMenuController",
         1, false, {}, {"CoreGameMenuController"}, "CoreGameMenuController"},
        {"a list without a menu name", false, GameView::MenuFactories{std::make_shared<OtherMenuFactory>()}, "", 1,
         true, {}, {}, ""},
        {"speed below zero", true, std::nullopt, "", -2, false, {slow}, game, "QmMetaGameMenuController"},
        {"speed zero", true, std::nullopt, "", 0, false, {slow}, game, "QmMetaGameMenuController"},
    };
    // One template with a fake UI root serves every row.
    auto rootTemplate = Platform::SceneObject::CreateTemplate("UIRoot", true);
    rootTemplate->AddComponent<Testing::FakeUIRoot>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the log and making a new factory for each row keep errors and recorded menus
        // from adding up across rows.
        engineLog.Clear();
        RecordingQmViewFactory factory;
        factory.UseDefaultMenus = c.useDefaults;
        factory.Menus = c.menus;
        factory.InitialMenu = c.initialMenu;
        factory.UIRootTemplate = rootTemplate;
        factory.GlobalAnimationData.animationSpeed = c.speed;
        Platform::Task<std::shared_ptr<GameView>> created = factory.CreateGameView(environment, {});
        if (c.throws) {
            // The refusal arrives as a faulted task, not as an exception thrown at the call. It is
            // asserted because the next line reads the task's exception, and the row then stops,
            // as its remaining expectations don't apply.
            ASSERT_TRUE(created.IsFaulted());
            EXPECT_EQ(created.Exception()->InnerExceptions().at(0)->Message(),
                      "RecordingQmViewFactory in asset QmEngineGameViewFactory has no initial menu defined and "
                      "therefore it cannot proceed. Please choose an initial menu to load");
            continue;
        }
        ASSERT_TRUE(created.IsCompletedSuccessfully());
        EXPECT_EQ(factory.MenuTypes, c.menuTypes);
        EXPECT_EQ(factory.ChosenInitialMenu, Platform::String(c.chosenMenu));
        EXPECT_EQ(Errors(), c.errors);
        // The speed is read back from the factory, so the correction has to be stored there: -2
        // and 0 both become 1, while 1 stays as it was.
        EXPECT_EQ(factory.GlobalAnimationData.animationSpeed, c.speed > 0 ? c.speed : 1.0f);
    }
}

}  // namespace
