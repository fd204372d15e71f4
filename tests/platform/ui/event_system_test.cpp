#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/prefab_reader.h"
#include "platform/ui/selectable.h"
#include "support/capturing_logger.h"
#include "support/ui_fixture.h"

namespace {

using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector2;
namespace Ui = Platform::Ui;

// Records every pointer event it receives, by name, into a shared journal.
class Recorder : public Platform::ComponentOf<Recorder>,
                 public Ui::IPointerEnterHandler,
                 public Ui::IPointerExitHandler,
                 public Ui::IPointerDownHandler,
                 public Ui::IPointerUpHandler,
                 public Ui::IPointerClickHandler,
                 public Ui::IInitializePotentialDragHandler,
                 public Ui::IBeginDragHandler,
                 public Ui::IDragHandler,
                 public Ui::IEndDragHandler,
                 public Ui::IDropHandler,
                 public Ui::IScrollHandler {
public:
    std::vector<std::string>* journal = nullptr;
    bool throwOnDown = false;

    void OnPointerEnter(Ui::PointerEventData&) override { Log("enter"); }
    void OnPointerExit(Ui::PointerEventData&) override { Log("exit"); }
    void OnPointerDown(Ui::PointerEventData&) override {
        Log("down");
        if (throwOnDown) {
            throw Platform::InvalidOperationException("broken handler");
        }
    }
    void OnPointerUp(Ui::PointerEventData&) override { Log("up"); }
    void OnPointerClick(Ui::PointerEventData& data) override {
        Log("click" + std::to_string(data.ClickCount));
    }
    void OnInitializePotentialDrag(Ui::PointerEventData&) override { Log("init-drag"); }
    void OnBeginDrag(Ui::PointerEventData&) override { Log("begin-drag"); }
    void OnDrag(Ui::PointerEventData&) override { Log("drag"); }
    void OnEndDrag(Ui::PointerEventData&) override { Log("end-drag"); }
    void OnDrop(Ui::PointerEventData&) override { Log("drop"); }
    void OnScroll(Ui::PointerEventData&) override { Log("scroll"); }

private:
    void Log(const std::string& what) {
        if (journal != nullptr) {
            journal->push_back(GetName() + ":" + what);
        }
    }
};

class EventSystemTest : public Testing::UiFixture {
protected:
    std::vector<std::string> journal;

    Ref<Recorder> RecorderOn(const Ref<SceneObject>& object) {
        Ref<Recorder> recorder = object->AddComponent<Recorder>();
        recorder->journal = &journal;
        return recorder;
    }
};

constexpr const char* ButtonPrefab = R"({
  "Name": "Popup", "RectTransform": {"SizeDelta": [600, 400]},
  "Components": [{"Type": "Image", "Fields": {"Color": [0, 0, 0, 0.5]}}],
  "Children": [
    {"Name": "Confirm", "RectTransform": {"SizeDelta": [200, 100], "AnchoredPosition": [0, -100]},
     "Components": [
       {"Type": "Image", "Fields": {"Color": [0, 1, 0, 1]}},
       {"Type": "Button", "Fields": {"TargetGraphic": {"Path": "Confirm", "Component": "Image"}}}],
     "Children": [
       {"Name": "Label", "RectTransform": {"SizeDelta": [200, 100]},
        "Components": [{"Type": "RichText", "Fields": {"Text": "<b>OK</b>", "RaycastTarget": false}}]}]}]
})";

