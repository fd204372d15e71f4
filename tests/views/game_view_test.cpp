/*
 * Drives GameView and its factory through whole menu changes, using fake services, asset templates
 * and a recording UI root. GameViewTest fills the environment, MakeView builds a view from it, and
 * the tests step frames by hand before comparing logs, recorded calls and the active menu. They
 * call Initialize before Run, whose task stays pending as the menu loop until the token from
 * `source` is cancelled. BrokenMenuController supplies a load that is refused, an erased template
 * one that faults. The factory tests use RecordingViewFactory, which notes the chosen menus and
 * builds no view.
 */
#include "views/game_view.h"

#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "meta/default_menus.h"
#include "meta/game_view_factory.h"
#include "platform/engine/tween_settings.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"

namespace {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;
using Platform::CancellationToken;
using Platform::Task;

// A menu template whose root view has one button element child.
template <typename TMenu, typename Field>
std::shared_ptr<Platform::SceneObject> MenuTemplate(const std::string& id, Field field) {
    auto root = Platform::SceneObject::CreateTemplate(id, true);
    Platform::Ref<TMenu> menu = root->AddComponent<TMenu>();
    auto buttonObject = Platform::SceneObject::CreateWithRect("Button", root->TransformRef());
    Platform::Ref<Platform::Ui::Image> image = buttonObject->AddComponent<Platform::Ui::Image>();
    Platform::Ref<Platform::Ui::Button> button = buttonObject->AddComponent<Platform::Ui::Button>();
    button->TargetGraphic = image;
    Platform::Ref<ButtonElement> element = buttonObject->AddComponent<ButtonElement>();
    // `field` is a pointer to member, so the caller decides which member of the menu receives the
    // element and one helper can serve menus with differently named buttons.
    element->Button = button;
    (*menu).*field = element;
    return root;
}

// A menu template with nothing but the menu view.
template <typename TMenu>
std::shared_ptr<Platform::SceneObject> BareMenuTemplate(const std::string& id) {
    auto root = Platform::SceneObject::CreateTemplate(id, true);
    root->AddComponent<TMenu>();
    return root;
}

// The meta menu's play action, as the trophy road's button runs it.
Task<bool> PressPlay(const std::shared_ptr<MetaGameMenuController>& meta) {
    // Tests often drop the returned task and judge the request by what the view does over the next
    // frames.
    return meta->LoadCoreGameMenu(Platform::String(), {});
}

// A menu whose Load answers false, for the fallback of a failed transition.
class BrokenMenuController final : public MenuController<ICoreGameMenu> {
public:
    BrokenMenuController(std::shared_ptr<ViewControllerDependencies> d,
                         std::shared_ptr<Korvel::Services::Engine::ITransform> parent)
        : MenuController(std::move(d), std::move(parent)) {}
    // This flag alone makes the load refuse. No template is involved, which keeps this failure
    // apart from the faulting load that a missing template causes.
    bool GetFeatureFlag() const override { return false; }
};
class BrokenMenuFactory final : public MenuControllerFactory<BrokenMenuController> {
public:
    std::shared_ptr<IMenuController> Create(
        std::shared_ptr<ViewControllerDependencies> d,
        std::shared_ptr<Korvel::Services::Engine::ITransform> t) override {
        return std::make_shared<BrokenMenuController>(std::move(d), std::move(t));
    }
};

// A view factory over the test's asset service that records the game view it would build.
class RecordingViewFactory final : public EngineGameViewFactory {
public:
    explicit RecordingViewFactory(std::shared_ptr<Korvel::Services::Engine::IAssetService> assets)
        : assets_(std::move(assets)) {}
    // Returns the injected service, so a factory test works on the same recorded assets as its
    // fixture.
    std::shared_ptr<Korvel::Services::Engine::IAssetService> CreateAssetService() override { return assets_; }

