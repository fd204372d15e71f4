/*
 * Registers readers that fill the UI root, the loading and splash windows, the popups and the
 * review frames from the JSON fields of a prefab. Each registration pairs a component name with a
 * callback that gets the component, its fields and the read context. What several types have in
 * common sits in ReadPopup and ReadReviewFrame, and a type adds only its own fields on top. The
 * quoted names are the contract with the prefab data and are independent of the C++ member names,
 * so a member can be renamed freely but a key cannot.
 */
#include <string>

#include "platform/engine/prefab_reader.h"
#include "views/animation_prefab_components.h"
#include "views/prefab_read_helpers.h"
#include "views/system_popups.h"
#include "views/ui_root.h"
#include "views/view_prefab_components.h"

namespace Korvel::Views::Engine {

namespace {

using PrefabRead::Reference;
using PrefabRead::References;
using PrefabRead::ReadView;

using Json = nlohmann::ordered_json;
using Platform::PrefabReadContext;
using Platform::PrefabReader;

// Works on any type with these four members and does not need a common popup base for them; a type
// that lacks one fails to compile where AddPopup is used with it.
template <typename T>
void ReadPopup(T& popup, const Json& f, PrefabReadContext& ctx) {
    ReadView(popup, f);
    Reference(f, "ShowAnimation", popup.ShowAnimationField, ctx);
    Reference(f, "HideAnimation", popup.HideAnimationField, ctx);
    // Buttons are read as lists, through References instead of Reference, so one popup can have
    // several buttons that confirm or decline.
    References(f, "ConfirmButtons", popup.ConfirmButtonsField, ctx);
    References(f, "DeclineButtons", popup.DeclineButtonsField, ctx);
}

// Registers a popup whose shared fields are read by ReadPopup, with `more` for the fields of that
// type alone. T has to be written out at the call, since it cannot be deduced from a lambda passed
// as a std::function.
template <typename T>
void AddPopup(const std::string& name, std::function<void(T&, const Json&, PrefabReadContext&)> more = nullptr) {
    // The callback outlives this call, so it takes ownership of `more` instead of referring to the
    // parameter.
    PrefabReader::RegisterComponent<T>(name, [more = std::move(more)](T& c, const Json& f, PrefabReadContext& ctx) {
        // The shared fields come first, so `more` finds them already read.
        ReadPopup(c, f, ctx);
        // Popups without extra fields leave `more` empty, and calling an empty std::function
        // throws.
        if (more) {
            more(c, f, ctx);
        }
    });
}

// Holds what the two review frames share; the feedback frame reads its text input in addition.
template <typename T>
void ReadReviewFrame(T& frame, const Json& f, PrefabReadContext& ctx) {
    ReadView(frame, f);
    Reference(f, "YesButton", frame.YesButtonField, ctx);
    Reference(f, "NoButton", frame.NoButtonField, ctx);
}

}  // namespace

// Call this before reading a prefab that contains any of these components. It also registers the
// view and animation components, so a caller need not do that separately.
void RegisterControllerPrefabComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the nested registrations, so a call that came back here from one of them would
    // return at once.
    registered = true;
    RegisterViewPrefabComponents();
    RegisterAnimationPrefabComponents();