TEST_F(EventSystemTest, TapOnAButtonInsideAnInstantiatedPrefabRunsItsListenersOnce) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    const std::shared_ptr<SceneObject> popupTemplate = Platform::PrefabReader::Parse(ButtonPrefab);
    Ref<SceneObject> popup =
        SceneObject::Instantiate(*popupTemplate, canvas->SceneObjectRef()->TransformRef(), false);
    static_cast<Platform::RectTransform&>(popup->GetTransform()).SetAnchoredPosition({0, 0});

    Ref<Ui::Button> button = popup->GetTransform().Find("Confirm")->GetComponent<Ui::Button>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->TargetGraphic.Get(),
              popup->GetTransform().Find("Confirm")->GetComponent<Ui::Image>().Get())
        << "the copy's reference points into the copy";
    int clicks = 0;
    button->OnClick.AddListener([&clicks] { ++clicks; });
    // The template's button is not in the scene and never hears the tap.
    popupTemplate->GetComponentInChildren<Ui::Button>(true)->OnClick.AddListener(
        [] { FAIL() << "template clicked"; });

    driver.TapOn("Confirm");
    EXPECT_EQ(clicks, 1);
    driver.Frame();
    EXPECT_EQ(clicks, 1) << "a release is delivered once";

    driver.Tap({540, 960});  // the popup's backdrop, not the button
    EXPECT_EQ(clicks, 1);
}

// A button on a back canvas, with something covering it on a front canvas.
class Occlusion : public EventSystemTest {
public:
    Ref<Ui::Canvas> back = MakeCanvas("Back", 0);
    Ref<Ui::Canvas> front = MakeCanvas("Front", 1);
    Ref<Ui::Image> buttonImage = MakeGraphic("Button", back->SceneObjectRef(), {540, 960}, {200, 100});
    Ref<Ui::Button> button = buttonImage->GetSceneObject().AddComponent<Ui::Button>();
    Ref<SceneObject> coverParent = MakeRect("CoverParent", front->SceneObjectRef(), {540, 960}, {1080, 1920});
    Ref<Ui::Image> cover = MakeGraphic("Cover", coverParent, {540, 960}, {400, 400});
    Ref<Recorder> coverRecorder = RecorderOn(cover->SceneObjectRef());
    int clicks = 0;

    void SetUp() override {
        button->OnClick.AddListener([this] { ++clicks; });
    }
};

