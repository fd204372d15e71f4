/*
 * Tests the life of a view controller, from Load through Show and Hide to Unload, together with
 * its sub-controllers and the bundle of services it is built from. A tracing controller writes its
 * hooks into a list that parent and subs share, and the asset fake records its calls, so a test
 * can compare the exact order of both. Controllers differ in where their view comes from: an
 * instance of a loaded template, or an existing object, which makes them static. Subs are created
 * after their owner's view exists, because static ones take their view from inside it.
 */
#include "views/view_controller.h"

#include <gtest/gtest.h>

#include <functional>

#include "controller_fixture.h"
#include "views/view.h"

namespace {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;
using Platform::CancellationToken;
using Platform::Task;

class ITestView : public virtual IView {};
class TestView final : public Platform::ComponentOf<TestView, View<>>, public virtual ITestView {};

// A controller that writes every hook it runs into a shared trace as "<id>.<hook>".
class TracingController : public ViewController<ITestView> {
public:
    using Trace = std::shared_ptr<std::vector<std::string>>;

    // The three constructors decide how the view comes about. This one gives no place for a view,
    // so loading stops at the template. The next one puts an instance under a parent, and the last
    // one adopts a view that already exists.
    TracingController(std::shared_ptr<ViewControllerDependencies> d, Platform::String id, Trace trace)
        : ViewController(std::move(d), std::move(id)), trace_(std::move(trace)) {}
    TracingController(std::shared_ptr<ViewControllerDependencies> d, Platform::String id,
                      std::shared_ptr<Korvel::Services::Engine::ITransform> parent, Trace trace)
        : ViewController(std::move(d), std::move(id), std::move(parent)), trace_(std::move(trace)) {}
    TracingController(std::shared_ptr<ViewControllerDependencies> d, Platform::String id,
                      ViewRef<ITestView> view, Trace trace)
        : ViewController(std::move(d), std::move(id), std::move(view)), trace_(std::move(trace)) {}

    // Called with the owner instead of being a ready-made list, because a static sub needs a child
    // of the owner's view, and that view is not there until the owner has been instantiated.
    std::function<ViewControllerList(TracingController&)> subControllers;
    bool showAnswer = true;
    bool featureFlag = true;
    int refocusCount = 0;

    bool GetFeatureFlag() const override { return featureFlag; }
    // Runs the instantiation step on its own, which lets a test repeat it after Load has already
    // done it.
    Task<bool> RunInstantiate() { return Instantiate(CancellationToken()); }
    ViewRef<ITestView> CurrentView() const { return View; }

protected:
    ViewControllerList CreateSubViewControllers() override {
        return subControllers ? subControllers(*this) : ViewControllerList{};
    }
    Task<bool> OnLoad(CancellationToken) override { return Note("OnLoad", true); }
    Task<bool> OnInstantiate(CancellationToken) override { return Note("OnInstantiate", true); }
    Task<bool> OnShow(CancellationToken) override { return Note("OnShow", showAnswer); }
    Task<bool> OnHide(CancellationToken) override { return Note("OnHide", true); }
    void OnUnload() override { Note("OnUnload", true); }
    Task<bool> OnAppRefocus(Platform::String, CancellationToken) override {
        ++refocusCount;
        return Platform::FromResult(true);
    }

private:
    // Hands back a completed task, so the entries stand in the order in which the hooks were
    // entered. The id in front tells apart the controllers that share one trace, as in
    // "Header.OnShow".
    Task<bool> Note(const std::string& hook, bool answer) {
        trace_->push_back(Id().Value() + "." + hook);
        return Platform::FromResult(answer);
    }
    Trace trace_;
};

// A static sub-controller whose Show answers what it is told.
class AnsweringStatic final : public TracingController {
public:
    using TracingController::TracingController;
    bool answer = true;

protected:
    Task<bool> OnShow(CancellationToken ct) override {
        TracingController::OnShow(ct);
        return Platform::FromResult(true);
    }
};

class ViewControllerTest : public Testing::ControllerFixture {
protected:
    // The names double as asset keys: the controller with the id "Parent" loads the template
    // "Parent". Header and Footer are children inside that template, so they are not added as
    // assets themselves.
    ViewControllerTest() {
        auto parent = Platform::SceneObject::CreateTemplate("Parent", true);
        parent->AddComponent<TestView>();
        for (const char* child : {"Header", "Footer"}) {
            auto object = Platform::SceneObject::CreateWithRect(child, parent->TransformRef());
            object->AddComponent<TestView>();
        }
        assets->Add(parent);
        auto popup = Platform::SceneObject::CreateTemplate("Popup", true);
        popup->AddComponent<TestView>();
        assets->Add(popup);
    }

    std::shared_ptr<Korvel::Services::Engine::ITransform> Screens() {
        return std::make_shared<Korvel::Services::Engine::EngineTransformWrapper>(Child("Screens"));
    }

