/*
 * Drives simulated touches, mouse and keys through the event system and checks who hears what, and
 * in which order. Recorder components write the events they receive into one journal per fixture,
 * so a test can compare a whole sequence across objects. Other tests skip the input and ask the
 * event system directly for its ray-cast hits, which come front-most first. The later fixtures put
 * a filtering input module in place of the standard one, and change a scene between taps to see
 * that the hit test keeps up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/prefab_reader.h"
#include "platform/ui/scroll_rect.h"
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
    // Borrowed from the fixture that RecorderOn belongs to. While it is null, Log drops the event.
    std::vector<std::string>* journal = nullptr;
    bool throwOnDown = false;

    void OnPointerEnter(Ui::PointerEventData&) override { Log("enter"); }
    void OnPointerExit(Ui::PointerEventData&) override { Log("exit"); }
    void OnPointerDown(Ui::PointerEventData&) override {
        // Logged before the throw, so the journal shows that the handler was reached even when it
        // fails.
        Log("down");
        if (throwOnDown) {
            throw Platform::InvalidOperationException("broken handler");
        }
    }
    void OnPointerUp(Ui::PointerEventData&) override { Log("up"); }
    void OnPointerClick(Ui::PointerEventData& data) override {
        // The count is part of the entry, so a second click in a row reads "click2" and cannot be
        // mistaken for a fresh "click1".
        Log("click" + std::to_string(data.ClickCount));
    }
    void OnInitializePotentialDrag(Ui::PointerEventData&) override { Log("init-drag"); }
    void OnBeginDrag(Ui::PointerEventData&) override { Log("begin-drag"); }
    void OnDrag(Ui::PointerEventData&) override { Log("drag"); }
    void OnEndDrag(Ui::PointerEventData&) override { Log("end-drag"); }
    void OnDrop(Ui::PointerEventData&) override { Log("drop"); }
    void OnScroll(Ui::PointerEventData&) override { Log("scroll"); }

private:
    // Entries have the form "Name:event", with the name of the object the recorder sits on.
    // TappedAt relies on the colon to cut the name out again.
    void Log(const std::string& what) {
        if (journal != nullptr) {
            journal->push_back(GetName() + ":" + what);
        }
    }
};

// One journal serves all recorders of a test, which is what makes the order of events between
// different objects visible.
class EventSystemTest : public Testing::UiFixture {
public:
    std::vector<std::string> journal;

    // Adds a recorder and connects it to the journal in one step, as a recorder added by hand
    // would stay silent.
    Ref<Recorder> RecorderOn(const Ref<SceneObject>& object) {
        Ref<Recorder> recorder = object->AddComponent<Recorder>();
        recorder->journal = &journal;
        return recorder;
    }
};

// The label covers the whole 200 x 100 button but is no ray-cast target, so a tap there lands on
// the Confirm image. The button names that image by path, and this reference has to be redirected
// when the prefab is copied.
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
    // Centres the popup at (540, 960). Confirm sits 100 lower, so it covers x 440 to 640 and y 810
    // to 910, and the backdrop tap at (540, 960) passes above it.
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
    // A frame without new input: a release that was still pending would be delivered again here
    // and raise the count.
    driver.Frame();
    EXPECT_EQ(clicks, 1) << "a release is delivered once";

    driver.Tap({540, 960});  // the popup's backdrop, not the button
    EXPECT_EQ(clicks, 1);
}

// A button on a back canvas, with something covering it on a front canvas.
class Occlusion : public EventSystemTest {
public:
    // The members are initialised in the order they are declared, and each builds on earlier ones:
    // canvases first, then the button on the back one and the cover on the front one. Moving a
    // declaration up would use a reference that is not set yet.
    Ref<Ui::Canvas> back = MakeCanvas("Back", 0);
    Ref<Ui::Canvas> front = MakeCanvas("Front", 1);
    Ref<Ui::Image> buttonImage = MakeGraphic("Button", back->SceneObjectRef(), {540, 960}, {200, 100});
    Ref<Ui::Button> button = buttonImage->GetSceneObject().AddComponent<Ui::Button>();
    // Has no graphic and so stops no tap itself. It is there to carry the canvas groups and to be
    // deactivated, which affects the cover below it.
    Ref<SceneObject> coverParent = MakeRect("CoverParent", front->SceneObjectRef(), {540, 960}, {1080, 1920});
    Ref<Ui::Image> cover = MakeGraphic("Cover", coverParent, {540, 960}, {400, 400});
    // The only recorder in this fixture, so a journal entry means that the cover was hit.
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
    // Each case changes one thing about the same scene, then taps the point where button and cover
    // overlap. The first case shows that the cover blocks when nothing is changed; without it the
    // other results would prove little.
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
             // The parent's group alone would let the tap through. The cover's own group blocks by
             // default and, by ignoring its parents, cuts off their setting, so the cover blocks
             // again.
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
        // The tap goes to one of the two: either the button counts a click and the cover hears
        // nothing, or the other way round.
        EXPECT_EQ(journal.empty(), c.reachesButton);
        // Undo the arrangement for the next case.
        cover->SetRaycastTarget(true);
        cover->SetEnabled(true);
        coverParent->SetActive(true);
        front->SetSortingOrder(1);
        // Up to two groups may have been added, on the parent and on the cover. The search starts
        // at the parent and takes in both, and they are destroyed at once so that none is left for
        // the next case.
        for (const auto& group : coverParent->GetComponentsInChildren<Ui::CanvasGroup>(true)) {
            Platform::DestroyImmediate(group);
        }
    }
}

TEST_F(EventSystemTest, HitsComeFrontMostFirstByLayerThenOrderThenDrawOrder) {
    // The layer list is shared beyond this test, so it is reset before use and again at the end.
    Platform::Ui::SortingLayer::Reset();
    Platform::Ui::SortingLayer::Add("Popups");
    // The canvases are made in another order than the one expected, so order of creation cannot
    // pass for sorting. The layer decides before the sorting order: Popups at 0 beats Default at
    // 50, and Highest wins even at -10.
    Ref<Ui::Canvas> highOrder = MakeCanvas("HighOrder", 50, "Default");
    Ref<Ui::Canvas> popups = MakeCanvas("PopupLayer", 0, "Popups");
    Ref<Ui::Canvas> highest = MakeCanvas("HighestLayer", -10, "Highest");
    Ref<Ui::Canvas> low = MakeCanvas("Low", 0, "Default");
    MakeGraphic("InLow", low->SceneObjectRef(), {100, 100}, {50, 50});
    MakeGraphic("InHighOrder", highOrder->SceneObjectRef(), {100, 100}, {50, 50});
    Ref<Ui::Image> first = MakeGraphic("PopupFirst", popups->SceneObjectRef(), {100, 100}, {50, 50});
    // Draw order is parent, then its children, then the parent's next sibling: PopupFirst,
    // PopupChild, PopupSecond. The hits list them the other way round.
    MakeGraphic("PopupChild", first->SceneObjectRef(), {100, 100}, {50, 50});
    MakeGraphic("PopupSecond", popups->SceneObjectRef(), {100, 100}, {50, 50});
    MakeGraphic("InHighest", highest->SceneObjectRef(), {100, 100}, {50, 50});
    // On the front-most layer but away from the tested point, so it must be missing from the hits.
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
    // 100 would put the host in front of everything on the root at 5, but it counts only once
    // sorting is overridden. Until then "After" wins as the later sibling.
    nested->SetSortingOrder(100);
    MakeGraphic("After", root->SceneObjectRef(), {100, 100}, {50, 50});

    Ui::PointerEventData data(&Events());
    data.Position = {100, 100};
    std::vector<Ui::RaycastResult> results;
    Events().RaycastAll(data, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].GameObject->Name(), "After") << "without override the nested order is ignored";
    nested->SetOverrideSorting(true);
    // The same vector is passed again and must still hold two hits, so RaycastAll replaces its
    // content and does not append.
    Events().RaycastAll(data, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].GameObject->Name(), "NestedHost");
}

TEST_F(EventSystemTest, PressAndReleaseSequenceGoesUpTheHierarchy) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    Ref<SceneObject> parent = MakeRect("Parent", canvas->SceneObjectRef(), {300, 300}, {200, 200});
    // The recorder sits on the parent, which has no graphic. The child's graphic takes the hit,
    // and each event climbs to the nearest object that handles it.
    RecorderOn(parent);
    MakeGraphic("Child", parent, {300, 300}, {100, 100});  // no handlers of its own

    driver.Tap({300, 300});
    EXPECT_EQ(journal, (std::vector<std::string>{"Parent:enter", "Parent:down", "Parent:init-drag",
                                                 "Parent:up", "Parent:click1", "Parent:exit"}));
    journal.clear();
    driver.Tap({300, 300});
    // The second tap repeats the same six entries, which puts its click at index 4.
    EXPECT_EQ(journal[4], "Parent:click1") << "a finger's state goes when it lifts, so taps do not add up";
}

TEST_F(EventSystemTest, MouseClicksWithinAThirdOfASecondCountUp) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    RecorderOn(MakeGraphic("Panel", canvas->SceneObjectRef(), {300, 300}, {100, 100})->SceneObjectRef());
    // Searches from the end for the newest click entry; rfind with position 0 tests for a prefix.
    // Gives an empty string when there was no click yet.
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
    // Well past a third of a second, so the next click starts a new count at 1.
    RunFor(Platform::TimeSpan::FromSeconds(1));
    driver.Click({300, 300});
    EXPECT_EQ(lastClick(), "Panel:click1");
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdCancelsTheClickAndDropsOnWhatIsUnder) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    // Source covers x 150 to 250 and Target x 550 to 650, so the pointer is over one or the other
    // but never both.
    Ref<Recorder> source =
        RecorderOn(MakeGraphic("Source", canvas->SceneObjectRef(), {200, 200}, {100, 100})->SceneObjectRef());
    RecorderOn(MakeGraphic("Target", canvas->SceneObjectRef(), {600, 200}, {100, 100})->SceneObjectRef());

    driver.Press({200, 200});
    driver.Move({205, 200});  // under the 10 px threshold
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Source:begin-drag"), 0);
    // This single move both passes the threshold and reaches Target, which is why Target is
    // entered before Source hears that its drag begins.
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
    // 60 pixels is well past the threshold, so the drag is already running when its target is
    // taken away.
    driver.Move({260, 200});
    // Fetches the module's own data for finger 0, not a copy, so clearing a field here affects the
    // frames that follow. The cast holds because the fixture's input module is a
    // StandaloneInputModule.
    Ui::PointerEventData* pointer =
        static_cast<Ui::StandaloneInputModule*>(Events().CurrentInputModule())->GetPointerEventData(0);
    ASSERT_NE(pointer, nullptr);
    // With no drag target left, neither the next move nor the release has an object to tell about
    // the drag.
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
    // Moving the mouse without a button is enough for an enter, so the click below adds no second
    // one.
    driver.MouseMove({400, 400});
    EXPECT_EQ(journal, std::vector<std::string>{"Panel:enter"});
    driver.Click({400, 400});
    driver.Scroll({0, 3});
    driver.MouseMove({900, 900});
    EXPECT_EQ(journal, (std::vector<std::string>{"Panel:enter", "Panel:down", "Panel:init-drag", "Panel:up",
                                                 "Panel:click1", "Panel:scroll", "Panel:exit"}));
    auto* module = static_cast<Ui::StandaloneInputModule*>(Events().CurrentInputModule());
    // The pointer has left the panel, which covers 300 to 500 both ways, and nothing lies under
    // (900, 900).
    EXPECT_FALSE(module->CurrentFocusedGameObject());
}

TEST_F(EventSystemTest, NothingIsProcessedWithoutApplicationFocus) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    RecorderOn(MakeGraphic("Panel", canvas->SceneObjectRef(), {400, 400}, {200, 200})->SceneObjectRef());
    scene.SendApplicationFocus(false);
    driver.Tap({400, 400});
    EXPECT_TRUE(journal.empty());
    // The same tap again with the focus back. It shows that the silence before came from the
    // missing focus and not from a tap that missed.
    scene.SendApplicationFocus(true);
    driver.Tap({400, 400});
    EXPECT_FALSE(journal.empty());
}

TEST_F(EventSystemTest, IndirectTouchesAreIgnored) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    RecorderOn(MakeGraphic("Panel", canvas->SceneObjectRef(), {400, 400}, {200, 200})->SceneObjectRef());
    // Without a mouse the touch is the only possible source of events, so an empty journal speaks
    // for the touch alone.
    input.MousePresent = false;
    input.PressTouch(3, {400, 400}, Platform::TouchType::Indirect);
    driver.Frame();
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheSequenceGoesOn) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    Ref<Ui::Image> image = MakeGraphic("Panel", canvas->SceneObjectRef(), {400, 400}, {200, 200});
    // The recorder logs "down" and then throws. The rest of the sequence must still reach it, up
    // to the click.
    RecorderOn(image->SceneObjectRef())->throwOnDown = true;
    // Starts capturing before the tap. One press throws once, so exactly one line is expected, and
    // it has to carry the exception's message.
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
    // A graphic that is no selectable: pressing it hits something, yet there is nothing to select,
    // so the selection is cleared.
    MakeGraphic("Backdrop", canvas->SceneObjectRef(), {900, 1500}, {200, 200});
    int clicks = 0;
    button->OnClick.AddListener([&clicks] { ++clicks; });
    driver.Tap({400, 400});
    EXPECT_EQ(Events().CurrentSelectedGameObject().Get(), &button->GetSceneObject());
    // The tap has already given one click and selected the button. The key goes to the selected
    // object, whatever the pointer is over, and adds the second.
    driver.KeyDown(Platform::KeyCode::Return);
    EXPECT_EQ(clicks, 2) << "the submit key presses the selected button";
    driver.Tap({900, 1500});
    EXPECT_FALSE(Events().CurrentSelectedGameObject());
}

}  // namespace

namespace {

// Asks for hits directly, without sending input, so a test can change the scene and look again
// within the same frame.
class RaycastCache : public Testing::UiFixture {
protected:
    Ref<Platform::Ui::Canvas> canvas = MakeCanvas("Canvas");

    // Names of the objects hit at a point, front-most first. The data and the result list are new
    // on every call, so what may go stale between calls is the ray-caster's own state.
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
    // The box is 50 wide, so at x 500 it covers 475 to 525 and no longer reaches 100.
    rect.SetAnchoredPosition(rect.AnchoredPosition() + Vector2(400, 0));
    EXPECT_TRUE(HitsAt({100, 100}).empty()) << "moved away";
    EXPECT_EQ(HitsAt({500, 100}), std::vector<std::string>{"Box"});
    // The box now covers 495 to 505. The probe at 520 lies outside this but inside the old width,
    // so remembered bounds would still hit.
    rect.SetSizeDelta({10, 10});
    EXPECT_TRUE(HitsAt({520, 100}).empty()) << "shrunk";
    canvas->GetTransform().SetLocalScale({2, 2, 1});
    // The canvas scales about its centre (540, 960), so x 500 goes to 540 + 2 * (500 - 540) = 460,
    // which is 500 * 2 - 540. In the same way y 100 goes to -760.
    EXPECT_FALSE(HitsAt({500 * 2 - 540, 100 * 2 - 960}).empty()) << "a parent's scale counts";
    canvas->GetTransform().SetLocalScale({1, 1, 1});
    Ref<Platform::Ui::Image> added = MakeGraphic("Added", canvas->SceneObjectRef(), {500, 100}, {50, 50});
    EXPECT_EQ(HitsAt({500, 100}), (std::vector<std::string>{"Added", "Box"}));
    image->GetTransform().SetAsLastSibling();
    EXPECT_EQ(HitsAt({500, 100}), (std::vector<std::string>{"Box", "Added"}))
        << "sibling order is draw order";
    Platform::Destroy(added->SceneObjectRef());
    // Destroy takes effect with the frame, not at the call, so one frame has to pass before the
    // object is gone from the hits.
    RunFrames(1);
    EXPECT_EQ(HitsAt({500, 100}), std::vector<std::string>{"Box"});
    // Without an enabled ray-caster the canvas gives no hits at all, even though the box is still
    // there.
    canvas->GetSceneObject().GetComponent<Platform::Ui::GraphicRaycaster>()->SetEnabled(false);
    EXPECT_TRUE(HitsAt({500, 100}).empty());
}

}  // namespace

namespace {

TEST_F(RaycastCache, ScrolledContentIsHitOnlyInsideTheViewport) {
    Ref<SceneObject> scrollObject = MakeRect("Scroll", canvas->SceneObjectRef(), {500, 500}, {200, 200});
    // The scroll rect and its image share one object, which is the parent of the viewport and so
    // lies outside the clipped part.
    Ref<Platform::Ui::ScrollRect> scroll = scrollObject->AddComponent<Platform::Ui::ScrollRect>();
    scrollObject->AddComponent<Platform::Ui::Image>();
    // The viewport is 10 smaller than the scroll object on each side: y 410 to 590 within 400 to
    // 600. The probe at 595 falls into that margin.
    Ref<SceneObject> viewport = MakeRect("Viewport", scrollObject, {500, 500}, {180, 180});
    Ref<SceneObject> content = MakeRect("Content", viewport, {500, 800}, {180, 800});
    scroll->Viewport = Platform::RefCast<Platform::RectTransform>(viewport->TransformRef());
    scroll->Content = Platform::RefCast<Platform::RectTransform>(content->TransformRef());
    // The row covers y 675 to 725, above the viewport, so it is clipped and "Behind" is all that
    // is left to hit at 700.
    MakeGraphic("Row", content, {500, 700}, {180, 50});
    MakeGraphic("Visible", content, {500, 500}, {180, 50});
    MakeGraphic("Behind", canvas->SceneObjectRef(), {500, 700}, {50, 50});

    EXPECT_EQ(HitsAt({500, 500}), (std::vector<std::string>{"Visible", "Scroll"}));
    EXPECT_EQ(HitsAt({500, 700}), std::vector<std::string>{"Behind"})
        << "the row outside the viewport is clipped";
    EXPECT_EQ(HitsAt({500, 595}), std::vector<std::string>{"Scroll"})
        << "the scroll rect's own image is not clipped";
}

}  // namespace

namespace {

TEST_F(RaycastCache, RotatedAndScaledParentsPlaceTheirChildren) {
    Ref<SceneObject> turned = MakeRect("Turned", canvas->SceneObjectRef(), {300, 300}, {200, 40});
    // Turned by 90 degrees about its centre, the 200 x 40 bar covers x 280 to 320 and y 200 to
    // 400.
    turned->GetTransform().SetLocalEulerAngles({0, 0, 90});
    Ref<SceneObject> child = MakeRect("Child", turned, {300, 300}, {10, 10});
    auto& childRect = static_cast<Platform::RectTransform&>(child->GetTransform());
    childRect.SetAnchorMin({1, 0.5f});
    childRect.SetAnchorMax({1, 0.5f});
    // Ten wide and anchored at the bar's right end, the child fills the last 10 units of its
    // length. After the turn these are y 390 to 400, so 397 hits the child and 385 only the bar.
    childRect.SetAnchoredPosition({-5, 0});
    // The child gets its image before the parent does, yet it is still hit first: the hierarchy
    // decides the draw order, not the order in which components are added.
    child->AddComponent<Platform::Ui::Image>();
    turned->AddComponent<Platform::Ui::Image>();
    // The bar now stands upright: 40 wide, 200 high; its right end points up.
    EXPECT_EQ(HitsAt({300, 385}), (std::vector<std::string>{"Turned"}));
    EXPECT_EQ(HitsAt({300, 397}), (std::vector<std::string>{"Child", "Turned"}));
    // This point would lie on the bar if the rotation were ignored.
    EXPECT_TRUE(HitsAt({380, 300}).empty());
    turned->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // At half scale the bar ends at y 350 and the child covers 345 to 350, so 397 is free and 348
    // hits both.
    EXPECT_TRUE(HitsAt({300, 397}).empty());
    EXPECT_EQ(HitsAt({300, 348}), (std::vector<std::string>{"Child", "Turned"}));
}

}  // namespace

namespace {

// A module that refuses presses on objects not named "Allowed", at the press-handling step.
class FilteringModule : public Platform::ComponentOf<FilteringModule, Ui::StandaloneInputModule> {
public:
    // When false, Process does nothing at all, so even enter and exit events stop.
    bool allowInputs = true;
    std::vector<std::string> focused;

    void Process() override {
        if (allowInputs) {
            StandaloneInputModule::Process();
        }
    }

protected:
    void ProcessTouchPress(Ui::PointerEventData& pointerEvent, bool pressed, bool released) override {
        // Only the press is filtered. Its release still goes to the base class, which has no
        // recorded press to answer, so the refused object hears neither up nor click.
        if (pressed && !Allowed(pointerEvent)) {
            return;
        }
        StandaloneInputModule::ProcessTouchPress(pointerEvent, pressed, released);
    }
    void ProcessMousePress(Ui::MouseButtonEventData& data) override {
        if (data.PressedThisFrame()) {
            // Recorded before the filter decides, so refused presses are listed as well. Only the
            // mouse path writes here; touches leave the list alone.
            focused.push_back(CurrentFocusedGameObject() ? CurrentFocusedGameObject()->Name() : "");
            if (!Allowed(*data.ButtonData)) {
                return;
            }
        }
        StandaloneInputModule::ProcessMousePress(data);
    }

private:
    // Judges by what the pointer is over at this moment. A press over nothing is refused too,
    // which also keeps the name from being read through a null reference.
    static bool Allowed(const Ui::PointerEventData& data) {
        const Ref<SceneObject>& object = data.PointerCurrentRaycast.GameObject;
        return object && object->Name() == "Allowed";
    }
};

class ExtendedModule : public EventSystemTest {
protected:
    Ref<FilteringModule> module;
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");

    void SetUp() override {
        // The standard module goes at once, before its replacement is added, so the two are never
        // on the event system together.
        Platform::DestroyImmediate(eventSystemObject->GetComponent<Ui::StandaloneInputModule>());
        module = eventSystemObject->AddComponent<FilteringModule>();
        RecorderOn(MakeGraphic("Allowed", canvas->SceneObjectRef(), {100, 100}, {50, 50})->SceneObjectRef());
        RecorderOn(MakeGraphic("Refused", canvas->SceneObjectRef(), {300, 100}, {50, 50})->SceneObjectRef());
    }
};

// Goes through the filter by touch, then by mouse, and at last with all input off. Both paths need
// their own override, so both are tried on the refused object and on the allowed one.
TEST_F(ExtendedModule, AFilterAtThePressStepMakesTheWholeTapInert) {
    driver.Tap({300, 100});
    for (const auto& line : journal) {
        EXPECT_TRUE(line == "Refused:enter" || line == "Refused:exit") << line;
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Refused:down"), 0);
    journal.clear();
    driver.Tap({100, 100});
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Allowed:click1"), journal.end());
    EXPECT_EQ(module->InputPointerEvent(), nullptr) << "the lifted finger's data is gone";

    // The first mouse press of the test. The taps before it went through the touch path, which is
    // why the list holds exactly one name afterwards.
    driver.Click({300, 100});
    EXPECT_EQ(module->focused, std::vector<std::string>{"Refused"})
        << "the focused object is known before the press";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Refused:click1"), 0);
    driver.Click({100, 100});
    // Unlike a finger's data, the mouse's stays available after the button is released.
    ASSERT_NE(module->InputPointerEvent(), nullptr);
    EXPECT_EQ(module->InputPointerEvent()->PointerId, Ui::StandaloneInputModule::MouseLeftId);

    module->allowInputs = false;
    journal.clear();
    driver.Tap({100, 100});
    EXPECT_TRUE(journal.empty());
}

// Navigation: arrows send a move to the selected object, which may use it.
class Navigable : public Platform::ComponentOf<Navigable, Ui::Selectable>, public Ui::IMoveHandler {
public:
    std::vector<Ui::MoveDirection> moves;
    void OnMove(Ui::AxisEventData& data) override {
        moves.push_back(data.MoveDir);
        data.Use();
    }
};

TEST_F(EventSystemTest, ArrowKeysMoveTheSelectedObject) {
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
    Ref<Navigable> navigable = MakeGraphic("Item", canvas->SceneObjectRef(), {100, 100}, {50, 50})
                                   ->GetSceneObject()
                                   .AddComponent<Navigable>();
    // Moves go to the selected object and not to what is under the pointer, so without this line
    // no key would reach the item.
    Events().SetSelectedGameObject(navigable->SceneObjectRef());
    driver.KeyDown(Platform::KeyCode::LeftArrow);
    driver.KeyUp(Platform::KeyCode::LeftArrow);
    driver.KeyDown(Platform::KeyCode::UpArrow);
    EXPECT_EQ(navigable->moves,
              (std::vector<Ui::MoveDirection>{Ui::MoveDirection::Left, Ui::MoveDirection::Up}));
    Events().SendNavigationEvents = false;
    // The key has to go up first: only then is the next key down a new press that could send a
    // move. The count staying at 2 is due to the switch alone.
    driver.KeyUp(Platform::KeyCode::UpArrow);
    driver.KeyDown(Platform::KeyCode::UpArrow);
    EXPECT_EQ(navigable->moves.size(), 2u);
}

}  // namespace

namespace {

// A small board, 3 x 3 cells with an item on each (the last one hidden), and a marker elsewhere on
// the canvas that moves every frame, as an idle animation does: the ray-caster keeps its
// rectangles and redoes only what changed. One change after that, then a tap.
class StaleHitTest : public EventSystemTest {
public:
    // Null until the first Build, which uses this to tell whether there is an older scene to
    // remove.
    Ref<Ui::Canvas> canvas;
    Ref<SceneObject> board;
    Ref<SceneObject> marker;
    std::vector<Ref<SceneObject>> cells;
    std::vector<Ref<SceneObject>> items;

    // Makes the whole scene anew, so no case sees what another one changed. The old canvas is
    // destroyed at once with everything on it; otherwise its cells would still lie under the new
    // ones and could take the taps.
    void Build() {
        if (canvas) {
            Platform::DestroyImmediate(canvas->SceneObjectRef());
        }
        cells.clear();
        items.clear();
        canvas = MakeCanvas("Canvas");
        board = MakeRect("Board", canvas->SceneObjectRef(), {540, 960}, {600, 600});
        board->AddComponent<Ui::Image>();
        // Board, cells and items all record, so a tap names the object that took it even when it
        // falls through to a lower one. The marker has an image but no recorder.
        RecorderOn(board);
        marker = MakeRect("Marker", canvas->SceneObjectRef(), {100, 100}, {10, 10});
        marker->AddComponent<Ui::Image>();
        for (int i = 0; i < 9; ++i) {
            const Vector2 center = CellCenter(i);
            Ref<SceneObject> cell = MakeRect("Cell" + std::to_string(i), board, center, {180, 180});
            cell->AddComponent<Ui::Image>();
            RecorderOn(cell);
            Ref<SceneObject> item = MakeRect("Item" + std::to_string(i), cell, center, {140, 140});
            item->AddComponent<Ui::Image>();
            RecorderOn(item);
            cells.push_back(cell);
            items.push_back(item);
        }
        // Leaves cell 8 without a visible item, for the cases that show the hidden one or add a
        // new one.
        items[8]->SetActive(false);
        // The first item keeps a 20 pixel margin inside its cell, whatever the cell's size.
        RectOf(items[0]).SetAnchorMin({0, 0});
        RectOf(items[0]).SetAnchorMax({1, 1});
        // With stretched anchors the size is relative to the parent: 180 - 40 = 140, the same as
        // the other items. When the cell grows to 380, this item becomes 340 wide.
        RectOf(items[0]).SetSizeDelta({-40, -40});
        RectOf(items[0]).SetAnchoredPosition({0, 0});
        // Runs a few frames in which only the marker changes, so the ray-caster already works from
        // kept rectangles when a case makes its change.
        for (int frame = 0; frame < 3; ++frame) {
            RectOf(marker).SetAnchoredPosition(RectOf(marker).AnchoredPosition() + Vector2(1, 0));
            RunFrames(1);
        }
    }

    // Row by row from the lower left, 200 apart: cell 0 is at (340, 760), cell 4 at (540, 960) and
    // cell 5 at (740, 960). Cells are 180 wide, which leaves gaps of 20 where only the board is
    // hit.
    static Vector2 CellCenter(int i) { return {340.0f + 200.0f * (i % 3), 760.0f + 200.0f * (i / 3)}; }

    static Platform::RectTransform& RectOf(const Ref<SceneObject>& object) {
        return static_cast<Platform::RectTransform&>(object->GetTransform());
    }
    // Moves relative to the present place, so shifts add up and one by the opposite amount brings
    // the object back.
    static void Shift(const Ref<SceneObject>& object, Vector2 by) {
        RectOf(object).SetAnchoredPosition(RectOf(object).AnchoredPosition() + by);
    }
    // The board scrolls, the middle cell its viewport: what lies under it is hit only inside it.
    void ScrollThroughTheMiddleCell() {
        Ref<Ui::ScrollRect> scroll = board->AddComponent<Ui::ScrollRect>();
        // Cell 4 covers x 450 to 630. Its item may grow beyond that, but a tap at x 640 must not
        // find it.
        scroll->Viewport = Platform::RefCast<Platform::RectTransform>(cells[4]->TransformRef());
    }

    // The middle cell clips its item, grown past it, and then the board moves, cells and all.
    static void MoveBoardUnderAClippingCell(StaleHitTest& t) {
        t.cells[4]->AddComponent<Ui::ScrollRect>();
        RectOf(t.items[4]).SetSizeDelta({300, 140});
        // The tap makes the ray-caster take in the clip and the grown item before the board moves.
        // Without it both changes would arrive together and the clip would never have to follow.
        t.TappedAt(CellCenter(0));
        Shift(t.board, {0, 500});
    }

    // Who got the click of a tap at the point.
    std::string TappedAt(Vector2 point) {
        // Entries from earlier taps have to go first, as cases may tap several times before the
        // one that counts.
        journal.clear();
        driver.Tap(point);
        std::string clicked;
        for (const std::string& entry : journal) {
            // Taps are touches, whose clicks do not add up, so each one ends in ":click1". If more
            // than one object were clicked, the names would be joined by commas and the comparison
            // would fail.
            if (entry.ends_with(":click1")) {
                clicked += (clicked.empty() ? "" : ",") + entry.substr(0, entry.find(':'));
            }
        }
        return clicked;
    }
};

TEST_F(StaleHitTest, ATapFindsWhatIsThereNowNotWhatWasThereWhenTheHitTestWasBuilt) {
    struct Case {
        const char* name;
        std::function<void(StaleHitTest&)> change;
        // Where to tap after the change, in screen pixels. Many cases tap the place something has
        // left or a spot beyond its old edge, as an outdated hit test goes wrong there.
        Vector2 tap;
        const char* clicked;
    };
    const Vector2 middle = CellCenter(4);
    // The tap points follow from the sizes. An item grown to 300 covers x 390 to 690, so 640 hits
    // it although its cell ends at 630. A cell scaled to a tenth leaves an item 14 wide, so 60 to
    // the side is bare board. Cell 0 grown to 380 takes its item out to x 170, so 200 hits it.
    const std::vector<Case> cases = {
        {"nothing changed", [](StaleHitTest&) {}, middle, "Item4"},
        {"a cell moved away: its old place", [](StaleHitTest& t) { Shift(t.cells[4], {0, 500}); }, middle, "Board"},
        {"a cell moved away: its new place, item and all", [](StaleHitTest& t) { Shift(t.cells[4], {0, 500}); },
         middle + Vector2(0, 500), "Item4"},
        {"the board moved, carrying every cell", [](StaleHitTest& t) { Shift(t.board, {1000, 0}); }, middle, ""},
        {"a cell shrunk by its scale: where its item was",
         [](StaleHitTest& t) { t.cells[4]->GetTransform().SetLocalScale({0.1f, 0.1f, 1}); }, middle + Vector2(60, 0),
         "Board"},
        {"an item grew past its cell", [](StaleHitTest& t) { RectOf(t.items[4]).SetSizeDelta({300, 140}); },
         middle + Vector2(100, 0), "Item4"},
        {"a cell grew, its stretched item with it",
         [](StaleHitTest& t) { RectOf(t.cells[0]).SetSizeDelta({380, 180}); }, CellCenter(0) - Vector2(140, 0),
         "Item0"},
        {"an item's image disabled", [](StaleHitTest& t) { t.items[4]->GetComponent<Ui::Image>()->SetEnabled(false); },
         middle, "Cell4"},
        {"an item no longer a ray-cast target",
         [](StaleHitTest& t) { t.items[4]->GetComponent<Ui::Image>()->SetRaycastTarget(false); }, middle, "Cell4"},
        {"an item hidden", [](StaleHitTest& t) { t.items[4]->SetActive(false); }, middle, "Cell4"},
        {"a hidden item shown", [](StaleHitTest& t) { t.items[8]->SetActive(true); }, CellCenter(8), "Item8"},
        {"a cell's group stops blocking ray-casts",
         [](StaleHitTest& t) { t.cells[4]->AddComponent<Ui::CanvasGroup>()->SetBlocksRaycasts(false); }, middle,
         "Board"},
        {"an item moved to another cell",
         [](StaleHitTest& t) { t.items[4]->GetTransform().SetParent(t.cells[0]->TransformRef(), false); },
         CellCenter(0), "Item4"},
        {"an item moved to another cell: the cell it left",
         [](StaleHitTest& t) { t.items[4]->GetTransform().SetParent(t.cells[0]->TransformRef(), false); }, middle,
         "Cell4"},
        {"an item drawn under its cell's neighbour now",
         [](StaleHitTest& t) {
             // Puts cell 4 exactly over cell 5. As the earlier sibling it would be drawn under it,
             // so it is made the last one as well.
             Shift(t.cells[4], {200, 0});
             t.cells[4]->GetTransform().SetAsLastSibling();
         },
         CellCenter(5), "Item4"},
        {"an item destroyed", [](StaleHitTest& t) { Platform::Destroy(t.items[4]); }, middle, "Cell4"},
        {"an item destroyed at once", [](StaleHitTest& t) { Platform::DestroyImmediate(t.items[4]); }, middle,
         "Cell4"},
        {"an item added on an empty cell",
         [](StaleHitTest& t) {
             t.RecorderOn(MakeGraphic("New", t.cells[8], CellCenter(8), {50, 50})->SceneObjectRef());
         },
         CellCenter(8), "New"},
        {"an item added on an occupied cell draws over the item there",
         [](StaleHitTest& t) {
             // The new object is a later sibling of the item in the same cell, so it is drawn over
             // it.
             t.RecorderOn(MakeGraphic("New", t.cells[4], CellCenter(4), {50, 50})->SceneObjectRef());
         },
         middle, "New"},
        {"an item added in the first cell, reaching into the next, draws under that one's item",
         [](StaleHitTest& t) {
             // Centred at x 440 and 400 wide, the object covers 240 to 640 and so reaches the
             // centre of cell 1 at 540. It belongs to cell 0, and everything in cell 1 is drawn
             // later.
             t.RecorderOn(MakeGraphic("New", t.cells[0], CellCenter(0) + Vector2(100, 0), {400, 50})->SceneObjectRef());
         },
         CellCenter(1), "Item1"},
        {"an object without graphics added beside the board",
         [](StaleHitTest& t) { MakeRect("Sound", t.canvas->SceneObjectRef(), {540, 960}, {10, 10}); }, middle,
         "Item4"},
        {"an item destroyed at once, then a later cell moved",
         [](StaleHitTest& t) {
             Platform::DestroyImmediate(t.items[0]);
             // Lets the ray-caster take in the removal by itself first. The move of a later cell
             // must then still be applied to the right object.
             t.TappedAt(CellCenter(0));
             Shift(t.cells[4], {0, 500});
         },
         middle + Vector2(0, 500), "Item4"},
        {"an item added, then drawn over by a later cell moved onto it",
         [](StaleHitTest& t) {
             t.RecorderOn(MakeGraphic("New", t.cells[3], CellCenter(3), {50, 50})->SceneObjectRef());
             t.TappedAt(CellCenter(0));
             // Cell 3 is at (340, 960), and this brings cell 4 onto it. Cell 4 is the later
             // sibling, so its item covers both the new object and the item of cell 3.
             Shift(t.cells[4], {-200, 0});
         },
         CellCenter(3), "Item4"},
        // Changes after a first tap, so that the hit test they meet is already built.
        {"the board moved away and back",
         [](StaleHitTest& t) {
             Shift(t.board, {1000, 0});
             // Tapping while the board is away makes the hit test take in that position, so the
             // way back is a second real change.
             t.TappedAt(CellCenter(0));
             Shift(t.board, {-1000, 0});
         },
         middle, "Item4"},
        {"an item moved inside a cell that was moved before",
         [](StaleHitTest& t) {
             Shift(t.board, {0, 500});
             t.TappedAt(CellCenter(0));
             // Cancels the board's shift for this one item: 960 + 500 - 500 = 960. It now lies
             // outside its cell and the board, and is hit there because nothing clips it.
             Shift(t.items[4], {0, -500});
         },
         middle, "Item4"},
        {"an item grown past the viewport it is under",
         [](StaleHitTest& t) {
             t.ScrollThroughTheMiddleCell();
             t.TappedAt(CellCenter(0));
             // The item now reaches x 690, but the viewport ends at 630. The tap at 640 falls into
             // the gap before cell 5 and so goes to the board.
             RectOf(t.items[4]).SetSizeDelta({300, 140});
         },
         middle + Vector2(100, 0), "Board"},
        {"a board moved under a cell that clips its grown item: the clip went along", MoveBoardUnderAClippingCell,
         middle + Vector2(0, 500), "Item4"},
        {"a board moved under a cell that clips its grown item: still clipped there", MoveBoardUnderAClippingCell,
         middle + Vector2(100, 500), "Board"},
        {"a scrolling board moved, its viewport with it",
         [](StaleHitTest& t) {
             t.ScrollThroughTheMiddleCell();
             t.TappedAt(CellCenter(0));
             // The viewport is one of the board's cells and travels with it, so the item at (540,
             // 1460) is still inside the clip.
             Shift(t.board, {0, 500});
         },
         middle + Vector2(0, 500), "Item4"},
        {"a cell lowered on a canvas of its own",
         [](StaleHitTest& t) {
             Shift(t.cells[4], {200, 0});
             // Cell 4 lies over cell 5 but is drawn before it. Order -1 on a canvas of its own
             // puts cell 5 behind the main canvas, items included, so Item4 comes out in front.
             Ref<Ui::Canvas> lowered = t.cells[5]->AddComponent<Ui::Canvas>();
             lowered->SetOverrideSorting(true);
             lowered->SetSortingOrder(-1);
         },
         CellCenter(5), "Item4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built after the trace is set, so a failure during the build also names its case.
        Build();
        c.change(*this);
        EXPECT_EQ(TappedAt(c.tap), c.clicked);
        // Moves only the marker, so the next hit test starts from what the last one kept. This
        // catches a change that was answered correctly once but not carried over.
        Shift(marker, {1, 0});
        EXPECT_EQ(TappedAt(c.tap), c.clicked) << "and once more, after the next frame's hit test";
    }
}

}  // namespace