TEST_F(Occlusion, WhatLetsATapThroughToTheButtonBehind) {
    struct Case {
        const char* name;
        std::function<void(Occlusion&)> arrange;
        bool reachesButton;
    };
    const Case cases[] = {
        {"a plain cover blocks", [](Occlusion&) {}, false},
        {"a non-raycast-target cover", [](Occlusion& t) { t.cover->SetRaycastTarget(false); }, true},
        {"a canvas group that blocks nothing",
         [](Occlusion& t) { t.coverParent->AddComponent<Ui::CanvasGroup>()->SetBlocksRaycasts(false); },
         true},
        {"an inactive parent", [](Occlusion& t) { t.coverParent->SetActive(false); }, true},
        {"a disabled image", [](Occlusion& t) { t.cover->SetEnabled(false); }, true},
        {"a group that ignores a non-blocking parent group",
         [](Occlusion& t) {
             t.coverParent->AddComponent<Ui::CanvasGroup>()->SetBlocksRaycasts(false);
             t.cover->GetSceneObject().AddComponent<Ui::CanvasGroup>()->SetIgnoreParentGroups(true);
         },
         false},
        {"the cover's canvas drawn behind", [](Occlusion& t) { t.front->SetSortingOrder(-1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        clicks = 0;
        journal.clear();
        driver.Tap({540, 960});
        EXPECT_EQ(clicks, c.reachesButton ? 1 : 0);
        EXPECT_EQ(journal.empty(), c.reachesButton);
        // Undo the arrangement for the next case.
        cover->SetRaycastTarget(true);
        cover->SetEnabled(true);
        coverParent->SetActive(true);
        front->SetSortingOrder(1);
        for (const auto& group : coverParent->GetComponentsInChildren<Ui::CanvasGroup>(true)) {
            Platform::DestroyImmediate(group);
        }
    }
}

TEST_F(EventSystemTest, HitsComeFrontMostFirstByLayerThenOrderThenDrawOrder) {
    Platform::Ui::SortingLayer::Reset();
    Platform::Ui::SortingLayer::Add("Popups");
    Ref<Ui::Canvas> highOrder = MakeCanvas("HighOrder", 50, "Default");
    Ref<Ui::Canvas> popups = MakeCanvas("PopupLayer", 0, "Popups");
    Ref<Ui::Canvas> highest = MakeCanvas("HighestLayer", -10, "Highest");
    Ref<Ui::Canvas> low = MakeCanvas("Low", 0, "Default");
    MakeGraphic("InLow", low->SceneObjectRef(), {100, 100}, {50, 50});
    MakeGraphic("InHighOrder", highOrder->SceneObjectRef(), {100, 100}, {50, 50});
    Ref<Ui::Image> first = MakeGraphic("PopupFirst", popups->SceneObjectRef(), {100, 100}, {50, 50});
    MakeGraphic("PopupChild", first->SceneObjectRef(), {100, 100}, {50, 50});
    MakeGraphic("PopupSecond", popups->SceneObjectRef(), {100, 100}, {50, 50});
    MakeGraphic("InHighest", highest->SceneObjectRef(), {100, 100}, {50, 50});
    MakeGraphic("Elsewhere", highest->SceneObjectRef(), {500, 500}, {50, 50});

    Ui::PointerEventData data(&Events());
    data.Position = {100, 100};
    std::vector<Ui::RaycastResult> results;
    Events().RaycastAll(data, results);
    std::vector<std::string> names;
    for (const auto& result : results) {
        names.push_back(result.GameObject->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"InHighest", "PopupSecond", "PopupChild", "PopupFirst",
                                               "InHighOrder", "InLow"}));
    Platform::Ui::SortingLayer::Reset();
}

TEST_F(EventSystemTest, NestedCanvasSortsWithItsParentUnlessItOverrides) {
    Ref<Ui::Canvas> root = MakeCanvas("Root", 5);
    Ref<Ui::Image> nestedHost = MakeGraphic("NestedHost", root->SceneObjectRef(), {100, 100}, {50, 50});
    Ref<Ui::Canvas> nested = nestedHost->GetSceneObject().AddComponent<Ui::Canvas>();
    nested->SetSortingOrder(100);
    MakeGraphic("After", root->SceneObjectRef(), {100, 100}, {50, 50});

    Ui::PointerEventData data(&Events());
    data.Position = {100, 100};
    std::vector<Ui::RaycastResult> results;
    Events().RaycastAll(data, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].GameObject->Name(), "After") << "without override the nested order is ignored";
    nested->SetOverrideSorting(true);
    Events().RaycastAll(data, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].GameObject->Name(), "NestedHost");
}

TEST_F(EventSystemTest, PressAndReleaseSequenceGoesUpTheHierarchy) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    Ref<SceneObject> parent = MakeRect("Parent", canvas->SceneObjectRef(), {300, 300}, {200, 200});
    RecorderOn(parent);
    MakeGraphic("Child", parent, {300, 300}, {100, 100});  // no handlers of its own

    driver.Tap({300, 300});
    EXPECT_EQ(journal, (std::vector<std::string>{"Parent:enter", "Parent:down", "Parent:init-drag",
                                                 "Parent:up", "Parent:click1", "Parent:exit"}));
    journal.clear();
    driver.Tap({300, 300});
    EXPECT_EQ(journal[4], "Parent:click1") << "a finger's state goes when it lifts, so taps do not add up";
}