    // The owner must already have its view, and the view a child of that name, so this is called
    // from the subControllers callback and not before Load.
    static ViewRef<ITestView> ChildView(TracingController& owner, const std::string& name) {
        auto child = owner.CurrentView()->RealSceneObject()->GetTransform().Find(name);
        return GetComponentAs<ITestView>(child->GetSceneObject());
    }

    // Meant for tasks that should finish: the wait is bounded by 100, and then the result is read.
    // Tests that expect a fault keep the task and look at IsFaulted instead.
    template <typename T>
    T Await(const Task<T>& task) {
        EXPECT_TRUE(RunUntilComplete(task, 100));
        return task.Result();
    }

    TracingController::Trace trace = std::make_shared<std::vector<std::string>>();
};

// Header is given a view and so is static; Popup is given just an id and has a template of its
// own. Load reaches both, Show and Hide pass on to the header alone, and Unload reaches both
// again.
TEST_F(ViewControllerTest, ParentRunsStaticAndNonStaticSubsThroughTheLifecycle) {
    auto parent = std::make_shared<TracingController>(dependencies, "Parent", Screens(), trace);
    parent->subControllers = [this](TracingController& owner) {
        return ViewControllerList{
            std::make_shared<TracingController>(dependencies, "Header", ChildView(owner, "Header"), trace),
            std::make_shared<TracingController>(dependencies, "Popup", trace)};
    };

    EXPECT_TRUE(Await(parent->Load({})));
    // There is no "Instantiate:Popup": a non-static sub has its template loaded ahead, but no view
    // is made from it yet. The header causes no asset call, since its view came with the parent's.
    EXPECT_EQ(assets->Calls, (std::vector<std::string>{"Load:Parent", "Instantiate:Parent", "Load:Popup"}));
    EXPECT_EQ(*trace, (std::vector<std::string>{"Parent.OnLoad", "Parent.OnInstantiate", "Header.OnLoad",
                                                "Header.OnInstantiate", "Popup.OnLoad"}));
    EXPECT_EQ(parent->CurrentView()->RealSceneObject()->GetTransform().Parent().Get(),
              Child("Screens").Get());

    trace->clear();
    EXPECT_TRUE(Await(parent->Show({})));
    EXPECT_EQ(*trace, (std::vector<std::string>{"Parent.OnShow", "Header.OnShow"}));
    EXPECT_TRUE(parent->IsShown());
    EXPECT_FALSE(parent->GetLoadedViewControllers().at("Popup")->IsShown());

    trace->clear();
    EXPECT_TRUE(Await(parent->Hide({})));
    EXPECT_EQ(*trace, (std::vector<std::string>{"Parent.OnHide", "Header.OnHide"}));
    EXPECT_EQ(parent->ShowTime(), Platform::DateTime());

    trace->clear();
    assets->Calls.clear();
    EXPECT_TRUE(parent->Unload());
    // Subs unload before their parent, whose view holds the header's object.
    EXPECT_EQ(*trace, (std::vector<std::string>{"Header.OnUnload", "Popup.OnUnload", "Parent.OnUnload"}));
    // The static header releases nothing; the popup and the parent release their templates.
    EXPECT_EQ(assets->Calls, (std::vector<std::string>{"Unload:Popup", "Unload:Parent"}));
    EXPECT_FALSE(parent->CurrentView());
}

TEST_F(ViewControllerTest, StaticControllerLoadsNoTemplateAndFailsWhenReloadedAfterUnload) {
    auto object = Platform::SceneObject::CreateWithRect("Board");
    ViewRef<ITestView> view(object->AddComponent<TestView>());
    // Switched off first, so that ActiveSelf being true later shows that Load turns the object on.
    object->SetActive(false);
    auto controller = std::make_shared<TracingController>(dependencies, "Board", view, trace);

    EXPECT_TRUE(Await(controller->Load({})));
    EXPECT_TRUE(assets->Calls.empty());
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(*trace, (std::vector<std::string>{"Board.OnLoad", "Board.OnInstantiate"}));

    EXPECT_TRUE(controller->Unload());
    EXPECT_TRUE(assets->Calls.empty());
    // The failure arrives in the task and is not thrown by the call, so Await is not used. After
    // Unload the view is gone, and a static controller has no template from which to make a new
    // one.
    Task<bool> reload = controller->Load({});
    ASSERT_TRUE(reload.IsFaulted());
    EXPECT_EQ(reload.Exception()->Flatten()->InnerExceptions().at(0)->Message(),
              "TracingController view failed to instantiate.");
}

TEST_F(ViewControllerTest, SecondInstantiateWarnsAndSkipsOnInstantiate) {
    auto controller = std::make_shared<TracingController>(dependencies, "Parent", Screens(), trace);
    Await(controller->Load({}));
    trace->clear();

    // The repeat still answers true, as the view is there; the empty trace and the warning are the
    // signs that nothing was done twice.
    EXPECT_TRUE(Await(controller->RunInstantiate()));
    EXPECT_TRUE(trace->empty());
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Warning).back(),
              "[]: ITestView is already Instantiated.");
}