    std::vector<std::string> MenuTypes;
    Platform::String ChosenInitialMenu;
    bool Initialized = false;

protected:
    std::shared_ptr<GameView> ConstructGameView(std::shared_ptr<Korvel::Services::GameEnvironment>,
                                                GameView::MenuFactories menus, Platform::String initialMenu,
                                                std::shared_ptr<Korvel::Services::Engine::IAssetService>,
                                                ViewRef<IUIRoot> uiRoot, CancellationToken) override {
        // Each entry is dereferenced without a null check, so a menu list with null elements must
        // have been replaced by the factory before it gets here.
        for (const auto& menu : menus) {
            MenuTypes.push_back(Platform::ShortTypeName(menu->GetControllerType()));
        }
        ChosenInitialMenu = initialMenu;
        // An order check: it holds only if the UI root has received exactly one call, Initialize,
        // by the time the view is to be constructed. A missing, repeated or additional call leaves
        // it false.
        Initialized =
            uiRoot.template As<Testing::FakeUIRoot>()->Calls == std::vector<std::string>{"Initialize"};
        // A null view is enough for the factory tests, since they look at the recorded fields and
        // at whether the creation task completed, not at its result.
        return nullptr;
    }

private:
    std::shared_ptr<Korvel::Services::Engine::IAssetService> assets_;
};

// Supplies what a GameView needs to run without real services. The inherited fixture provides the
// fakes and the frame stepping; this class registers them in the environment and owns the
// cancellation source that ends a running loop.
class GameViewTest : public Testing::ControllerFixture {
protected:
    GameViewTest() {
        // The meta menu without its window row: the trophy road's play action stands for its button.
        assets->Add(BareMenuTemplate<MetaGameMenu>("IMetaGameMenu"));
        // Erasing or re-adding this template under the same id is how later tests make the core
        // menu's load fault and then work again.
        assets->Add(MenuTemplate<CoreGameMenu>("ICoreGameMenu", &CoreGameMenu::BackToMenuButtonField));
        environment->Add<Korvel::Shared::ISynchronousDatabase>(database);
        environment->Add<Korvel::Shared::IKorvelLogger>(logger);
        environment->Add<Korvel::Services::IAnalyticsAggregationService>(analytics);
        environment->Add<Korvel::Services::IInventoryService>(
            std::make_shared<Testing::UnusedInventoryService>());
        environment->Add<RichTextLocalizationService>(localization);
        environment->Add<Korvel::Services::IMergeService>(std::make_shared<Testing::UnusedMergeService>());
        // The saving service is registered with a null pointer, so the menu changes played here
        // have to work without one.
        environment->Add<Korvel::Services::ISavingService>(nullptr);
        environment->Add<Korvel::Services::ISoundService>(sound);
    }
    // Building a view changes the global tween time scale, to 2 with the speed MakeView passes.
    // Without this reset the value would carry over into tests that run later in the same process.
    ~GameViewTest() override { Platform::TweenSettings::SetGlobalTimeScale(1); }

