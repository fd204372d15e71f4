/*
 * Builds a popup from a JSON template and uses it like a running screen: the parser turns the text
 * into a template object, instantiating it under a canvas gives the live popup, and a simulated
 * tap goes through the input module to the button. Component types have to be registered before
 * the parse, which the fixture's constructor takes care of. The expectations cover plain fields,
 * references between objects and the behaviour behind them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/prefab_reader.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "support/input_driver.h"
#include "view_fixture.h"
#include "views/korvel_input_module.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"
#include "views/view_prefab_components.h"

namespace {

using namespace Korvel::Views::Engine;
using Platform::Ref;
using Platform::SceneObject;

class ViewPrefabComponentsTest : public Testing::ViewFixture {
protected:
    // With both tests in one process this runs once per test, so registration has to tolerate
    // being repeated.
    ViewPrefabComponentsTest() { RegisterViewPrefabComponents(); }
    Platform::Input input;
    Platform::Input::Scope inputScope{input};
    // Initialised from input, so it has to stay declared after it.
    Testing::InputDriver driver{input, [this] { RunFrames(1); }};
};

// A reference names its target by object path and component type. Paths start below the popup's
// root, so the bar's fill is "Bar/Fill" without "ConfirmPopup", and a component on the same object
// is still addressed by its full path.
constexpr const char* PopupPrefab = R"({
  "Name": "ConfirmPopup",
  "RectTransform": {"SizeDelta": [600, 400]},
  "Components": [{"Type": "Frame", "Fields": {"OverrideId": true, "Id": "IConfirmPopup"}}],
  "Children": [
    {"Name": "ConfirmButton", "RectTransform": {"SizeDelta": [200, 100], "AnchoredPosition": [0, -100]},
     "Components": [
       {"Type": "Image"},
       {"Type": "Button", "Fields": {"TargetGraphic": {"Path": "ConfirmButton", "Component": "Image"}}},
       {"Type": "ButtonElement", "Fields": {"Button": {"Path": "ConfirmButton", "Component": "Button"},
                                            "AutoCancelOnPress": true}}]},
    {"Name": "Bar", "RectTransform": {"SizeDelta": [400, 40]},
     "Components": [{"Type": "ProgressBarElement", "Fields": {"Animate": false,
                       "ProgressBar": {"Path": "Bar/Fill", "Component": "RectTransform"}}}],
     "Children": [{"Name": "Fill", "RectTransform": {"AnchorMin": [0, 0], "AnchorMax": [0, 1]}}]}
  ]
})";

TEST_F(ViewPrefabComponentsTest, ATemplateReadFromJsonWorksOnceInstantiated) {
    // The tap needs this whole chain: an event system with an input module to read the pointer,
    // and a canvas with a raycaster to find the button under it.
    Ref<SceneObject> eventSystem = SceneObject::Create("EventSystem");
    eventSystem->AddComponent<Platform::Ui::EventSystem>();
    eventSystem->AddComponent<KorvelInputModule>();
    Ref<SceneObject> canvas = SceneObject::CreateWithRect("Canvas");
    canvas->AddComponent<Platform::Ui::Canvas>()->FitToScreen(1080, 1920);
    canvas->AddComponent<Platform::Ui::GraphicRaycaster>();

    std::shared_ptr<SceneObject> prefab = Platform::PrefabReader::Parse(PopupPrefab);
    Ref<SceneObject> popup = SceneObject::Instantiate(*prefab, canvas->TransformRef());
    EXPECT_EQ(popup->GetComponent<Frame<>>()->Id(), "IConfirmPopup");

    Ref<SceneObject> buttonObject = popup->GetTransform().Find("ConfirmButton")->SceneObjectRef();
    Ref<ButtonElement> button = buttonObject->GetComponent<ButtonElement>();
    EXPECT_TRUE(button->AutoCancelOnPress);
    int pressed = 0;
    button->AddListener([&pressed](Platform::String, Platform::CancellationToken) -> Platform::Task<bool> {
        ++pressed;
        co_return true;
    });
    RunFrames(1);
    driver.Tap(Testing::InputDriver::CenterOf(*buttonObject));
    driver.Frame();
    EXPECT_EQ(pressed, 1);

    Ref<ProgressBarElement> bar =
        popup->GetTransform().Find("Bar")->GetSceneObject().GetComponent<ProgressBarElement>();
    EXPECT_TRUE(bar->SetProgress(0.5f));
    // The template starts Fill with an AnchorMax x of 0. Animate is false, so a progress of 0.5
    // moves the anchor to 0.5 at once, with no frame run in between.
    EXPECT_FLOAT_EQ(bar->ProgressBarField->AnchorMax().x, 0.5f);
    EXPECT_EQ(bar->ProgressBarField->GetSceneObject().Name(), "Fill");
}

TEST_F(ViewPrefabComponentsTest, RegisteringTwiceIsHarmless) {
    EXPECT_NO_THROW(RegisterViewPrefabComponents());
    EXPECT_TRUE(Platform::PrefabReader::IsRegistered("Draggable"));
    EXPECT_TRUE(Platform::PrefabReader::IsRegistered("KorvelInputModule"));
}

}  // namespace