// The header answers false, which makes the parent's Show false, yet the parent counts as shown.
// Hide then answers true although the header is still switched off, so a sub's refusal shows in
// the answer of Show and not in that of Hide.
TEST_F(ViewControllerTest, ShowAnswersFalseWhenAStaticSubDoesButStillMarksShown) {
    auto parent = std::make_shared<TracingController>(dependencies, "Parent", Screens(), trace);
    parent->subControllers = [this](TracingController& owner) {
        auto header =
            std::make_shared<TracingController>(dependencies, "Header", ChildView(owner, "Header"), trace);
        header->featureFlag = false;  // a sub switched off answers false to Show
        auto footer =
            std::make_shared<TracingController>(dependencies, "Footer", ChildView(owner, "Footer"), trace);
        return ViewControllerList{header, footer};
    };
    Await(parent->Load({}));

    EXPECT_FALSE(Await(parent->Show({})));
    EXPECT_TRUE(parent->IsShown());
    EXPECT_TRUE(Await(parent->Hide({})));
    EXPECT_FALSE(parent->IsShown());
}

// Loaded subs are looked up by id, as in GetLoadedViewControllers().at("Popup"), so two subs with
// one id cannot both be kept. The clash faults the task of Load.
TEST_F(ViewControllerTest, DuplicateSubControllerIdFailsLoad) {
    auto parent = std::make_shared<TracingController>(dependencies, "Parent", Screens(), trace);
    parent->subControllers = [this](TracingController&) {
        return ViewControllerList{std::make_shared<TracingController>(dependencies, "Popup", trace),
                                  std::make_shared<TracingController>(dependencies, "Popup", trace)};
    };
    Task<bool> load = parent->Load({});
    RunUntilComplete(load, 10);
    EXPECT_TRUE(load.IsFaulted());
}

// The flag is turned off after a complete load, so the refusals cannot come from a missing view.
// Unload differs from the rest: it answers true, but skips OnUnload and leaves the view in place.
TEST_F(ViewControllerTest, FeatureFlagOffRefusesEverythingAndUnloadKeepsTheView) {
    auto controller = std::make_shared<TracingController>(dependencies, "Parent", Screens(), trace);
    Await(controller->Load({}));
    controller->featureFlag = false;
    trace->clear();

    EXPECT_FALSE(Await(controller->Load({})));
    EXPECT_FALSE(Await(controller->RunInstantiate()));
    EXPECT_FALSE(Await(controller->Show({})));
    EXPECT_FALSE(Await(controller->Hide({})));
    EXPECT_TRUE(controller->Unload());
    EXPECT_TRUE(controller->CurrentView());
    EXPECT_TRUE(trace->empty());
}

TEST_F(ViewControllerTest, ShowLogsTheTrustedShowTimeAndHideZeroesIt) {
    auto controller = std::make_shared<TracingController>(dependencies, "Popup", trace);
    Await(controller->Load({}));
    EXPECT_TRUE(Await(controller->Show({})));
    // No view after a load with default settings; Show still succeeds.
    EXPECT_FALSE(controller->CurrentView());
    EXPECT_EQ(controller->ShowTime().Year(), 2026);
    // Searching backwards from position 0 matches at the start of the line or not at all, so this
    // is a prefix test that leaves the seconds open.
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Message)
                  .back()
                  .rfind("[Show]: Show ITestView ShowTime 12/27/2026 12:00:", 0),
              0u)
        << logger->Lines(Korvel::Shared::LoggingLevel::Message).back();
    Await(controller->Hide({}));
    EXPECT_EQ(controller->ShowTime(), Platform::DateTime());
}

// A second Show without a Hide in between must not add a second pair of focus listeners. Unload
// has to remove them as well, since it can come while the controller is still shown.
TEST_F(ViewControllerTest, RepeatedShowsDoNotStackFocusListenersAndUnloadDetachesThem) {
    auto controller = std::make_shared<TracingController>(dependencies, "Parent", Screens(), trace);
    Await(controller->Load({}));
    Await(controller->Show({}));
    Await(controller->Show({}));
    EXPECT_EQ(uiRoot->RefocusListener()->Listeners().size(), 1u);
    EXPECT_EQ(uiRoot->UnfocusListener()->Listeners().size(), 1u);

    // A menu transition unloads without hiding.
    controller->Unload();
    EXPECT_TRUE(uiRoot->RefocusListener()->Listeners().empty());
    EXPECT_TRUE(uiRoot->UnfocusListener()->Listeners().empty());
}