TEST_F(EventSystemTest, MouseClicksWithinAThirdOfASecondCountUp) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    RecorderOn(MakeGraphic("Panel", canvas->SceneObjectRef(), {300, 300}, {100, 100})->SceneObjectRef());
    auto lastClick = [this] {
        for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
            if (it->rfind("Panel:click", 0) == 0) {
                return *it;
            }
        }
        return std::string();
    };
    driver.Click({300, 300});
    EXPECT_EQ(lastClick(), "Panel:click1");
    driver.Click({300, 300});
    EXPECT_EQ(lastClick(), "Panel:click2");
    RunFor(Platform::TimeSpan::FromSeconds(1));
    driver.Click({300, 300});
    EXPECT_EQ(lastClick(), "Panel:click1");
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdCancelsTheClickAndDropsOnWhatIsUnder) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    Ref<Recorder> source =
        RecorderOn(MakeGraphic("Source", canvas->SceneObjectRef(), {200, 200}, {100, 100})->SceneObjectRef());
    RecorderOn(MakeGraphic("Target", canvas->SceneObjectRef(), {600, 200}, {100, 100})->SceneObjectRef());

    driver.Press({200, 200});
    driver.Move({205, 200});  // under the 10 px threshold
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Source:begin-drag"), 0);
    driver.Move({600, 200});
    driver.Release();
    // Move (exit/enter) is processed before drag in each frame; the pressed object hears its
    // pointer-up at the release, and no click follows a drag.
    const std::vector<std::string> expected{"Source:enter",    "Source:down",  "Source:init-drag",
                                            "Source:exit",     "Target:enter", "Source:begin-drag",
                                            "Source:drag",     "Source:up",    "Target:drop",
                                            "Source:end-drag", "Target:exit"};
    EXPECT_EQ(journal, expected);
    (void)source;
}

TEST_F(EventSystemTest, ClearingTheDragTargetStopsFurtherDragEvents) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    RecorderOn(MakeGraphic("Source", canvas->SceneObjectRef(), {200, 200}, {100, 100})->SceneObjectRef());
    driver.Press({200, 200});
    driver.Move({260, 200});
    Ui::PointerEventData* pointer =
        static_cast<Ui::StandaloneInputModule*>(Events().CurrentInputModule())->GetPointerEventData(0);
    ASSERT_NE(pointer, nullptr);
    pointer->PointerDrag = {};
    journal.clear();
    driver.Move({300, 200});
    driver.Release();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Source:drag"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Source:end-drag"), 0);
}

TEST_F(EventSystemTest, MouseClicksEntersAndScrolls) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    RecorderOn(MakeGraphic("Panel", canvas->SceneObjectRef(), {400, 400}, {200, 200})->SceneObjectRef());
    driver.MouseMove({400, 400});
    EXPECT_EQ(journal, std::vector<std::string>{"Panel:enter"});
    driver.Click({400, 400});
    driver.Scroll({0, 3});
    driver.MouseMove({900, 900});
    EXPECT_EQ(journal, (std::vector<std::string>{"Panel:enter", "Panel:down", "Panel:init-drag", "Panel:up",
                                                 "Panel:click1", "Panel:scroll", "Panel:exit"}));
    auto* module = static_cast<Ui::StandaloneInputModule*>(Events().CurrentInputModule());
    EXPECT_FALSE(module->CurrentFocusedGameObject());
}

TEST_F(EventSystemTest, NothingIsProcessedWithoutApplicationFocus) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    RecorderOn(MakeGraphic("Panel", canvas->SceneObjectRef(), {400, 400}, {200, 200})->SceneObjectRef());
    scene.SendApplicationFocus(false);
    driver.Tap({400, 400});
    EXPECT_TRUE(journal.empty());
    scene.SendApplicationFocus(true);
    driver.Tap({400, 400});
    EXPECT_FALSE(journal.empty());
}

