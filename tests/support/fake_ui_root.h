/*
 * Implements the UI root interface on one scene object, so that tests can run controllers against
 * it and then read back what they asked for. Create builds the object and fills the private
 * references; the listener getters turn those references into interface views through As, while
 * the parent getters look up named children through Rect. Requests for screens and popups leave
 * their name in Calls, mostly by way of Record, which also supplies the finished task. Showing and
 * hiding the loading screen also changes a flag that LoadingScreenIsActive reads back.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/engine_transform_wrappers.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "views/application_listeners.h"
#include "views/i_ui_root.h"
#include "views/korvel_input_module.h"

namespace Testing {

// A UI root for tests of controllers and popups: the real listeners, quit handler and input module
// as components of its object, one child per parent, and screens that only record what was asked
// (every waiting member completes at once with true). Make it with Create, under a running scene.
class FakeUIRoot final : public Platform::ComponentOf<FakeUIRoot>,
                         public virtual Korvel::Views::Engine::IUIRoot {
public:
    static Platform::Ref<FakeUIRoot> Create(const std::string& name = "UIRoot") {
        Platform::Ref<Platform::SceneObject> object = Platform::SceneObject::CreateWithRect(name);
        // The root goes on first because the components added below are stored in its private
        // references, which the getters read later.
        Platform::Ref<FakeUIRoot> root = object->AddComponent<FakeUIRoot>();
        root->refocus_ = object->AddComponent<Korvel::Views::Engine::RefocusListener>();
        root->unfocus_ = object->AddComponent<Korvel::Views::Engine::UnfocusListener>();
        root->update_ = object->AddComponent<Korvel::Views::Engine::UpdateListener>();
        root->pause_ = object->AddComponent<Korvel::Views::Engine::PauseListener>();
        root->quit_ = object->AddComponent<Korvel::Views::Engine::ApplicationQuitHandler>();
        root->input_ = object->AddComponent<Korvel::Views::Engine::KorvelInputModule>();
        root->camera_ = object->AddComponent<Platform::Camera>();
        // These names are the lookup keys that the parent getters pass to Rect, so renaming a
        // child here means changing its getter too. The children are made with rect transforms
        // because Rect wraps them as such.
        for (const char* child : {"Screens", "Popups", "Utility", "Interaction", "Initialization"}) {
            Platform::SceneObject::CreateWithRect(child, object->TransformRef());
        }
        return root;
    }

    // The references are held as plain components, so the caller names the interface it wants and
    // the view is formed from the locked object.
    template <typename T>
    static Korvel::Views::ViewRef<T> As(const Platform::Ref<Platform::Component>& component) {
        return Korvel::Views::ViewRef<T>::FromObject(component.Lock());
    }

    Korvel::Views::ViewRef<Korvel::Views::Engine::IRefocusListener> RefocusListener() override {
        return As<Korvel::Views::Engine::IRefocusListener>(refocus_);
    }
    Korvel::Views::ViewRef<Korvel::Views::Engine::IUnfocusListener> UnfocusListener() override {
        return As<Korvel::Views::Engine::IUnfocusListener>(unfocus_);
    }
    Korvel::Views::ViewRef<Korvel::Views::Engine::IUpdateListener> UpdateListener() override {
        return As<Korvel::Views::Engine::IUpdateListener>(update_);
    }
    Korvel::Views::ViewRef<Korvel::Views::Engine::IPauseListener> PauseListener() override {
        return As<Korvel::Views::Engine::IPauseListener>(pause_);
    }
    Korvel::Views::ViewRef<Korvel::Views::Engine::IApplicationQuitHandler> ApplicationQuitHandler() override {
        return As<Korvel::Views::Engine::IApplicationQuitHandler>(quit_);
    }
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> InteractionParent() override {
        return Rect("Interaction");
    }
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> InitializationParent() override {
        return Rect("Initialization");
    }
    Platform::Ref<Platform::Camera> MainCamera() override { return camera_; }
    std::shared_ptr<Korvel::Services::Engine::ITransform> ScreenParent() override { return Rect("Screens"); }
    std::shared_ptr<Korvel::Services::Engine::ITransform> UtilityParent() override { return Rect("Utility"); }
    std::shared_ptr<Korvel::Services::Engine::ITransform> PopupsParent() override { return Rect("Popups"); }
    Korvel::Views::ViewRef<Korvel::Views::Engine::IKorvelInputModule> InputModule() override {
        return As<Korvel::Views::Engine::IKorvelInputModule>(input_);
    }
    // False until the first ShowLoadingScreen, then follows whichever of show or hide was called
    // last.
    bool LoadingScreenIsActive() const override { return loadingScreen_; }

    Platform::Task<bool> AnimateSplashScreen(bool, Korvel::Models::GlobalAnimationData,
                                             Platform::CancellationToken) override {
        return Record("AnimateSplashScreen");
    }
    Platform::Task<bool> ShowLoadingScreen(Platform::CancellationToken) override {
        // Set before the task is returned, so the flag is already true when the call comes back,
        // with no frame run or await needed.
        loadingScreen_ = true;
        return Record("ShowLoadingScreen");
    }
    Platform::Task<bool> HideLoadingScreen(Platform::CancellationToken, bool) override {
        loadingScreen_ = false;
        return Record("HideLoadingScreen");
    }
    // Values are kept as given, repeats included, and stay out of Calls, so the number of progress
    // steps doesn't disturb a check on the order of calls.
    void UpdateLoadingProgress(float progress, Platform::CancellationToken, bool) override {
        Progress.push_back(progress);
    }
    Platform::Task<bool> ShowAndWaitPrivacyPolicy(std::shared_ptr<Korvel::Views::ViewControllerDependencies>,
                                                  Platform::CancellationToken) override {
        return Record("ShowAndWaitPrivacyPolicy");
    }
    Platform::Task<bool> PressAcceptPrivacyPolicyButton(Platform::CancellationToken) override {
        return Record("PressAcceptPrivacyPolicyButton");
    }
    Platform::Task<bool> WaitUntilPrivacyPolicyIsShown(Platform::CancellationToken) override {
        return Record("WaitUntilPrivacyPolicyIsShown");
    }
    // The task passed in is neither awaited nor inspected: the result is complete even while that
    // task is still running.
    Platform::Task<bool> ShowLoadingSpinnerWhileWaiting(Platform::Task<>, Platform::CancellationToken,
                                                        Platform::TimeSpan) override {
        return Record("ShowLoadingSpinnerWhileWaiting");
    }
    Platform::Task<bool> ShowUpdateRequiredPopupWithoutExit(Platform::CancellationToken) override {
        return Record("ShowUpdateRequiredPopupWithoutExit");
    }
    Platform::Task<bool> WaitUntilUpdateRequiredPopupIsShown(Platform::CancellationToken) override {
        return Record("WaitUntilUpdateRequiredPopupIsShown");
    }
    void Initialize(std::shared_ptr<Korvel::Services::GameEnvironment>) override {
        Calls.push_back("Initialize");
    }
    void SetTechnicalPlayerInfo(const Korvel::Services::TechnicalPlayerInfo&) override {
        Calls.push_back("SetTechnicalPlayerInfo");
    }
    void ShowDialogPopup(std::shared_ptr<Korvel::Services::ILocalization> localization) override {
        Calls.push_back("ShowDialogPopup");
        // Grows in step with Calls: the second "ShowDialogPopup" entry there belongs to
        // Dialogs[1].
        Dialogs.push_back(localization);
    }
    Platform::Task<bool> ShowReviewPopup(Platform::String popupSource, Platform::CancellationToken) override {
        // The source becomes part of the entry, so "shop" is recorded as "ShowReviewPopup:shop"
        // and an empty source leaves the colon at the end.
        return Record("ShowReviewPopup:" + popupSource.Value());
    }
    // Only leaves an entry: components, children and earlier records stay readable, and a second
    // call adds a second entry.
    void Dispose() override { Calls.push_back("Dispose"); }

    // What was asked, in order.
    std::vector<std::string> Calls;
    std::vector<float> Progress;
    std::vector<std::shared_ptr<Korvel::Services::ILocalization>> Dialogs;

private:
    // Callers drop their cancellation token before coming here, so even a cancelled request is
    // recorded and yields true.
    Platform::Task<bool> Record(std::string call) {
        Calls.push_back(std::move(call));
        return Platform::FromResult(true);
    }
    // Each call makes a new wrapper, so two results for the same child are different pointers
    // around one transform.
    std::shared_ptr<Korvel::Services::Engine::EngineRectTransformWrapper> Rect(const std::string& child) {
        return std::make_shared<Korvel::Services::Engine::EngineRectTransformWrapper>(
            GetTransform().Find(child));
    }

    bool loadingScreen_ = false;
    // The shared base type lets one declaration cover six component classes; each getter picks the
    // interface again through As.
    Platform::Ref<Platform::Component> refocus_, unfocus_, update_, pause_, quit_, input_;
    Platform::Ref<Platform::Camera> camera_;
};

}  // namespace Testing
