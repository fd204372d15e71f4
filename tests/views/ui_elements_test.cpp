/*
 * Tests the UI elements by building small templates in code, instantiating them and acting on the
 * copies by taps, direct calls or language changes. Listeners made by Recording log the messages
 * they receive, and the tests compare that log to see what ran and when. Each element group has
 * its own fixture on top of the shared one, whose SetUp builds the element or the service it
 * needs. Most results are checked right after the call, and frames are run only where a task is
 * pending or a tap or destruction has to be processed.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "content/localizations_base.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/selectable.h"
#include "platform/ui/standalone_input_module.h"
#include "support/fake_animation.h"
#include "support/input_driver.h"
#include "view_fixture.h"
#include "views/ui_elements.h"

namespace {

using namespace Korvel::Views::Engine;
using Platform::CancellationToken;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Task;
using Platform::Vector2;
using FontPtr = Platform::Ui::FontAssetPtr;

// A localisation service with a fixed text per key and one font per placement.
class FakeLocalizationService final : public Korvel::Services::ILocalizationService<FontPtr> {
public:
    // Filled by the tests. A key without an entry yields an empty string, which is how tests stage
    // a text that cannot be localised.
    std::map<std::string, std::string> Texts;
    std::map<std::string, FontPtr> Fonts;
    std::vector<Korvel::Services::LanguageChangedListener> Listeners;

    void AddLanguageChangedListener(const Korvel::Services::LanguageChangedListener& listener) override {
        // Removing first keeps a listener that is added twice down to one entry, at the end of the
        // list. Tests read the list's size to check registrations.
        RemoveLanguageChangedListener(listener);
        Listeners.push_back(listener);
    }
    void RemoveLanguageChangedListener(const Korvel::Services::LanguageChangedListener& listener) override {
        std::erase(Listeners, listener);
    }
    void ChangeLanguage(const Platform::String&) override {
        // Walks a copy, so a listener may add or remove registrations while it is being called.
        // The language argument is ignored: a test changes Texts itself first and then calls this
        // to announce it.
        for (const auto& listener : std::vector(Listeners)) {
            (*listener)();
        }
    }
    Platform::String GetLocalizedTextOrDefault(const Platform::String& key) override {
        auto found = Texts.find(key.Value());
        return Platform::String(found == Texts.end() ? "" : found->second);
    }
    Platform::String GetLocalizedTextOrDefault(const Platform::String& key,
                                               const std::vector<Platform::String>&) override {
        // Parameters are dropped here and in the overloads below, so tests on this service cannot
        // see whether parameters reach the text.
        return GetLocalizedTextOrDefault(key);
    }
    Platform::String GetLocalizedTextOrDefault(const Platform::String& key,
                                               const Platform::String&) override {
        return GetLocalizedTextOrDefault(key);
    }
    Platform::String GetLocalizedTextOrDefault(const Platform::String& key, const Platform::String&,
                                               const Platform::String&) override {
        return GetLocalizedTextOrDefault(key);
    }
    std::shared_ptr<Korvel::Services::ILocalizationAsset<FontPtr>> LocalizationAsset() const override {
        return {};
    }
    LanguagePtr CurrentLanguage() const override { return {}; }
    void AddLanguage(const LanguagePtr&) override {}
    void AddLanguages(const std::vector<LanguagePtr>&) override {}
    FontPtr GetLocalizedFontOrDefault(const Platform::String& key) override {
        // An unknown placement yields a null font, which sets off the missing-font warning tested
        // at the end.
        auto found = Fonts.find(key.Value());
        return found == Fonts.end() ? FontPtr() : found->second;
    }
    const std::vector<LanguagePtr>& GetLanguages() const override { return languages_; }

private:
    // Stays empty; it exists because GetLanguages returns a reference, which needs an object that
    // outlives the call.
    std::vector<LanguagePtr> languages_;
};

class UiElementsTest : public Testing::ViewFixture {
protected:
    // Members are built in order of declaration: the scope and the driver both take this input, so
    // it has to come first. The driver's callback runs one frame for every step it makes.
    Platform::Input input;
    Platform::Input::Scope inputScope{input};
    Testing::InputDriver driver{input, [this] { RunFrames(1); }};

    static Ref<SceneObject> MakeCanvas() {
        Ref<SceneObject> object = SceneObject::CreateWithRect("Canvas");
        object->AddComponent<Platform::Ui::Canvas>()->FitToScreen(1080, 1920);
        // Lets pointer input find the graphics on this canvas, which the tap test needs.
        object->AddComponent<Platform::Ui::GraphicRaycaster>();
        return object;
    }
    // The cast is unchecked, so the object must have been created with a rect transform.
    static void Place(const std::shared_ptr<SceneObject>& object, Vector2 center, Vector2 size) {
        auto& rect = static_cast<Platform::RectTransform&>(object->GetTransform());
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(center);
    }
    // A button template: an image, the engine button and the element referring to both.
    static std::shared_ptr<SceneObject> ButtonTemplate(const std::string& name) {
        std::shared_ptr<SceneObject> prefab = SceneObject::CreateTemplate(name, true);
        Place(prefab, {0, 0}, {200, 100});
        Ref<Platform::Ui::Image> image = prefab->AddComponent<Platform::Ui::Image>();
        Ref<Platform::Ui::Button> button = prefab->AddComponent<Platform::Ui::Button>();
        // This reference and the element's Button point at components of the template.
        // Instantiating has to redirect them to the copy's own components, or a tap would act on
        // the template.
        button->TargetGraphic = image;
        Ref<ButtonElement> element = prefab->AddComponent<ButtonElement>();
        element->Button = button;
        return prefab;
    }
    // The message is logged before the first wait, so it is visible as soon as the listener has
    // been called, even while the task is pending. With frames above 0 the body still reads its
    // captures after suspending, and those live in the lambda, so the listener must stay alive
    // until it finishes.
    ElementListener Recording(int frames = 0, bool result = true) {
        return [this, frames, result](Platform::String message, CancellationToken) -> Task<bool> {
            messages.push_back(message.Value());
            for (int i = 0; i < frames; ++i) {
                co_await Platform::NextFrame();
            }
            co_return result;
        };
    }
    std::vector<std::string> messages;
};

TEST_F(UiElementsTest, ATapOnAButtonInAnInstantiatedPrefabRunsItsListenersOnce) {
    Ref<SceneObject> eventSystem = SceneObject::Create("EventSystem");
    eventSystem->AddComponent<Platform::Ui::EventSystem>();
    eventSystem->AddComponent<Platform::Ui::StandaloneInputModule>();
    Ref<SceneObject> canvas = MakeCanvas();
    std::shared_ptr<SceneObject> prefab = ButtonTemplate("PlayButton");
    Ref<SceneObject> copy = SceneObject::Instantiate(*prefab, canvas->TransformRef());
    Ref<ButtonElement> element = copy->GetComponent<ButtonElement>();
    ASSERT_EQ(element->Button->SceneObjectRef(), copy) << "the copy's references point into the copy";
    element->AddListener(Recording());
    RunFrames(1);
    // Goes the whole way through input, event system and raycast, unlike the tests below that call
    // Press.
    driver.Tap(Testing::InputDriver::CenterOf(*copy));
    driver.Frame();
    // The message is the copy's object name: the template's name plus the "(Clone)" that
    // Instantiate adds. A single entry shows that one tap is one click.
    EXPECT_EQ(messages, (std::vector<std::string>{"PlayButton(Clone)"}));
    EXPECT_TRUE(prefab->GetComponent<ButtonElement>()->Listeners().empty()) << "the template never woke";
}

TEST_F(UiElementsTest, PressRunsTheListenersAndAwaitsThem) {
    Ref<SceneObject> canvas = MakeCanvas();
    Ref<ButtonElement> element = SceneObject::Instantiate(*ButtonTemplate("Confirm"), canvas->TransformRef())
                                     ->GetComponent<ButtonElement>();
    // Keeps the listener busy for three frames, so the press cannot be done at once and its task
    // has to wait for the listener.
    element->AddListener(Recording(3));
    Task<bool> press = element->Press();
    EXPECT_EQ(messages, (std::vector<std::string>{"Confirm(Clone)"}))
        << "the submit ran the listener at once";
    ASSERT_TRUE(RunUntilComplete(press, 10));
    EXPECT_TRUE(press.Result());
}

TEST_F(UiElementsTest, PressOfANonInteractableButtonStartsNothingAndAnswersTrue) {
    Ref<SceneObject> canvas = MakeCanvas();
    Ref<ButtonElement> element = SceneObject::Instantiate(*ButtonTemplate("Locked"), canvas->TransformRef())
                                     ->GetComponent<ButtonElement>();
    element->AddListener(Recording());
    element->SetInteractable(false);
    EXPECT_FALSE(element->Interactable());
    Task<bool> press = element->Press();
    ASSERT_TRUE(RunUntilComplete(press, 3));
    // True here does not mean that a listener ran; the empty log is what shows that none did.
    EXPECT_TRUE(press.Result());
    EXPECT_TRUE(messages.empty());
}

TEST_F(UiElementsTest, ButtonSpriteGoesToTheButtonImageElseTheTargetGraphic) {
    Ref<SceneObject> canvas = MakeCanvas();
    Ref<ButtonElement> element = SceneObject::Instantiate(*ButtonTemplate("Icon"), canvas->TransformRef())
                                     ->GetComponent<ButtonElement>();
    auto sprite = std::make_shared<Platform::Sprite>("Star", Platform::Rect(0, 0, 8, 8));
    Ref<Platform::Sprite> spriteRef(sprite);
    // ButtonImage is not set yet, so the sprite goes to the image on the target graphic's object.
    element->SetSprite(spriteRef);
    EXPECT_EQ(element->Button->TargetGraphic->GetComponent<Platform::Ui::Image>()->SpriteRef, spriteRef);
    EXPECT_EQ(element->Image(), element->Image()) << "one cached wrapper";

    Ref<SceneObject> other = SceneObject::CreateWithRect("Other", canvas->TransformRef());
    // Once ButtonImage is set it takes over. Passing null then clears that image, while the target
    // graphic keeps the star from before.
    element->ButtonImage = other->AddComponent<Platform::Ui::Image>();
    element->SetSprite(nullptr);
    EXPECT_TRUE(element->ButtonImage->SpriteRef.IsNull());
    EXPECT_EQ(element->Button->TargetGraphic->GetComponent<Platform::Ui::Image>()->SpriteRef, spriteRef);
}

class DropdownElementTest : public UiElementsTest {
protected:
    void SetUp() override {
        std::shared_ptr<SceneObject> prefab = SceneObject::CreateTemplate("Language", true);
        Ref<Platform::Ui::Dropdown> dropdown = prefab->AddComponent<Platform::Ui::Dropdown>();
        prefab->AddComponent<DropdownElement>()->Dropdown = dropdown;
        element =
            SceneObject::Instantiate(*prefab, MakeCanvas()->TransformRef())->GetComponent<DropdownElement>();
        // The options are in place before the listener is added, so filling them cannot put an
        // entry in the log.
        element->SetOptions({"en-US", "fr-FR"});
        element->AddListener(Recording());
    }
    Ref<DropdownElement> element;
};

TEST_F(DropdownElementTest, SelectOptionRunsTheListenersWithTheOptionText) {
    EXPECT_EQ(element->Options(), (std::vector<Platform::String>{"en-US", "fr-FR"}));
    Task<bool> selected = element->SelectOption(Platform::String("fr-FR"));
    // Checked before any frame runs: the listener is called inside SelectOption, and the task just
    // reports when it is done.
    EXPECT_EQ(messages, (std::vector<std::string>{"fr-FR"}));
    ASSERT_TRUE(RunUntilComplete(selected, 3));
    EXPECT_TRUE(selected.Result());
    EXPECT_EQ(element->CurrentIndex(), 1);
    EXPECT_EQ(element->CurrentValue(), "fr-FR");

    (void)element->SelectOption(1);
    // Index 1 is already "fr-FR", so no change is raised and the log stays at one entry.
    EXPECT_EQ(messages.size(), 1U) << "the same value again changes nothing";
}

TEST_F(DropdownElementTest, SetToOptionMovesTheSelectionSilently) {
    element->SetToOption(Platform::String("fr-FR"));
    EXPECT_EQ(element->CurrentValue(), "fr-FR");
    EXPECT_TRUE(messages.empty());
    (void)element->SelectOption(0);
    // Choosing index 0 is a real change only because SetToOption moved the selection to 1. An
    // empty log here would mean that the element had stopped listening after the silent move.
    EXPECT_EQ(messages, (std::vector<std::string>{"en-US"})) << "the handler is back after SetToOption";
}

TEST_F(DropdownElementTest, CurrentValueWithoutOptionsIsOutOfRange) {
    // With no options left the current index points at nothing, and reading the value must throw
    // instead of giving an empty string.
    element->SetOptions({});
    EXPECT_THROW((void)element->CurrentValue(), Platform::ArgumentOutOfRangeException);
}

class ProgressBarTest : public UiElementsTest {
protected:
    void SetUp() override {
        Ref<SceneObject> canvas = MakeCanvas();
        std::shared_ptr<SceneObject> prefab = SceneObject::CreateTemplate("LoadingBar", true);
        std::shared_ptr<SceneObject> fill = SceneObject::CreateTemplate("Fill", true);
        auto& fillRect = static_cast<Platform::RectTransform&>(fill->GetTransform());
        fillRect.SetAnchorMin({0, 0});
        // A starting fill of 0.3 matches none of the values the tests set, so finding it again
        // proves that the bar was not touched.
        fillRect.SetAnchorMax({0.3f, 1});
        std::shared_ptr<SceneObject> text = SceneObject::CreateTemplate("Percent", true);
        Ref<Platform::Ui::RichText> richText = text->AddComponent<Platform::Ui::RichText>();
        Ref<RichTextElement> textElement = text->AddComponent<RichTextElement>();
        textElement->RichText = richText;
        // This text is given no localisation service, so localisation is switched off on the
        // template before the copy is made.
        textElement->DisableTextLocalization = true;
        Ref<ProgressBarElement> bar = prefab->AddComponent<ProgressBarElement>();
        bar->ProgressBarField = Platform::RefCast<Platform::RectTransform>(fill->TransformRef());
        bar->OptionalProgressText = textElement;
        Ref<SceneObject> copyRoot = SceneObject::Instantiate(*prefab, canvas->TransformRef());
        // Fill and text are separate templates, not children of the bar's template, so copying the
        // bar does not copy them. They are instantiated under the bar's copy and its references
        // are pointed at them by hand; otherwise the tests would change and read the templates.
        Ref<SceneObject> fillCopy = SceneObject::Instantiate(*fill, copyRoot->TransformRef());
        Ref<SceneObject> textCopy = SceneObject::Instantiate(*text, copyRoot->TransformRef());
        element = copyRoot->GetComponent<ProgressBarElement>();
        element->ProgressBarField = Platform::RefCast<Platform::RectTransform>(fillCopy->TransformRef());
        element->OptionalProgressText = textCopy->GetComponent<RichTextElement>();
        element->OptionalProgressText->RichText = textCopy->GetComponent<Platform::Ui::RichText>();
        // Drops whatever the setup logged, so the tests see just their own lines.
        engineLog.Clear();
    }
    Platform::Vector2 Fill() const { return element->ProgressBarField->AnchorMax(); }
    std::string Percent() const { return element->OptionalProgressText->Text().Value(); }
    Ref<ProgressBarElement> element;
};

TEST_F(ProgressBarTest, ProgressOutsideZeroToOneIsRefused) {
    struct Case {
        float progress;
        const char* logged;
    };
    // NaN has its own row because every ordered comparison with it is false: a test for "below 0
    // or above 1" alone would let it through. The bounds 0 and 1 themselves are valid, as the next
    // test shows.
    const Case cases[] = {
        {-0.1f, "[SetProgress]: Progress value must be between 0 and 1. Value: -0.1"},
        {1.2f, "[SetProgress]: Progress value must be between 0 and 1. Value: 1.2"},
        {std::nanf(""), "[SetProgress]: Progress value must be between 0 and 1. Value: NaN"},
    };
    for (const Case& c : cases) {
        engineLog.Clear();
        EXPECT_FALSE(element->SetProgress(c.progress)) << c.logged;
        EXPECT_EQ(EngineLines(Platform::LogChannel::Error), (std::vector<std::string>{c.logged}));
        EXPECT_EQ(Fill(), (Vector2{0.3f, 1})) << "nothing changes";
        EXPECT_EQ(Percent(), "");
    }
}

TEST_F(ProgressBarTest, TheFillFollowsAndTheTextRoundsHalvesToEven) {
    struct Case {
        float progress;
        const char* text;
    };
    // 0.125 and 0.375 are exact in binary and give true halves: 12.5 goes down to 12 and 37.5 goes
    // up to 38. Rounding halves up would give 13 for the first, and rounding them down would give
    // 37 for the second, so the pair rules out both.
    const Case cases[] = {{0.5f, "50%"}, {0.125f, "12%"}, {0.375f, "38%"}, {0, "0%"}, {1, "100%"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(element->SetProgress(c.progress));
        EXPECT_FLOAT_EQ(Fill().x, c.progress);
        EXPECT_FLOAT_EQ(Fill().y, 1) << "the upper anchor's y stays";
        EXPECT_EQ(Percent(), c.text);
    }
}

TEST_F(ProgressBarTest, TheAnimatedFormRunsTheAnimationToTheTarget) {
    using Data = Testing::FakeAnimationData<Korvel::Services::Engine::IRectTransform, Vector2>;
    // The setter writes to the rectangle it is handed, so the fake animation moves the bar's real
    // fill and the end position can be read from it.
    auto data = std::make_shared<Data>(
        [](Korvel::Services::Engine::IRectTransform& rect, Vector2 value) { rect.SetAnchorMax(value); }, 3,
        true);
    element->ProgressAnimationData = data;
    Task<bool> run = element->SetProgress(0.75f, {});
    // The text jumps to the target at once, while the fill still stands at 0.3 and catches up as
    // the animation runs.
    EXPECT_EQ(Percent(), "75%");
    EXPECT_EQ(Fill(), (Vector2{0.3f, 1})) << "animated, not set at once";
    ASSERT_TRUE(RunUntilComplete(run, 10));
    EXPECT_TRUE(run.Result());
    // The animation is given a complete anchor: x is the progress and y keeps its value of 1.
    EXPECT_EQ(data->Targets, (std::vector<Vector2>{{0.75f, 1}}));
    EXPECT_FLOAT_EQ(Fill().x, 0.75f);

    // The same overload now sets the fill directly and returns a finished task. The target count
    // staying at 1 shows that the animation was not started again, although its data is still
    // assigned.
    element->Animate = false;
    Task<bool> direct = element->SetProgress(0.25f, {});
    EXPECT_TRUE(direct.IsCompleted());
    EXPECT_FLOAT_EQ(Fill().x, 0.25f);
    EXPECT_EQ(data->Targets.size(), 1U);
}

class RichTextElementTest : public UiElementsTest {
protected:
    void SetUp() override {
        service = std::make_shared<FakeLocalizationService>();
        // Just these two keys have a text. The tests on "Purchase" and "No" use keys left out here
        // on purpose, to get an empty lookup.
        service->Texts = {{"Generic.Buttons.Back", "Back"}, {"Generic.Buttons.Yes", "Yes"}};
        service->Fonts = {{"Body", std::make_shared<Platform::Ui::FontAsset>("Body", "body.ttf")}};
    }
    Ref<RichTextElement> MakeText(const std::string& key, bool disableStatic = false,
                                  const std::string& templateText = "Template") {
        std::shared_ptr<SceneObject> prefab = SceneObject::CreateTemplate("Label", true);
        Ref<Platform::Ui::RichText> text = prefab->AddComponent<Platform::Ui::RichText>();
        text->SetText(templateText);
        Ref<RichTextElement> element = prefab->AddComponent<RichTextElement>();
        element->RichText = text;
        element->LocalizationKey = Platform::String(key);
        element->FontPlacementKey = "Body";
        element->DisableStaticLocalization = disableStatic;
        // The service, key and font placement are set on the template before it is instantiated,
        // because the tests expect the copy to be localised as soon as MakeText returns.
        element->LocalizationService = service;
        return SceneObject::Instantiate(*prefab)->GetComponent<RichTextElement>();
    }
    std::shared_ptr<FakeLocalizationService> service;
};

TEST_F(RichTextElementTest, AStaticallyLocalisedTextTakesItsKeyAndFontAndCatchesNoTouches) {
    Ref<RichTextElement> text = MakeText("Generic.Buttons.Back");
    EXPECT_EQ(text->Text(), "Back");
    EXPECT_EQ(text->RichText->Font->Name(), "Body");
    EXPECT_FALSE(text->RichText->RaycastTarget());
    EXPECT_TRUE(engineLog.Lines().empty());

    // The text is replaced before the change is announced, since the fake service only calls its
    // listeners. The element must then look its key up again.
    service->Texts["Generic.Buttons.Back"] = "Zurück";
    service->ChangeLanguage("de-DE");
    EXPECT_EQ(text->Text(), "Zurück");
    EXPECT_EQ(service->Listeners.size(), 1U) << "registered once";

    // Switching to another localisation must reuse the existing registration; a second one would
    // have the element called twice for each change.
    text->SetLocalization(Korvel::Services::Localizations::GetLocalization(service, "Generic.Buttons.Yes"));
    EXPECT_EQ(text->Text(), "Yes");
    EXPECT_EQ(service->Listeners.size(), 1U);

    // The service outlives the element, so a registration left behind would be called for a
    // destroyed object. The frame lets the destruction take effect before the list is checked.
    Platform::Destroy(text->SceneObjectRef());
    RunFrames(1);
    EXPECT_TRUE(service->Listeners.empty()) << "destruction drops the registration";
}

TEST_F(RichTextElementTest, AKeyWithParametersKeepsTheTemplateTextUntilParametersCome) {
    // The lookup for this key is empty, so the text set on the template stays visible instead of
    // being blanked.
    Ref<RichTextElement> text = MakeText("Generic.Buttons.Purchase");
    EXPECT_EQ(text->Text(), "Template");
    text->SetStaticallyLocalizedParameters({"QmGems", "5"});
    // The service ignores parameters, so this checks that a localisation has been set and not what
    // the text says.
    EXPECT_NE(text->CurrentLocalization(), nullptr);
}

TEST_F(RichTextElementTest, ParametersAreRefusedWhenStaticLocalisationIsOff) {
    Ref<RichTextElement> text = MakeText("Generic.Buttons.Back", true);
    EXPECT_EQ(text->Text(), "Template");
    // With static localisation off there is no localised text to fill in; the call logs an error
    // naming the object and does not throw.
    text->SetStaticallyLocalizedParameters({"x"});
    EXPECT_EQ(EngineLines(Platform::LogChannel::Error),
              (std::vector<std::string>{
                  "Trying to set parameters on Label(Clone) but it is not statically localized"}));
}

TEST_F(RichTextElementTest, AnEmptyTextAndAMissingFontAreReported) {
    // The fonts are cleared before the element is made, because the warnings are raised while it
    // is being instantiated. The missing font is reported first, then the key whose text came back
    // empty.
    service->Fonts.clear();
    Ref<RichTextElement> text = MakeText("Generic.Buttons.No");
    EXPECT_EQ(EngineLines(Platform::LogChannel::Warning),
              (std::vector<std::string>{
                  "Font with key Body not found in local Localization asset.",
                  "RichTextElement Label(Clone) with id \"Label(Clone)\"  was not localized"}));
}

}  // namespace