TEST_F(EventSystemTest, IndirectTouchesAreIgnored) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    RecorderOn(MakeGraphic("Panel", canvas->SceneObjectRef(), {400, 400}, {200, 200})->SceneObjectRef());
    input.MousePresent = false;
    input.PressTouch(3, {400, 400}, Platform::TouchType::Indirect);
    driver.Frame();
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheSequenceGoesOn) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    Ref<Ui::Image> image = MakeGraphic("Panel", canvas->SceneObjectRef(), {400, 400}, {200, 200});
    RecorderOn(image->SceneObjectRef())->throwOnDown = true;
    Testing::CapturingEngineLog log;
    driver.Tap({400, 400});
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Panel:click1"), journal.end());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].Line.find("broken handler"), std::string::npos) << log.Lines()[0].Line;
}

TEST_F(EventSystemTest, SelectionSubmitAndDeselectOnPressElsewhere) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    Ref<Ui::Button> button = MakeGraphic("Button", canvas->SceneObjectRef(), {400, 400}, {200, 200})
                                 ->GetSceneObject()
                                 .AddComponent<Ui::Button>();
    MakeGraphic("Backdrop", canvas->SceneObjectRef(), {900, 1500}, {200, 200});
    int clicks = 0;
    button->OnClick.AddListener([&clicks] { ++clicks; });
    driver.Tap({400, 400});
    EXPECT_EQ(Events().CurrentSelectedGameObject().Get(), &button->GetSceneObject());
    driver.KeyDown(Platform::KeyCode::Return);
    EXPECT_EQ(clicks, 2) << "the submit key presses the selected button";
    driver.Tap({900, 1500});
    EXPECT_FALSE(Events().CurrentSelectedGameObject());
}

}  // namespace

namespace {

class RaycastCache : public Testing::UiFixture {
protected:
    Ref<Platform::Ui::Canvas> canvas = MakeCanvas("Canvas");

    std::vector<std::string> HitsAt(Vector2 point) {
        Platform::Ui::PointerEventData data(&Events());
        data.Position = point;
        std::vector<Platform::Ui::RaycastResult> results;
        Events().RaycastAll(data, results);
        std::vector<std::string> names;
        for (const auto& result : results) {
            names.push_back(result.GameObject->Name());
        }
        return names;
    }
};

TEST_F(RaycastCache, SeesEveryChangeBetweenRaycasts) {
    Ref<Platform::Ui::Image> image = MakeGraphic("Box", canvas->SceneObjectRef(), {100, 100}, {50, 50});
    EXPECT_EQ(HitsAt({100, 100}), std::vector<std::string>{"Box"});
    auto& rect = static_cast<Platform::RectTransform&>(image->GetTransform());
    rect.SetAnchoredPosition(rect.AnchoredPosition() + Vector2(400, 0));
    EXPECT_TRUE(HitsAt({100, 100}).empty()) << "moved away";
    EXPECT_EQ(HitsAt({500, 100}), std::vector<std::string>{"Box"});
    rect.SetSizeDelta({10, 10});
    EXPECT_TRUE(HitsAt({520, 100}).empty()) << "shrunk";
    canvas->GetTransform().SetLocalScale({2, 2, 1});
    EXPECT_FALSE(HitsAt({500 * 2 - 540, 100 * 2 - 960}).empty()) << "a parent's scale counts";
    canvas->GetTransform().SetLocalScale({1, 1, 1});
    Ref<Platform::Ui::Image> added = MakeGraphic("Added", canvas->SceneObjectRef(), {500, 100}, {50, 50});
    EXPECT_EQ(HitsAt({500, 100}), (std::vector<std::string>{"Added", "Box"}));
    image->GetTransform().SetAsLastSibling();
    EXPECT_EQ(HitsAt({500, 100}), (std::vector<std::string>{"Box", "Added"}))
        << "sibling order is draw order";
    Platform::Destroy(added->SceneObjectRef());
    RunFrames(1);
    EXPECT_EQ(HitsAt({500, 100}), std::vector<std::string>{"Box"});
    canvas->GetSceneObject().GetComponent<Platform::Ui::GraphicRaycaster>()->SetEnabled(false);
    EXPECT_TRUE(HitsAt({500, 100}).empty());
}

}  // namespace