TEST_F(ViewControllerTest, ParentedConstructorLogsAnAbsentParent) {
    // The pointer is empty but typed, which selects the constructor with a parent. That one logs
    // an error and carries on, and Load then warns; an absent view, tested next, throws instead.
    auto controller = std::make_shared<TracingController>(
        dependencies, "Parent", std::shared_ptr<Korvel::Services::Engine::ITransform>(), trace);
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error),
              (std::vector<std::string>{"[ViewController]: null viewparent passed to ITestView"}));
    Await(controller->Load({}));
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Warning),
              (std::vector<std::string>{"[Instantiate]: ITestView has no ViewParent."}));
}

TEST_F(ViewControllerTest, StaticConstructorRefusesAnAbsentView) {
    try {
        TracingController controller(dependencies, "Board", ViewRef<ITestView>(), trace);
        FAIL();
    } catch (const Platform::NullReferenceException& error) {
        EXPECT_EQ(error.Message(), "Passed null View in ITestView static constructor.");
    }
}

// Leaves out one argument at a time, where missing is its position counted from 0. Positions 0 to
// 4 give ArgumentNullException, the later required ones ArgumentException. Positions 8, 9 and 11
// are passed as nullptr in every round and so have no row in the table.
TEST_F(ViewControllerTest, BundleChecksItsArgumentsInOrder) {
    struct Case {
        int missing;
        std::string type;
        std::string parameter;
    };
    const std::vector<Case> cases = {
        {0, "System.ArgumentNullException", "assetService"},
        {1, "System.ArgumentNullException", "database"},
        {2, "System.ArgumentNullException", "logger"},
        {3, "System.ArgumentNullException", "analyticsService"},
        {4, "System.ArgumentNullException", "uiRoot"},
        {5, "System.ArgumentException", "inventoryService"},
        {6, "System.ArgumentException", "localizationService"},
        {7, "System.ArgumentException", "mergeService"},
        {10, "System.ArgumentException", "soundService"},
    };
    for (const Case& c : cases) {
        // Passes the value through, or a default-constructed one of the same type, which for the
        // pointers used here is an empty one.
        auto pick = [&](int index, auto value) { return c.missing == index ? decltype(value)() : value; };
        try {
            ViewControllerDependencies bundle(
                pick(0, std::shared_ptr<Korvel::Services::Engine::IAssetService>(assets)),
                pick(1, std::shared_ptr<Korvel::Shared::ISynchronousDatabase>(database)),
                pick(2, std::shared_ptr<Korvel::Shared::IKorvelLogger>(logger)),
                pick(3, std::shared_ptr<Korvel::Services::IAnalyticsAggregationService>(analytics)),
                pick(4, ViewRef<IUIRoot>(uiRoot)),
                pick(5, std::shared_ptr<Korvel::Services::IInventoryService>(
                            std::make_shared<Testing::UnusedInventoryService>())),
                pick(6, localization),
                pick(7, std::shared_ptr<Korvel::Services::IMergeService>(
                            std::make_shared<Testing::UnusedMergeService>())),
                nullptr, nullptr, pick(10, std::shared_ptr<Korvel::Services::ISoundService>(sound)), nullptr);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.parameter;
        } catch (const Platform::Exception& error) {
            EXPECT_EQ(error.TypeName(), c.type) << c.parameter;
            EXPECT_NE(error.Message().find(c.parameter), std::string::npos) << error.Message();
        }
    }
    // Saving, adverts and notifications may be absent.
    EXPECT_NO_THROW(MakeDependencies());
}

TEST_F(ViewControllerTest, GetLoadedViewControllerNamesWhatIsWrong) {
    class Lookup final : public TracingController {
    public:
        using TracingController::TracingController;
        void Find(const char* id) { GetLoadedViewController<AnsweringStatic>(id); }
    };
    auto parent = std::make_shared<Lookup>(dependencies, "Parent", Screens(), trace);
    // Popup is loaded as a plain TracingController, so asking for AnsweringStatic finds the id but
    // fails on the type, while "Missing" fails on the id. The two mistakes give different
    // exception types.
    parent->subControllers = [this](TracingController&) {
        return ViewControllerList{std::make_shared<TracingController>(dependencies, "Popup", trace)};
    };
    Await(parent->Load({}));
    try {
        parent->Find("Popup");
        FAIL();
    } catch (const Platform::GeneralException& error) {
        EXPECT_EQ(error.Message(), "Controller with Popup is not of type AnsweringStatic");
    }
    try {
        parent->Find("Missing");
        FAIL();
    } catch (const Platform::NullReferenceException& error) {
        EXPECT_EQ(error.Message().rfind("Missing not found in LoadedViewControllers for GetType ", 0), 0u);
    }
}

}  // namespace