    std::shared_ptr<GameView> MakeView(GameView::MenuFactories menus,
                                       Platform::String initial = "MetaGameMenuController") {
        // An animation speed of 2 differs from the normal scale of 1, so the construction test can
        // tell that the view really applied it.
        Korvel::Models::GlobalAnimationData speed;
        speed.animationSpeed = 2;
        // The token is taken from `source` at this moment. A test that needs a fresh token must
        // assign a new source before calling MakeView, because a view already built keeps
        // following the old one.
        return GameView::Create(environment, std::move(menus), std::move(initial), assets,
                                ViewRef<IUIRoot>(uiRoot), speed, source.Token());
    }
    static GameView::MenuFactories DefaultMenus() {
        return {std::make_shared<MetaGameMenuFactory>(), std::make_shared<CoreGameMenuFactory>()};
    }
    template <typename T>
    T Await(const Task<T>& task) {
        // The limit turns a task that hangs into a failed expectation instead of an endless test.
        // The expectation is not fatal, so the result is still read afterwards.
        EXPECT_TRUE(RunUntilComplete(task, 200));
        return task.Result();
    }
    std::vector<std::string> EngineMessages() const { return EngineLines(Platform::LogChannel::Info); }
    std::vector<std::string> EngineErrors() const { return EngineLines(Platform::LogChannel::Error); }
    // Matches by substring, so a test can name the stable part of a log line and ignore the rest,
    // such as the measured time after "ShowTime".
    static bool Contains(const std::vector<std::string>& lines, const std::string& fragment) {
        for (const auto& line : lines) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Member initialisers run before the constructor body, which is why the constructor can
    // already register services in this environment.
    std::shared_ptr<Testing::TestEnvironment> environment = std::make_shared<Testing::TestEnvironment>();
    Platform::CancellationTokenSource source;
};

TEST_F(GameViewTest, ConstructionPublishesTheViewStateAndBuildsEveryMenuUnloaded) {
    auto view = MakeView(DefaultMenus());
    EXPECT_EQ(GameView::ActiveUIRoot().GetObject(), uiRoot.Get());
    EXPECT_TRUE(GameView::ViewCancellationToken().CanBeCanceled());
    EXPECT_EQ(view->GetAllMenus().size(), 2u);
    // The menus keep the order of the factory list. Sorted by name, "CoreGameMenuController" would
    // come first.
    EXPECT_EQ(view->GetAllMenus().begin()->first, "MetaGameMenuController");
    EXPECT_EQ(Platform::TweenSettings::GlobalTimeScale(), 2.0f);
    // Construction only creates the controllers. The active menu is set by Initialize, and the
    // asset calls checked below show that just this one menu is loaded while the core menu stays
    // untouched.
    EXPECT_FALSE(view->ActiveMenu);

    EXPECT_TRUE(Await(view->Initialize()));
    EXPECT_EQ(view->ActiveMenu, view->GetAllMenus().at("MetaGameMenuController"));
    EXPECT_EQ(assets->Calls, (std::vector<std::string>{"Load:IMetaGameMenu", "Instantiate:IMetaGameMenu"}));
    RunFrames(1);
    EXPECT_EQ(uiRoot->Progress, (std::vector<float>{1.0f}));
}

TEST_F(GameViewTest, TheSameControllerTypeTwiceFailsConstruction) {
    // Menus are keyed by controller type name, so two factories for one type collide, and the
    // second must raise an error rather than silently replace the first.
    EXPECT_THROW(MakeView({std::make_shared<CoreGameMenuFactory>(), std::make_shared<CoreGameMenuFactory>()}),
                 Platform::ArgumentException);
}

TEST_F(GameViewTest, PlayerGoesToTheCoreMenuAndBackThroughTheLoadingScreen) {
    auto view = MakeView(DefaultMenus());
    ASSERT_TRUE(Await(view->Initialize()));
    // Run is kept as a pending task and not awaited: it ends on cancellation, so awaiting it here
    // would use up the whole frame limit.
    Task<bool> run = view->Run();
    RunFrames(3);
    EXPECT_TRUE(view->ActiveMenu->IsShown());
    EXPECT_EQ(analytics->events.back().first, "GameLoaded");
    // ShouldQuit() hands out a callable, the second pair of parentheses runs it, and the answer
    // carries a field of the same name.
    EXPECT_TRUE(uiRoot->ApplicationQuitHandler()->ShouldQuit()().ShouldQuit);
    // The records of the first load are dropped here because the comparisons below are exact and
    // must see the transition alone.
    uiRoot->Calls.clear();
    uiRoot->Progress.clear();
    assets->Calls.clear();

    auto meta = view->GetMenuController<MetaGameMenuController>();
    Task<bool> press = PressPlay(meta);
    RunFrames(10);
    auto core = view->GetMenuController<CoreGameMenuController>();
    EXPECT_EQ(view->ActiveMenu, core);
    EXPECT_TRUE(core->IsShown());
    EXPECT_FALSE(meta->GetView()) << "the old menu was unloaded";
    // One transition shows and hides the loading screen once, with progress at 0.5 and then 1.0 in
    // between the recorded reports.
    EXPECT_EQ(uiRoot->Calls, (std::vector<std::string>{"ShowLoadingScreen", "HideLoadingScreen"}));
    EXPECT_EQ(uiRoot->Progress, (std::vector<float>{0.5f, 1.0f}));
    // The order matters: the old menu and unused assets are released before the new menu is
    // loaded, so the two are not held in memory together.
    EXPECT_EQ(assets->Calls, (std::vector<std::string>{"Unload:IMetaGameMenu", "UnloadUnusedAssets",
                                                       "Load:ICoreGameMenu", "Instantiate:ICoreGameMenu"}));
    EXPECT_TRUE(Contains(logger->Lines(), "[Show]: Show ICoreGameMenu ShowTime "));

    Task<bool> back = core->GetView()->BackToMenuButton()->Press();
    RunFrames(10);
    EXPECT_EQ(view->ActiveMenu, meta);
    EXPECT_TRUE(meta->IsShown());
    EXPECT_FALSE(run.IsCompleted());

    // Cancelling is the normal way to end the loop. It must complete with true and leave no error
    // that mentions Run, instead of surfacing as a cancelled or faulted task.
    source.Cancel();
    RunFrames(2);
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_TRUE(run.Result()) << "a cancelled loop ends quietly";
    EXPECT_FALSE(Contains(EngineErrors(), "Run"));
}

TEST_F(GameViewTest, AnUnknownOrActiveMenuRequestKeepsTheLoopOnTheCurrentMenu) {
    // Only the meta menu is registered, so the play action asks for a controller that this view
    // cannot find.
    auto view = MakeView({std::make_shared<MetaGameMenuFactory>()});
    ASSERT_TRUE(Await(view->Initialize()));
    Task<bool> run = view->Run();
    RunFrames(3);
    auto meta = view->GetMenuController<MetaGameMenuController>();

    // The core game menu is not among this view's menus.
    PressPlay(meta);
    RunFrames(3);
    EXPECT_FALSE(run.IsCompleted());
    EXPECT_EQ(view->ActiveMenu, meta);
    EXPECT_TRUE(Contains(EngineErrors(), "CoreGameMenuController not found in AllMenus"));

    // The loop waits again rather than spinning on the completed request.
    PressPlay(meta);
    // The first request has already completed. If the loop kept waiting on it, the wait would
    // return at once each time; a second press shows that it waits on a new request.
    RunFrames(3);
    EXPECT_FALSE(run.IsCompleted());
    source.Cancel();
    RunFrames(2);
    EXPECT_TRUE(run.IsCompleted());
}

TEST_F(GameViewTest, AMenuThatFailsToLoadIsNotShownAndThePreviousOneComesBack) {
    auto view = MakeView({std::make_shared<MetaGameMenuFactory>(), std::make_shared<BrokenMenuFactory>()});
    ASSERT_TRUE(Await(view->Initialize()));
    Task<bool> run = view->Run();
    RunFrames(3);
    // The navigation comes from outside the loop and its task must complete even though the target
    // refuses to load.
    Task<> navigate = view->NavigateToMenu("BrokenMenuController");
    RunFrames(10);
    ASSERT_TRUE(navigate.IsCompleted());
    auto meta = view->GetMenuController<MetaGameMenuController>();
    EXPECT_EQ(view->ActiveMenu, meta);
    EXPECT_TRUE(meta->IsShown());
    // Going back means the previous menu has a view again and is shown, not merely that it is
    // named as the active one.
    EXPECT_TRUE(meta->GetView());
    EXPECT_FALSE(view->GetMenuController<BrokenMenuController>()->IsShown());
    source.Cancel();
    RunFrames(2);
}

// The menu changes from outside the loop (a navigation, a reset); the player then presses the new
// menu's button, and the loop must answer it.
TEST_F(GameViewTest, TheLoopFollowsAMenuChangedFromOutside) {
    struct Case {
        const char* what;
        // The change is a callable on the view, so both ways of switching menus behind the loop's
        // back run through the same checks.
        std::function<Task<>(GameView&)> change;
        bool startOnCore;
    };
    const Case cases[] = {
        {"navigate to the core menu", [](GameView& v) { return v.NavigateToMenu("CoreGameMenuController"); },
         false},
        {"reset back to the meta menu", [](GameView& v) { return v.Reset({}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous pass cancelled its source, and a cancelled source cannot be reused. The new
        // one must be in place before MakeView reads its token.
        source = Platform::CancellationTokenSource();
        auto view = MakeView(DefaultMenus());
        ASSERT_TRUE(Await(view->Initialize()));
        Task<bool> run = view->Run();
        RunFrames(3);
        auto meta = view->GetMenuController<MetaGameMenuController>();
        auto core = view->GetMenuController<CoreGameMenuController>();
        // Reset only changes the menu if another one is active, so that case first plays its way
        // to the core menu.
        if (c.startOnCore) {
            PressPlay(meta);
            RunFrames(10);
            ASSERT_EQ(view->ActiveMenu, core);
        }
        Await(c.change(*view));
        RunFrames(3);
        // The button to press depends on where the change ended: from the core menu the back
        // button must lead to the meta menu, from the meta menu Play must lead to the core menu.
        if (view->ActiveMenu == core) {
            core->GetView()->BackToMenuButton()->Press();
            RunFrames(10);
            EXPECT_EQ(view->ActiveMenu, meta) << "the core menu's back button answers";
        } else {
            ASSERT_EQ(view->ActiveMenu, meta);
            PressPlay(meta);
            RunFrames(10);
            EXPECT_EQ(view->ActiveMenu, core) << "the meta menu's Play answers";
        }
        EXPECT_FALSE(run.IsCompleted());
        source.Cancel();
        RunFrames(2);
        EXPECT_TRUE(run.IsCompleted());
        // Each pass builds its own view over the shared fakes, so the old one is disposed before
        // the next is made.
        view->Dispose();
    }
}

// Something outside the loop navigates to a menu that refuses to load; the previous menu comes back
// made anew, and its Play button must still answer.
TEST_F(GameViewTest, ThePlayButtonAnswersAfterAnOutsideNavigationToARefusingMenu) {
    struct Case {
        const char* what;
        const char* target;
        bool removeTemplate;
    };
    // The two cases fail in different ways: the first target refuses through its flag, the second
    // faults because its template is gone.
    for (const Case& c : {Case{"feature flag off", "BrokenMenuController", false},
                          Case{"template missing", "CoreGameMenuController", true}}) {
        SCOPED_TRACE(c.what);
        source = Platform::CancellationTokenSource();
        auto view =
            MakeView({std::make_shared<MetaGameMenuFactory>(), std::make_shared<CoreGameMenuFactory>(),
                      std::make_shared<BrokenMenuFactory>()});
        ASSERT_TRUE(Await(view->Initialize()));
        Task<bool> run = view->Run();
        RunFrames(3);
        if (c.removeTemplate) {
            assets->Templates.erase("ICoreGameMenu");
        }
        Await(view->NavigateToMenu(c.target));
        RunFrames(3);
        auto meta = view->GetMenuController<MetaGameMenuController>();
        ASSERT_EQ(view->ActiveMenu, meta);
        ASSERT_TRUE(meta->IsShown());
        if (c.removeTemplate) {
            // Play leads to the core menu, so its template has to be back before the press.
            // Otherwise the press would fail for the missing template and say nothing about the
            // loop.
            assets->Add(MenuTemplate<CoreGameMenu>("ICoreGameMenu", &CoreGameMenu::BackToMenuButtonField));
        }
        PressPlay(meta);
        RunFrames(10);
        EXPECT_EQ(view->ActiveMenu, view->GetMenuController<CoreGameMenuController>()) << "Play answers";
        EXPECT_FALSE(run.IsCompleted());
        source.Cancel();
        RunFrames(2);
        view->Dispose();
    }
}

// A menu whose template is missing: the load faults, the player stays on the previous menu, and the
// loop goes on answering.
TEST_F(GameViewTest, AMenuWhoseLoadFaultsActsAsAFailedLoad) {
    assets->Templates.erase("ICoreGameMenu");
    auto view = MakeView(DefaultMenus());
    ASSERT_TRUE(Await(view->Initialize()));
    Task<bool> run = view->Run();
    RunFrames(3);
    auto meta = view->GetMenuController<MetaGameMenuController>();
    // The second attempt shows that the first failure left the loop listening and the meta menu
    // usable, not just visible.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        PressPlay(meta);
        // These frames have to cover both the failed load and the return to the meta menu.
        RunFrames(15);
        EXPECT_FALSE(run.IsCompleted()) << "the loop goes on";
        EXPECT_EQ(view->ActiveMenu, meta);
        ASSERT_TRUE(meta->GetView());
        EXPECT_TRUE(meta->IsShown());
        EXPECT_EQ(uiRoot->Calls.back(), "HideLoadingScreen") << "the player is not left on the loading screen";
    }
    EXPECT_TRUE(Contains(EngineErrors(), "no template ICoreGameMenu"));
    EXPECT_TRUE(Contains(EngineErrors(), "Unable to load menu ICoreGameMenu, staying on IMetaGameMenu"));
    source.Cancel();
    RunFrames(2);
}

TEST_F(GameViewTest, InitializeAnswersFalseForAnUnknownMenuAFailedLoadAndCancellation) {
    {
        // The three blocks share one engine log that is not cleared between them, so each error
        // check looks for a text specific to its own failure.
        auto view = MakeView(DefaultMenus(), "NoSuchMenuController");
        EXPECT_FALSE(Await(view->Initialize()));
        EXPECT_TRUE(Contains(EngineErrors(), "GameView:Initialize"));
    }
    {
        auto view = MakeView({std::make_shared<BrokenMenuFactory>()}, "BrokenMenuController");
        EXPECT_FALSE(Await(view->Initialize()));
        EXPECT_TRUE(Contains(
            EngineErrors(),
            "Unable to Initialize GameView because initial menu BrokenMenuController failed to load"));
    }
    {
        auto view = MakeView(DefaultMenus());
        // This block comes last because the source stays cancelled, and a view made afterwards
        // would start with a cancelled token.
        source.Cancel();
        EXPECT_FALSE(Await(view->Initialize()));
    }
}

TEST_F(GameViewTest, NavigateToAnUnknownMenuLogsAndStays) {
    auto view = MakeView(DefaultMenus());
    ASSERT_TRUE(Await(view->Initialize()));
    Await(view->NavigateToMenu("Nowhere"));
    EXPECT_TRUE(Contains(EngineErrors(),
                         "GameView:NavigateToMenu could not find Menu of id Nowhere to navigate to."));
}

TEST_F(GameViewTest, ResetRunsTheInitialMenusResetOrGoesBackToIt) {
    auto view = MakeView(DefaultMenus());
    ASSERT_TRUE(Await(view->Initialize()));
    // With the initial menu active, Reset stays on it; after the navigation below, the same call
    // has to switch back. Neither needs the Run loop, which is not started here.
    Await(view->Reset({}));
    EXPECT_EQ(view->ActiveMenu, view->GetMenuController<MetaGameMenuController>());
    Await(view->NavigateToMenu("CoreGameMenuController"));
    EXPECT_EQ(view->ActiveMenu, view->GetMenuController<CoreGameMenuController>());
    Await(view->Reset({}));
    EXPECT_EQ(view->ActiveMenu, view->GetMenuController<MetaGameMenuController>());
}

TEST_F(GameViewTest, FactoryFallsBackToTheDefaultMenusAndCorrectsTheSpeed) {
    struct Case {
        const char* what;
        bool useDefaults;
        std::optional<GameView::MenuFactories> menus;
        // Null means that no complaint about the menu list is expected.
        const char* error;
        std::vector<std::string> menuTypes;
        const char* initialMenu;
    };
    const std::vector<std::string> defaults = {"MetaGameMenuController", "CoreGameMenuController"};
    // The first case shows that UseDefaultMenus wins over a configured list without an error. The
    // last three show that an unusable list is replaced as a whole, initial menu included, and
    // reported.
    const std::vector<Case> cases = {
        {"defaults", true, GameView::MenuFactories{std::make_shared<BrokenMenuFactory>()}, nullptr, defaults,
         "MetaGameMenuController"},
        {"configured",
         false,
         GameView::MenuFactories{std::make_shared<BrokenMenuFactory>()},
         nullptr,
         {"BrokenMenuController"},
         "BrokenMenuController"},
        {"empty list", false, GameView::MenuFactories{},
         "Menu list is null or empty while UseDefaultMenus is off. Creating default menu list.", defaults,
         "MetaGameMenuController"},
        {"absent list", false, std::nullopt,
         "Menu list is null or empty while UseDefaultMenus is off. Creating default menu list.", defaults,
         "MetaGameMenuController"},
        {"null entry", false, GameView::MenuFactories{nullptr},
         "Menu list contains null elements while UseDefaultMenus is off. Please remove them. Creating "
         "default menu list",
         defaults, "MetaGameMenuController"},
    };
    auto rootTemplate = Platform::SceneObject::CreateTemplate("UIRoot", true);
    rootTemplate->AddComponent<Testing::FakeUIRoot>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases that expect no error check that a text is absent, which only works if messages
        // from earlier passes are gone.
        engineLog.Clear();
        RecordingViewFactory factory(assets);
        factory.UseDefaultMenus = c.useDefaults;
        factory.Menus = c.menus;
        // This name is set in each case, so a result of "MetaGameMenuController" proves that
        // falling back to the default menus replaced the initial menu too.
        factory.InitialMenu = "BrokenMenuController";
        factory.UIRootTemplate = rootTemplate;
        Task<std::shared_ptr<GameView>> created = factory.CreateGameView(environment, {});
        ASSERT_TRUE(created.IsCompletedSuccessfully());
        EXPECT_EQ(factory.MenuTypes, c.menuTypes);
        EXPECT_EQ(factory.ChosenInitialMenu, c.initialMenu);
        EXPECT_TRUE(factory.Initialized);
        // Both directions in one check: with an expected error its text must be in the log, and
        // without one even the common words "Menu list" must be missing.
        EXPECT_EQ(Contains(EngineErrors(), c.error ? c.error : "Menu list"), c.error != nullptr);
        // The test never sets a speed, so the factory starts from its own default, which is not
        // positive, and corrects it to 1 in each case.
        EXPECT_TRUE(Contains(EngineErrors(), "has animation speed equal or less than 0. Setting to 1."));
        EXPECT_EQ(factory.GlobalAnimationData.animationSpeed, 1.0f);
    }
}

TEST_F(GameViewTest, FactoryRefusesATemplateWithoutUIRoot) {
    RecordingViewFactory factory(assets);
    // The template has no UI root component, and the error names the template object so that the
    // faulty asset can be found.
    factory.UIRootTemplate = Platform::SceneObject::CreateTemplate("Plain", true);
    Task<std::shared_ptr<GameView>> created = factory.CreateGameView(environment, {});
    ASSERT_TRUE(created.IsFaulted());
    EXPECT_EQ(created.Exception()->InnerExceptions().at(0)->Message(), "Plain missing IUIRoot Component");
}

TEST_F(GameViewTest, FactoryRefusesAnEmptyInitialMenu) {
    RecordingViewFactory factory(assets);
    factory.UseDefaultMenus = false;
    factory.Menus = GameView::MenuFactories{std::make_shared<CoreGameMenuFactory>()};
    // The default menus would bring their own initial menu, so the refusal needs them off and a
    // usable list in place. It is reported although no UI root template is set.
    factory.InitialMenu = "";
    Task<std::shared_ptr<GameView>> created = factory.CreateGameView(environment, {});
    ASSERT_TRUE(created.IsFaulted());
    EXPECT_EQ(
        created.Exception()->InnerExceptions().at(0)->Message(),
        "RecordingViewFactory in asset EngineGameViewFactory has no initial menu defined and therefore it "
        "cannot proceed. Please choose an initial menu to load");
}

}  // namespace
