/*
 * Parses one JSON prefab that uses a wide range of UI components and checks that the values arrive
 * in the component fields. The same checks run twice, first on the parsed template and then on an
 * instantiated copy, so a field that loads but is not copied fails only in the second pass.
 * References between components are compared by address, which shows that each window points into
 * its own hierarchy. A frame runs only after both passes, because starting the components changes
 * what some of them show. A separate test feeds in enum values that the reader must refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/prefab_reader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "support/scene_fixture.h"

namespace {

using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector2;
namespace Ui = Platform::Ui;

// Paths in references start at the window, not at the component holding them: the button on "Ok"
// names its own object as "Ok". References may point forwards or backwards, as the canvas names a
// camera that is declared after it. The "Type" beside "Fields" picks the component, while the
// "Type" inside an Image's fields is that image's own setting. A value changed here must be
// changed in ExpectWindow too.
constexpr const char* Prefab = R"({
  "Name": "Window", "RectTransform": {"SizeDelta": [800, 600]},
  "Components": [
    {"Type": "Canvas", "Fields": {"SortingOrder": 7, "SortingLayerName": "Highest", "OverrideSorting": true,
                                  "WorldCamera": {"Path": "Camera", "Component": "Camera"}}},
    {"Type": "GraphicRaycaster"},
    {"Type": "CanvasGroup", "Fields": {"Alpha": 0.5, "Interactable": false, "BlocksRaycasts": false,
                                       "IgnoreParentGroups": true}},
    {"Type": "GridLayoutGroup", "Fields": {"Padding": {"Left": 20, "Right": 20, "Top": 5}, "CellSize": [100, 50],
                                           "Spacing": [10, 4], "Constraint": "FixedColumnCount", "ConstraintCount": 4,
                                           "ChildAlignment": "MiddleCenter"}}],
  "Children": [
    {"Name": "Camera", "Transform": {}, "Components": [{"Type": "Camera"}]},
    {"Name": "Fill", "RectTransform": {},
     "Components": [{"Type": "Image", "Fields": {"Sprite": "Atlas+Bar", "Type": "Filled", "FillMethod": "Radial360",
                                                 "FillAmount": 0.25, "FillOrigin": 2, "FillClockwise": false,
                                                 "RaycastTarget": false, "Color": [1, 0, 0]}}]},
    {"Name": "Photo", "RectTransform": {},
     "Components": [{"Type": "RawImage", "Fields": {"Texture": "GarageView", "UvRect": [0, 0, 0.5, 1]}}]},
    {"Name": "Title", "RectTransform": {},
     "Components": [{"Type": "RichText", "Fields": {"Text": "<b>Hi</b>", "FontSize": 48, "Alignment": "Center"}},
                    {"Type": "LayoutElement", "Fields": {"IgnoreLayout": true, "PreferredWidth": 30}}]},
    {"Name": "Ok", "RectTransform": {},
     "Components": [{"Type": "Image"},
                    {"Type": "Button", "Fields": {"Interactable": false,
                                                  "TargetGraphic": {"Path": "Ok", "Component": "Image"}}}]},
    {"Name": "Language", "RectTransform": {},
     "Components": [{"Type": "Dropdown", "Fields": {"Options": ["en-US", "fi-FI"], "Value": 1,
                                                    "CaptionText": {"Path": "Title", "Component": "RichText"}}}]},
    {"Name": "Name", "RectTransform": {},
     "Components": [{"Type": "InputField", "Fields": {"Text": "Player", "CharacterLimit": 12}}]},
    {"Name": "Volume", "RectTransform": {},
     "Components": [{"Type": "Slider", "Fields": {"MinValue": 0, "MaxValue": 10, "Value": 4, "WholeNumbers": true,
                                                  "Direction": "BottomToTop",
                                                  "FillRect": {"Path": "Fill", "Component": "RectTransform"}}}]},
    {"Name": "List", "RectTransform": {},
     "Components": [{"Type": "ScrollRect", "Fields": {"Horizontal": false, "ScrollSensitivity": 20,
                                                      "Content": {"Path": "Photo", "Component": "RectTransform"}}}]},
    {"Name": "Events", "Transform": {},
     "Components": [{"Type": "EventSystem", "Fields": {"PixelDragThreshold": 25}},
                    {"Type": "StandaloneInputModule"}]}]
})";

class UiPrefab : public Testing::SceneFixture {};

// Reads back every serialised field, from the template and from an instantiated copy.
void ExpectWindow(const SceneObject& window) {
    // Both passes run the same lines, so a failure needs this label to tell which window it came
    // from.
    SCOPED_TRACE(window.IsTemplate() ? "template" : "copy");
    const Platform::Transform& root = window.GetTransform();
    // The search starts from the window passed in, so the second pass reaches the copy's children
    // and not the template's. Each path must name a child in Prefab, as the result is used without
    // a check.
    auto find = [&root](const char* path) -> const SceneObject& { return root.Find(path)->GetSceneObject(); };

    const Ref<Ui::Canvas> canvas = window.GetComponent<Ui::Canvas>();
    EXPECT_EQ(canvas->SortingOrder(), 7);
    EXPECT_EQ(canvas->SortingLayerName(), "Highest");
    EXPECT_TRUE(canvas->OverrideSorting());
    // Comparing addresses proves more than comparing values: in the copy, the reference has to
    // lead to the copy's own camera, and one still aimed at the template's camera would fail.
    EXPECT_EQ(canvas->WorldCamera.Get(), find("Camera").GetComponent<Platform::Camera>().Get());
    EXPECT_TRUE(window.GetComponent<Ui::GraphicRaycaster>());

    const Ref<Ui::CanvasGroup> group = window.GetComponent<Ui::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_FALSE(group->Interactable());
    EXPECT_FALSE(group->BlocksRaycasts());
    EXPECT_TRUE(group->IgnoreParentGroups());

    const Ref<Ui::GridLayoutGroup> grid = window.GetComponent<Ui::GridLayoutGroup>();
    // The order is left, right, top, bottom. The prefab gives no "Bottom", and it reads back as 0.
    EXPECT_EQ(grid->Padding(), (Ui::RectOffset{20, 20, 5, 0}));
    EXPECT_EQ(grid->CellSize(), Vector2(100, 50));
    EXPECT_EQ(grid->Spacing(), Vector2(10, 4));
    EXPECT_EQ(grid->GetConstraint(), Ui::GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(grid->ConstraintCount(), 4);
    EXPECT_EQ(grid->ChildAlignment(), Ui::TextAnchor::MiddleCenter);

    const Ref<Ui::Image> fill = find("Fill").GetComponent<Ui::Image>();
    EXPECT_EQ(fill->SpriteId, "Atlas+Bar");
    EXPECT_EQ(fill->Type, Ui::ImageType::Filled);
    EXPECT_EQ(fill->FillMethod, Ui::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.25f);
    EXPECT_EQ(fill->FillOrigin, 2);
    EXPECT_FALSE(fill->FillClockwise);
    EXPECT_FALSE(fill->RaycastTarget());
    // The prefab lists three numbers, so the alpha of 1 is filled in by the reader.
    EXPECT_EQ(fill->Color, Platform::Color(1, 0, 0, 1));

    const Ref<Ui::RawImage> photo = find("Photo").GetComponent<Ui::RawImage>();
    EXPECT_EQ(photo->TextureName, "GarageView");
    EXPECT_EQ(photo->UvRect, Platform::Rect(0, 0, 0.5f, 1));

    const Ref<Ui::RichText> title = find("Title").GetComponent<Ui::RichText>();
    EXPECT_EQ(title->FontSize, 48);
    EXPECT_EQ(title->Alignment, Ui::TextAlignment::Center);
    EXPECT_TRUE(find("Title").GetComponent<Ui::LayoutElement>()->IgnoreLayout);
    EXPECT_EQ(find("Title").GetComponent<Ui::LayoutElement>()->PreferredWidth, 30);

    const Ref<Ui::Button> ok = find("Ok").GetComponent<Ui::Button>();
    EXPECT_FALSE(ok->Interactable());
    EXPECT_EQ(ok->TargetGraphic.Get(), find("Ok").GetComponent<Ui::Image>().Get());

    const Ref<Ui::Dropdown> language = find("Language").GetComponent<Ui::Dropdown>();
    // This one is an ASSERT because the next line indexes the second option. It leaves only this
    // function, so the calling test still goes on.
    ASSERT_EQ(language->Options().size(), 2u);
    EXPECT_EQ(language->Options()[1].Text, "fi-FI");
    EXPECT_EQ(language->Value(), 1);
    // The dropdown and its caption sit on sibling objects, so this reference crosses the
    // hierarchy.
    EXPECT_EQ(language->CaptionText.Get(), title.Get());

    const Ref<Ui::InputField> name = find("Name").GetComponent<Ui::InputField>();
    EXPECT_EQ(name->Text(), "Player");
    EXPECT_EQ(name->CharacterLimit, 12);

    const Ref<Ui::Slider> volume = find("Volume").GetComponent<Ui::Slider>();
    EXPECT_FLOAT_EQ(volume->MaxValue(), 10);
    EXPECT_FLOAT_EQ(volume->Value(), 4);
    EXPECT_TRUE(volume->WholeNumbers);
    EXPECT_EQ(volume->SliderDirection, Ui::Slider::Direction::BottomToTop);
    // A rect reference resolves to the object's transform itself, hence the comparison with the
    // address of GetTransform().
    EXPECT_EQ(volume->FillRect.Get(), &find("Fill").GetTransform());

    const Ref<Ui::ScrollRect> list = find("List").GetComponent<Ui::ScrollRect>();
    EXPECT_FALSE(list->Horizontal);
    EXPECT_FLOAT_EQ(list->ScrollSensitivity, 20);
    EXPECT_EQ(list->Content.Get(), &find("Photo").GetTransform());

    EXPECT_EQ(find("Events").GetComponent<Ui::EventSystem>()->PixelDragThreshold, 25);
    // The prefab adds a StandaloneInputModule, and asking for the base type has to find it.
    EXPECT_TRUE(find("Events").GetComponent<Ui::BaseInputModule>());
}

TEST_F(UiPrefab, EveryUiComponentLoadsItsFieldsAndInstantiateCopiesThem) {
    // The template has to outlive the Instantiate call that reads from it, so it is held here for
    // the whole test.
    const std::shared_ptr<SceneObject> window = Platform::PrefabReader::Parse(Prefab);
    ExpectWindow(*window);
    const Ref<SceneObject> copy = SceneObject::Instantiate(*window);
    ExpectWindow(*copy);
    // This must come after both ExpectWindow calls. The frame starts the copy's dropdown, which
    // replaces the title's "<b>Hi</b>" with option 1, "fi-FI".
    RunFrames(1);
    EXPECT_EQ(copy->GetTransform().Find("Title")->GetComponent<Ui::RichText>()->Text(), "fi-FI")
        << "a started dropdown shows its option in the caption";
}

TEST_F(UiPrefab, BadEnumNamesAreRefused) {
    // An unknown name, a number and a boolean are three different ways to get an enum wrong, and
    // each must throw instead of leaving a default in place.
    for (const char* fields : {R"({"Type": "Stretched"})", R"({"Type": 9})", R"({"FillMethod": true})"}) {
        // The tail "}]}" closes the component, the component list and the object, so the text is
        // well-formed JSON and the enum value is the only thing left to refuse.
        const std::string prefab =
            std::string(R"({"Name": "X", "RectTransform": {}, "Components": [{"Type": "Image", "Fields": )") +
            fields + "}]}";
        EXPECT_THROW(Platform::PrefabReader::Parse(prefab), Platform::FormatException) << fields;
    }
}

}  // namespace