    // The root reads nothing but references: application listeners, canvas, windows, camera
    // template, input module, parents for the layers, and popups. A new member of the root needs a
    // line here as well, or it stays unset after reading.
    PrefabReader::RegisterComponent<UIRoot>("UIRoot", [](UIRoot& c, const Json& f, PrefabReadContext& ctx) {
        ReadView(c, f);
        Reference(f, "UpdateListener", c.UpdateListenerField, ctx);
        Reference(f, "RefocusListener", c.RefocusListenerField, ctx);
        Reference(f, "UnfocusListener", c.UnfocusListenerField, ctx);
        Reference(f, "PauseListener", c.PauseListenerField, ctx);
        Reference(f, "ApplicationQuitHandler", c.ApplicationQuitHandlerField, ctx);
        // This member and MainCameraTemplate carry the same name as their key; the others here add
        // the suffix Field.
        Reference(f, "RootCanvas", c.RootCanvas, ctx);
        Reference(f, "SplashScreenWindow", c.SplashScreenWindowField, ctx);
        Reference(f, "LoadingScreenWindow", c.LoadingScreenWindowField, ctx);
        Reference(f, "LoadingSpinner", c.LoadingSpinnerField, ctx);
        Reference(f, "MainCameraTemplate", c.MainCameraTemplate, ctx);
        Reference(f, "InputModule", c.InputModuleField, ctx);
        Reference(f, "InitializationParent", c.InitializationParentField, ctx);
        Reference(f, "PopupsParent", c.PopupsParentField, ctx);
        Reference(f, "ScreenParent", c.ScreenParentField, ctx);
        Reference(f, "InteractionParent", c.InteractionParentField, ctx);
        Reference(f, "UtilityParent", c.UtilityParentField, ctx);
        Reference(f, "PrivacyPolicyPopup", c.PrivacyPolicyPopupField, ctx);
        Reference(f, "ReviewPopup", c.ReviewPopupField, ctx);
        Reference(f, "UpdateRequiredPopup", c.UpdateRequiredPopupField, ctx);
        Reference(f, "DialogPopup", c.DialogPopupField, ctx);
    });
    // Registered directly and not through AddPopup, because the windows and the spinner have no
    // show and hide animations or button lists to read.
    PrefabReader::RegisterComponent<LoadingScreenWindow>(
        "LoadingScreenWindow", [](LoadingScreenWindow& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "SpinningAnimation", c.SpinningAnimationField, ctx);
            Reference(f, "FadeAnimation", c.FadeAnimationField, ctx);
            Reference(f, "GameVersionText", c.GameVersionTextField, ctx);
            Reference(f, "UserIdText", c.UserIdTextField, ctx);
            Reference(f, "LoadingBar", c.LoadingBarField, ctx);
        });
    // Uses the same two animation keys as the loading screen, but without its texts and loading
    // bar.
    PrefabReader::RegisterComponent<LoadingSpinner>(
        "LoadingSpinner", [](LoadingSpinner& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "SpinningAnimation", c.SpinningAnimationField, ctx);
            Reference(f, "FadeAnimation", c.FadeAnimationField, ctx);
        });
    PrefabReader::RegisterComponent<SplashScreenWindow>(
        "SplashScreenWindow", [](SplashScreenWindow& c, const Json& f, PrefabReadContext& ctx) {
            ReadView(c, f);
            Reference(f, "SplashIconAnimation", c.SplashIconAnimationField, ctx);
            Reference(f, "ScreenFadeAnimation", c.ScreenFadeAnimationField, ctx);
        });
    // The dialog, message and confirmation popups read the same key, yet each needs its own lambda
    // because the component type is part of the callback's signature.
    AddPopup<DialogPopup>("DialogPopup", [](DialogPopup& c, const Json& f, PrefabReadContext& ctx) {
        Reference(f, "MessageText", c.MessageTextField, ctx);
    });
    AddPopup<MessagePopup>("MessagePopup", [](MessagePopup& c, const Json& f, PrefabReadContext& ctx) {
        Reference(f, "MessageText", c.MessageTextField, ctx);
    });
    AddPopup<ConfirmationPopup>("ConfirmationPopup", [](ConfirmationPopup& c, const Json& f, PrefabReadContext& ctx) {
        Reference(f, "MessageText", c.MessageTextField, ctx);
    });
    AddPopup<PrivacyPolicyPopup>("PrivacyPolicyPopup",
                                 [](PrivacyPolicyPopup& c, const Json& f, PrefabReadContext& ctx) {
                                     Reference(f, "PrivacyPolicyText", c.PrivacyPolicyTextField, ctx);
                                     Reference(f, "OpenPrivacyPolicyButton", c.OpenPrivacyPolicyButtonField, ctx);
                                     // The date is plain text and not a reference, so it is taken
                                     // straight from the JSON. The check must stay: indexing a
                                     // const JSON object with a missing key is undefined. Without
                                     // the key the member keeps the value it had, and a value that
                                     // is not a string makes get throw.
                                     if (f.contains("PolicyUpdatedDate")) {
                                         c.PolicyUpdatedDateField = f["PolicyUpdatedDate"].get<std::string>();
                                     }
                                 });
    // The frames are separate components that the popup only points to; their buttons are read by
    // the frame readers registered below, not here.
    AddPopup<ReviewPopup>("ReviewPopup", [](ReviewPopup& c, const Json& f, PrefabReadContext& ctx) {
        Reference(f, "InitialContentFrame", c.InitialContentFrameField, ctx);
        Reference(f, "LeaveReviewContentFrame", c.LeaveReviewContentFrameField, ctx);
        Reference(f, "LeaveFeedbackContentFrame", c.LeaveFeedbackContentFrameField, ctx);
    });
    // This popup and the loading popup have no fields beyond the shared ones, so they pass no
    // extra reader.
    AddPopup<UpdateRequiredPopup>("UpdateRequiredPopup");
    AddPopup<LoadingPopup>("LoadingPopup");
    PrefabReader::RegisterComponent<ReviewContentFrame>(
        "ReviewContentFrame",
        [](ReviewContentFrame& c, const Json& f, PrefabReadContext& ctx) { ReadReviewFrame(c, f, ctx); });
    // The shared yes and no buttons come first, then the input element that only this frame has.
    PrefabReader::RegisterComponent<LeaveFeedbackContentFrame>(
        "LeaveFeedbackContentFrame", [](LeaveFeedbackContentFrame& c, const Json& f, PrefabReadContext& ctx) {
            ReadReviewFrame(c, f, ctx);
            Reference(f, "FeedbackTextInputElement", c.FeedbackTextInputElementField, ctx);
        });
}

}  // namespace Korvel::Views::Engine
