/*
 * Drives the UI widgets through direct calls and simulated pointer and keyboard input, then checks
 * their values, the listeners they notify and the objects they control. The tests share a fixture
 * that supplies a canvas, and each builds its own widgets below it. Many checks follow a setter
 * with no frame in between, so they also require the change to take effect at once. The grid tests
 * add a parent with five children and compare anchored positions with hand-worked sums. The tables
 * of cases in the dropdown and typing tests run in order on one widget, so each row starts from
 * the state the previous one left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "support/ui_fixture.h"

namespace {

using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector2;
namespace Ui = Platform::Ui;

class Widgets : public Testing::UiFixture {
protected:
    Ref<Ui::Canvas> canvas = MakeCanvas("Canvas");
};

TEST_F(Widgets, ButtonSubmitRunsListenersSynchronouslyOnlyWhenActiveAndInteractable) {
    Ref<Ui::Image> image = MakeGraphic("Button", canvas->SceneObjectRef(), {100, 100}, {50, 50});
    Ref<Ui::Button> button = image->GetSceneObject().AddComponent<Ui::Button>();
    int clicks = 0;
    button->OnClick.AddListener([&clicks] { ++clicks; });

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
        int expected;
    };
    // The group sits on the canvas, an ancestor of the button, so switching it off has to reach
    // down the hierarchy.
    Ref<Ui::CanvasGroup> group = canvas->GetSceneObject().AddComponent<Ui::CanvasGroup>();
    // Each case pairs arrange with undo because all of them share one button: a case that left its
    // change behind would make the next one count 0 for the wrong reason.
    const Case cases[] = {
        {"plain", [] {}, [] {}, 1},
        {"not interactable", [&] { button->SetInteractable(false); }, [&] { button->SetInteractable(true); },
         0},
        {"group not interactable", [&] { group->SetInteractable(false); },
         [&] { group->SetInteractable(true); }, 0},
        {"inactive object", [&] { image->GetSceneObject().SetActive(false); },
         [&] { image->GetSceneObject().SetActive(true); }, 0},
        {"disabled button", [&] { button->SetEnabled(false); }, [&] { button->SetEnabled(true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        c.arrange();
        button->Submit();
        EXPECT_EQ(clicks, c.expected) << "counted before any frame ran";
        c.undo();
    }
}

TEST_F(Widgets, UiEventRunsOverASnapshotAndRemovesEveryCopy) {
    Ui::UiEvent<int> event;
    std::vector<std::string> calls;
    // Declared before first, which captures it by reference to remove it in the middle of a call.
    Ui::UiEvent<int>::Listener second = [&calls](int) { calls.push_back("second"); };
    Ui::UiEvent<int>::Listener first = [&](int) {
        calls.push_back("first");
        event.RemoveListener(second);
        event.AddListener([&calls](int) { calls.push_back("late"); });
    };
    event.AddListener(first);
    event.AddListener(second);
    event.Invoke(1);
    // During the call, first removes second and adds a new listener. Neither change affects the
    // round under way: second still runs and "late" does not.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    event.AddListener(first);
    // After the first round the event holds first and the late listener; adding first again makes
    // three entries, so duplicates are kept.
    EXPECT_EQ(event.ListenerCount(), 3);
    event.RemoveListener(first);
    // One removal takes out both entries of first and leaves only the late listener.
    EXPECT_EQ(event.ListenerCount(), 1);

    Ui::UiEvent<int> copy = event;
    EXPECT_EQ(copy.ListenerCount(), 0) << "listeners are not copied with a widget";
}

TEST_F(Widgets, InstantiatedButtonStartsWithoutTheOriginalsListeners) {
    Ref<Ui::Image> image = MakeGraphic("Button", canvas->SceneObjectRef(), {100, 100}, {50, 50});
    Ref<Ui::Button> button = image->GetSceneObject().AddComponent<Ui::Button>();
    button->TargetGraphic = image;
    int clicks = 0;
    button->OnClick.AddListener([&clicks] { ++clicks; });
    Ref<SceneObject> copy =
        SceneObject::Instantiate(image->GetSceneObject(), canvas->SceneObjectRef()->TransformRef());
    Ref<Ui::Button> copied = copy->GetComponent<Ui::Button>();
    copied->Submit();
    EXPECT_EQ(clicks, 0);
    // The reference is remapped on copying: it pointed at the original's image and must now point
    // at the image on the copied object.
    EXPECT_EQ(copied->TargetGraphic.Get(), copy->GetComponent<Ui::Image>().Get());
}

TEST_F(Widgets, DropdownClampsNotifiesOnChangeOnlyAndShowsTheCaption) {
    Ref<SceneObject> object = MakeRect("Dropdown", canvas->SceneObjectRef(), {100, 100}, {200, 50});
    Ref<Ui::Dropdown> dropdown = object->AddComponent<Ui::Dropdown>();
    Ref<Ui::RichText> caption = MakeGraphic<Ui::RichText>("Caption", object, {100, 100}, {200, 50});
    dropdown->CaptionText = caption;
    std::vector<int> changes;
    dropdown->OnValueChanged.AddListener([&changes](int value) { changes.push_back(value); });
    dropdown->AddOptions({"en-US", "fr-FR", "fi-FI"});
    // Adding options refreshes the caption at once, with value 0 selecting the first of them.
    EXPECT_EQ(caption->Text(), "en-US");

    struct Case {
        int set;
        bool notify;
        int value;
        std::vector<int> changes;
    };
    // The rows are set, notify, resulting value and notifications, and they run in sequence from
    // value 0. Setting 1 twice notifies once; 7 is clamped to the last index, 2, and -1 to 0. The
    // silent change to 2 makes the last row a change to the same value, so it notifies nobody.
    // Reordering the rows alters the expected lists.
    const Case cases[] = {
        {1, true, 1, {1}},  {1, true, 1, {}},  {7, true, 2, {2}},
        {-1, true, 0, {0}}, {2, false, 2, {}}, {2, true, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        changes.clear();
        c.notify ? dropdown->SetValue(c.set) : dropdown->SetValueWithoutNotify(c.set);
        EXPECT_EQ(dropdown->Value(), c.value);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(caption->Text(), dropdown->Options()[static_cast<size_t>(c.value)].Text);
    }
    // With no options left there is no valid index, so the value falls back to 0 and the caption
    // is emptied.
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(caption->Text(), "");
}

TEST_F(Widgets, DropdownShowsItsTemplateWhenClicked) {
    Ref<Ui::Image> image = MakeGraphic("Dropdown", canvas->SceneObjectRef(), {100, 100}, {200, 50});
    Ref<Ui::Dropdown> dropdown = image->GetSceneObject().AddComponent<Ui::Dropdown>();
    // The list spans y 150 to 450 and the dropdown y 75 to 125, so the opened list does not cover
    // the point of the second tap.
    Ref<SceneObject> list = MakeRect("List", image->SceneObjectRef(), {100, 300}, {200, 300});
    list->SetActive(false);
    dropdown->Template = list;
    driver.Tap({100, 100});
    EXPECT_TRUE(dropdown->IsExpanded());
    EXPECT_TRUE(list->ActiveSelf());
    // The second tap on the same point closes the list again, so a click toggles it.
    driver.Tap({100, 100});
    EXPECT_FALSE(list->ActiveSelf());
}

TEST_F(Widgets, InputFieldCutsToWholeCharactersAndNotifies) {
    Ref<SceneObject> object = MakeRect("Input", canvas->SceneObjectRef(), {100, 100}, {200, 50});
    Ref<Ui::InputField> field = object->AddComponent<Ui::InputField>();
    Ref<Ui::RichText> text = MakeGraphic<Ui::RichText>("Text", object, {100, 100}, {200, 50});
    Ref<Ui::RichText> placeholder = MakeGraphic<Ui::RichText>("Placeholder", object, {100, 100}, {200, 50});
    field->TextComponent = text;
    field->Placeholder = placeholder;
    field->CharacterLimit = 3;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    field->OnValueChanged.AddListener([&changes](const std::string& value) { changes.push_back(value); });
    field->OnEndEdit.AddListener([&ends](const std::string& value) { ends.push_back(value); });

    // The limit counts characters, not bytes: three characters keep "häi", which is four bytes,
    // and the two-byte letter is not split. A hex escape runs on through any hex digit, so the
    // letter after one must not be a to f.
    field->SetText("h\xC3\xA4ij\xC3\xB6");  // "häijö": five characters, seven bytes
    EXPECT_EQ(field->Text(), "h\xC3\xA4i");
    EXPECT_EQ(text->Text(), field->Text());
    EXPECT_FALSE(placeholder->Enabled());
    // The text already reads this after the cut, so there is no second notification; the silent
    // clearing below adds none either.
    field->SetText("h\xC3\xA4i");
    field->SetTextWithoutNotify("");
    EXPECT_TRUE(placeholder->Enabled());
    // Listeners receive the text after the cut, not the one passed in.
    EXPECT_EQ(changes, std::vector<std::string>{"h\xC3\xA4i"});

    // The image gives the object a graphic of its own under the tapped point.
    object->AddComponent<Ui::Image>();
    driver.Tap({100, 100});
    EXPECT_TRUE(field->IsFocused());
    field->SetText("ok");
    driver.Tap({900, 1800});  // elsewhere: loses the selection, ends the edit
    EXPECT_FALSE(field->IsFocused());
    // Only leaving the focused field ends an edit; the SetText calls made before the tap reported
    // none.
    EXPECT_EQ(ends, std::vector<std::string>{"ok"});
}

// A player taps the field and types: text goes in at the caret, backspace takes the character
// before it, the arrows move it, and nothing goes past the limit.
TEST_F(Widgets, InputFieldTakesTypedTextAtTheCaret) {
    Ref<Ui::Image> box = MakeGraphic("Input", canvas->SceneObjectRef(), {300, 300}, {400, 80});
    Ref<Ui::InputField> field = box->GetSceneObject().AddComponent<Ui::InputField>();
    Ref<Ui::RichText> text = MakeGraphic<Ui::RichText>("Text", box->SceneObjectRef(), {300, 300}, {400, 80});
    // The text covers the same area as the box, so it is taken out of raycasts and the tap lands
    // on the box that holds the field.
    text->SetRaycastTarget(false);
    field->TextComponent = text;
    field->CharacterLimit = 6;
    std::vector<std::string> changes;
    field->OnValueChanged.AddListener([&changes](const std::string& value) { changes.push_back(value); });

    driver.Type("ignored");
    EXPECT_EQ(field->Text(), "") << "typing reaches only a focused field";
    driver.Tap({300, 300});
    ASSERT_TRUE(field->IsFocused());
    struct Step {
        const char* what;
        std::function<void()> play;
        std::string text;
        int caret;
    };
    // Each step continues from the text and caret of the one before. The caret counts characters:
    // after "häj", four bytes, it stands at 3. With "hxä" in place and a limit of 6, only "123" of
    // "12345" fits, and the caret moves from 2 to 5. Nine backspaces then remove the five
    // characters before the caret, and the other four do nothing.
    const Step steps[] = {
        {"typed", [&] { driver.Type("h\xC3\xA4j"); }, "h\xC3\xA4j", 3},
        {"backspace", [&] { driver.Backspace(); }, "h\xC3\xA4", 2},
        {"caret left, typed in the middle", [&] {
             driver.KeyDown(Platform::KeyCode::LeftArrow);
             driver.KeyUp(Platform::KeyCode::LeftArrow);
             driver.Type("x");
         }, "hx\xC3\xA4", 2},
        {"line break and control characters are no text", [&] { driver.Type("\n\t"); }, "hx\xC3\xA4", 2},
        {"up to the limit only", [&] { driver.Type("12345"); }, "hx123\xC3\xA4", 5},
        {"backspace past the start", [&] { driver.Backspace(9); }, "\xC3\xA4", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.play();
        EXPECT_EQ(field->Text(), step.text);
        EXPECT_EQ(field->CaretPosition(), step.caret);
    }
    // The bar is drawn only in the text component; the field's own text stays free of it, as the
    // step checks show.
    EXPECT_EQ(text->Text(), "|\xC3\xA4") << "the caret is shown where it is";
    EXPECT_EQ(changes.back(), "\xC3\xA4");
    const std::size_t notified = changes.size();
    driver.Type("\x01");
    EXPECT_EQ(changes.size(), notified) << "no change, no notice";

    // A key press alone ends the edit, without a release, and the bar disappears from the shown
    // text.
    driver.KeyDown(Platform::KeyCode::Return);
    EXPECT_FALSE(field->IsFocused()) << "return ends the edit";
    EXPECT_EQ(text->Text(), "\xC3\xA4");
}

TEST_F(Widgets, SliderFollowsThePointerAndDrivesItsFill) {
    Ref<Ui::Image> track = MakeGraphic("Slider", canvas->SceneObjectRef(), {500, 500}, {400, 40});
    Ref<Ui::Slider> slider = track->GetSceneObject().AddComponent<Ui::Slider>();
    Ref<SceneObject> fill = MakeRect("Fill", track->SceneObjectRef(), {500, 500}, {0, 0});
    // The fill starts with no size of its own; the slider stretches it by moving its anchors.
    slider->FillRect = Platform::RefCast<Platform::RectTransform>(fill->TransformRef());
    // Set before the listener is added, so the recorded values come from the pointer alone.
    slider->SetRange(0, 10);
    std::vector<float> values;
    slider->AddValueChangedListener([&values](float value) { values.push_back(value); });

    // The track is 400 wide around x 500, so it runs from 300 to 700. Pressing at 400 gives (400 -
    // 300) / 400 = 0.25, which is 2.5 on a range of 0 to 10.
    driver.Press({400, 500});  // a quarter along
    EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
    driver.Move({700, 500});
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
    driver.Release();
    EXPECT_FLOAT_EQ(slider->FillRect->AnchorMax().x, 1.0f);
    // One entry for the press and one for the move; the release reports nothing, as the value did
    // not change.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 10.0f}));
    // NaN compares false with everything, so it can slip through a plain clamp; here it has to end
    // up as the minimum.
    slider->SetValue(NAN);
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
}

TEST_F(Widgets, ImageFillAmountStaysWithinRange) {
    // The image belongs to no scene object, so setting the fill amount must work without one.
    Ui::Image image;
    for (auto [set, expected] : {std::pair{0.5f, 0.5f}, {-0.1f, 0.0f}, {1.2f, 1.0f}, {NAN, 0.0f}}) {
        image.SetFillAmount(set);
        EXPECT_FLOAT_EQ(image.FillAmount(), expected) << set;
    }
}

TEST_F(Widgets, CanvasGroupsMultiplyAlphaAndStopAtIgnoreParentGroups) {
    Ref<SceneObject> outer = MakeRect("Outer", canvas->SceneObjectRef(), {100, 100}, {50, 50});
    Ref<SceneObject> inner = MakeRect("Inner", outer, {100, 100}, {50, 50});
    Ref<Ui::Image> image = inner->AddComponent<Ui::Image>();
    image->Color.a = 0.5f;
    outer->AddComponent<Ui::CanvasGroup>()->SetAlpha(0.5f);
    Ref<Ui::CanvasGroup> innerGroup = inner->AddComponent<Ui::CanvasGroup>();
    innerGroup->SetAlpha(0.8f);
    // The image's own alpha is multiplied by that of its group and of the outer group: 0.5 x 0.8 x
    // 0.5 = 0.2.
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.5f * 0.5f * 0.8f);
    innerGroup->SetIgnoreParentGroups(true);
    // Ignoring parents drops the outer group only; the inner group's own 0.8 still counts, giving
    // 0.4.
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.5f * 0.8f);
    innerGroup->SetAlpha(3);
    EXPECT_FLOAT_EQ(innerGroup->Alpha(), 1.0f);
}

TEST(RichText, KeepsTagsAndListsInlineSprites) {
    Ui::RichText text;
    text.SetText(
        "Buy <b>now</b> for 5 <sprite name=\"QmGems\"> or <color=#ff0000>3</color><sprite name=QmCash>");
    EXPECT_EQ(
        text.Text(),
        "Buy <b>now</b> for 5 <sprite name=\"QmGems\"> or <color=#ff0000>3</color><sprite name=QmCash>");
    // A sprite tag leaves nothing behind, so the spaces on either side of the first one meet as
    // two.
    EXPECT_EQ(text.PlainText(), "Buy now for 5  or 3");
    EXPECT_EQ(text.SpriteNames(), (std::vector<std::string>{"QmGems", "QmCash"}));
    // The "<" followed by a space opens no tag and stays in the text. The four runs are the text,
    // the opening tag, "c" and the closing tag.
    const auto runs = Ui::ParseRichText("a < b <color=#fff>c</color>");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].Text, "a < b ");
    EXPECT_EQ(runs[1].TagName, "color");
    EXPECT_EQ(runs[1].Value, "#fff");
    EXPECT_TRUE(runs[3].Closing);
    // With markup switched off, the tags count as ordinary text.
    text.RichTextEnabled = false;
    EXPECT_EQ(text.PlainText(), text.Text());
}

class GridLayout : public Widgets {
protected:
    // These members initialise in order: the object needs the canvas from the base class, and the
    // grid needs the object.
    Ref<SceneObject> gridObject = MakeRect("Grid", canvas->SceneObjectRef(), {540, 960}, {1000, 1000});
    Ref<Ui::GridLayoutGroup> grid = gridObject->AddComponent<Ui::GridLayoutGroup>();
    std::vector<Ref<SceneObject>> cells;

    void SetUp() override {
        // The cells are added after the grid exists, and their sibling order decides which slot
        // each one gets.
        for (int i = 0; i < 5; ++i) {
            cells.push_back(MakeRect("Cell" + std::to_string(i), gridObject, {0, 0}, {10, 10}));
        }
    }
    static Vector2 Anchored(const Ref<SceneObject>& cell) {
        return static_cast<const Platform::RectTransform&>(cell->GetTransform()).AnchoredPosition();
    }
};

TEST_F(GridLayout, PlacesChildrenInRowsWithPaddingAndSpacing) {
    grid->SetPadding({20, 20, 10, 0});
    grid->SetSpacing({10, 5});
    grid->SetConstraint(Ui::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(4);
    grid->SetCellSize({232.5f, 348.75f});
    for (int i = 0; i < 5; ++i) {
        const auto& rect =
            static_cast<const Platform::RectTransform&>(cells[static_cast<size_t>(i)]->GetTransform());
        // Cell 4 wraps to column 0 of row 1. Its centre is at x 20 + 116.25 = 136.25 and y -(10 +
        // 353.75 + 174.375) = -538.125.
        const int column = i % 4;
        const int row = i / 4;
        EXPECT_EQ(rect.SizeDelta(), Vector2(232.5f, 348.75f));
        // The grid anchors its cells to the parent's top left corner, which is why y is negative
        // going down.
        EXPECT_EQ(rect.AnchorMin(), Vector2(0, 1));
        EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, 20 + column * 242.5f + 232.5f / 2) << i;
        EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, -(10 + row * 353.75f + 348.75f / 2)) << i;
    }
    // The cells fill the width exactly: 20 + 4 x 232.5 + 3 x 10 + 20 = 1000.
    EXPECT_FLOAT_EQ(Anchored(cells[3]).x + 232.5f / 2 + 20, 1000);
}

TEST_F(GridLayout, SkipsInactiveAndIgnoredChildrenAndReappliesWhenTheyChange) {
    grid->SetConstraint(Ui::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(2);
    cells[0]->SetActive(false);
    cells[1]->AddComponent<Ui::LayoutElement>()->IgnoreLayout = true;
    RunFrames(1);
    // The inactive and the ignored child take no slot, so the third child gets the first one.
    // Cells of 100 without gaps have their centres at 50 and 150.
    EXPECT_EQ(Anchored(cells[2]), Vector2(50, -50));
    EXPECT_EQ(Anchored(cells[3]), Vector2(150, -50));
    EXPECT_EQ(Anchored(cells[4]), Vector2(50, -150));
    cells[0]->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(Anchored(cells[0]), Vector2(50, -50));
    // Only the first child came back. The second is still ignored, so the third moves along by a
    // single slot.
    EXPECT_EQ(Anchored(cells[2]), Vector2(150, -50));
    // A count of 0 would leave no columns to divide the children into, so the lowest value kept is
    // 1.
    grid->SetConstraintCount(0);
    EXPECT_EQ(grid->ConstraintCount(), 1);
}

TEST_F(GridLayout, FlexibleFitsAsManyColumnsAsTheWidthHoldsAndFollowsResizes) {
    grid->SetCellSize({300, 100});
    EXPECT_EQ(Anchored(cells[2]), Vector2(750, -50));  // three columns in 1000
    EXPECT_EQ(Anchored(cells[3]), Vector2(150, -150));
    // At 600 wide only two columns of 300 fit, so the third cell moves from the end of the first
    // row to the start of the second.
    static_cast<Platform::RectTransform&>(gridObject->GetTransform()).SetSizeDelta({600, 1000});
    EXPECT_EQ(Anchored(cells[2]), Vector2(150, -150)) << "a resize re-lays the grid at once";
}

// Rect-size callbacks reach the object's and its descendants' components.
class SizeWatcher : public Platform::ComponentOf<SizeWatcher> {
public:
    int changes = 0;

protected:
    void OnRectTransformDimensionsChange() override { ++changes; }
};

TEST_F(Widgets, RectSizeChangesReachTheObjectAndItsDescendants) {
    Ref<SceneObject> parent = MakeRect("Parent", canvas->SceneObjectRef(), {100, 100}, {100, 100});
    Ref<SceneObject> child = MakeRect("Child", parent, {100, 100}, {10, 10});
    auto& childRect = static_cast<Platform::RectTransform&>(child->GetTransform());
    // Anchors on opposite corners tie the child's size to the parent's, so widening the parent
    // also resizes the child.
    childRect.SetAnchorMin({0, 0});
    childRect.SetAnchorMax({1, 1});
    // The watchers are added after the anchors are set, so the resizing done while arranging is
    // not counted.
    Ref<SizeWatcher> own = parent->AddComponent<SizeWatcher>();
    Ref<SizeWatcher> below = child->AddComponent<SizeWatcher>();
    auto& rect = static_cast<Platform::RectTransform&>(parent->GetTransform());
    rect.SetSizeDelta({200, 100});
    EXPECT_EQ(own->changes, 1);
    EXPECT_EQ(below->changes, 1);
    // Setting the same size again and moving the rect both leave its size alone, so the count has
    // to stay at 1.
    rect.SetSizeDelta({200, 100});
    rect.SetAnchoredPosition({5, 5});
    EXPECT_EQ(own->changes, 1) << "no size change, no callback";
}

}  // namespace
