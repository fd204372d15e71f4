#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/task_extension.h"
#include "services/result.h"
#include "views/animation_sequence.h"
#include "views/i_korvel_input_module.h"
#include "views/sound_service.h"
#include "views/ui_elements.h"
#include "views/view.h"
#include "views/view_controller.h"

namespace Korvel::Views::Engine {

// A view shown above the current screen that asks the player something.
class IPopup : public virtual IView {
public:
    virtual std::vector<ViewRef<IButtonElement>> ConfirmButtons() = 0;
    virtual std::vector<ViewRef<IButtonElement>> DeclineButtons() = 0;
    // Null when the template sets none: the popup then appears and goes at once.
    virtual ViewRef<IAnimationSequence> HideAnimation() = 0;
    virtual ViewRef<IAnimationSequence> ShowAnimation() = 0;
};

// The view kind of popups; TPopup is the popup's interface or its class.
template <typename TPopup>
class Popup : public View<>, public virtual IPopup {
public:
    Platform::Ref<AnimationSequence> ShowAnimationField;
    Platform::Ref<AnimationSequence> HideAnimationField;
    std::vector<Platform::Ref<ButtonElement>> ConfirmButtonsField;
    std::vector<Platform::Ref<ButtonElement>> DeclineButtonsField;

    std::vector<ViewRef<IButtonElement>> ConfirmButtons() override { return Buttons(ConfirmButtonsField); }
    std::vector<ViewRef<IButtonElement>> DeclineButtons() override { return Buttons(DeclineButtonsField); }
    ViewRef<IAnimationSequence> HideAnimation() override { return ViewRef<IAnimationSequence>(HideAnimationField); }
    ViewRef<IAnimationSequence> ShowAnimation() override { return ViewRef<IAnimationSequence>(ShowAnimationField); }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(ShowAnimationField);
        visitor.Visit(HideAnimationField);
        for (auto& button : ConfirmButtonsField) {
            visitor.Visit(button);
        }
        for (auto& button : DeclineButtonsField) {
            visitor.Visit(button);
        }
    }

protected:
    Popup() = default;
    Popup(const Popup&) = default;

private:
    static std::vector<ViewRef<IButtonElement>> Buttons(const std::vector<Platform::Ref<ButtonElement>>& fields) {
        std::vector<ViewRef<IButtonElement>> buttons;
        for (const auto& field : fields) {
            if (field) {
                buttons.emplace_back(ViewRef<IButtonElement>(field));
            }
        }
        return buttons;
    }
};

// Plays a sequence and puts it at its end value; nothing to play answers true at once.
Platform::Task<bool> PlaySequence(ViewRef<IAnimationSequence> sequence, Platform::CancellationToken ct);

// Ends once both have ended, however each ended.
Platform::Task<> BothEnded(Platform::Task<> first, Platform::Task<> second);

class IPopupController : public virtual IViewController {};

// Shows a popup made anew on every show and destroyed on every hide, with sounds and input
// blocked around both; a caller awaits the player's confirm (true) or decline (false).
template <typename TView>
class PopupController : public ViewController<TView>, public virtual IPopupController {
public:
    Platform::Task<bool> ShowAndWaitForConfirmation(Platform::CancellationToken ct) {
        return WaitInTurn([this](Platform::CancellationToken token) { return this->Show(token); }, ct);
    }

    // Presses the first confirm (decline) button as the player would; false without one.
    Platform::Task<bool> PressConfirm(Platform::CancellationToken) {
        return PressFirst(this->View->ConfirmButtons(), "Tried to press Confirm button on ", "PressConfirm");
    }
    Platform::Task<bool> PressDecline(Platform::CancellationToken) {
        return PressFirst(this->View->DeclineButtons(), "Tried to press Decline button on ", "PressDecline");
    }

protected:
    PopupController(std::shared_ptr<ViewControllerDependencies> dependencies, Platform::String id)
        : ViewController<TView>(std::move(dependencies), std::move(id)) {
        this->ViewParent = this->UIRoot()->PopupsParent();
    }
    PopupController(std::shared_ptr<ViewControllerDependencies> dependencies, Platform::String id, ViewRef<TView> view)
        : ViewController<TView>(std::move(dependencies), std::move(id), std::move(view)) {
        this->ViewParent = this->UIRoot()->PopupsParent();
    }

    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override {
        auto keep = this->weak_from_this().lock();
        // A show asked for while the last one still hides waits for its view to go first.
        if (!hiding_.IsCompleted()) {
            Platform::Task<> hidden = hiding_;
            co_await Shared::TaskExtension::WithCancel(hidden, ct);
        }
        if (confirmation_.GetTask().IsCompleted() || answerClaimed_) {
            confirmation_ = {};
            answerClaimed_ = false;
        }
        co_await Shared::TaskExtension::WithCancel(
            this->Dependencies->SoundService->PlaySound(Services::SoundType::PopupSpawn, 1.0f, ct), ct);
        // Counted, and released however the show ends.
        ScopedInputDisabler block = BlockInput();
        co_await Shared::TaskExtension::WithCancel(this->Instantiate(ct), ct, Platform::String("OnShow"));
        co_await Shared::TaskExtension::WithCancel(ShowAnimation(ct), ct, Platform::String("OnShow"));
        co_return true;
    }

    Platform::Task<bool> OnHide(Platform::CancellationToken ct) override {
        auto keep = this->weak_from_this().lock();
        Platform::TaskCompletionSource<> hidden;
        hiding_ = hidden.GetTask();
        // Also when the hide fails or is cancelled: a waiting show must not wait for good.
        struct Done {
            Platform::TaskCompletionSource<> source;
            ~Done() { source.TrySetResult(); }
        } done{hidden};
        ScopedInputDisabler block = BlockInput();
        co_await Shared::TaskExtension::WithCancel(HideAnimation(ct), ct, Platform::String("OnHide"));
        co_await this->DestroyViewObject(ct);
        this->View = nullptr;
        co_return true;
    }

    Platform::Task<bool> OnInstantiate(Platform::CancellationToken) override {
        this->View->RealSceneObject()->SetActive(false);
        std::vector<ViewRef<IButtonElement>> confirms = this->View->ConfirmButtons();
        std::vector<ViewRef<IButtonElement>> declines = this->View->DeclineButtons();
        if (confirms.empty() && declines.empty()) {
            throw Platform::GeneralException("Missing ConfirmButtons or DeclineButtons Button References in " +
                                             this->ViewName());
        }
        for (auto& button : confirms) {
            button->AddListener(ElementListener::Bind(this, &PopupController::OnConfirmButtonPressed));
        }
        for (auto& button : declines) {
            button->AddListener(ElementListener::Bind(this, &PopupController::OnDeclineButtonPressed));
        }
        return Platform::FromResult(true);
    }

    virtual Platform::Task<bool> ShowAnimation(Platform::CancellationToken ct) {
        this->View->RealSceneObject()->SetActive(true);
        return PlaySequence(this->View->ShowAnimation(), ct);
    }
    virtual Platform::Task<bool> HideAnimation(Platform::CancellationToken ct) {
        return PlaySequence(this->View->HideAnimation(), ct);
    }
    virtual Platform::Task<bool> OnConfirm(Platform::CancellationToken) { return Platform::FromResult(true); }
    virtual Platform::Task<bool> OnDecline(Platform::CancellationToken) { return Platform::FromResult(true); }

    Platform::Task<bool> OnConfirmButtonPressed(Platform::String id, Platform::CancellationToken ct) {
        return Answer(id, ct, true);
    }
    Platform::Task<bool> OnDeclineButtonPressed(Platform::String id, Platform::CancellationToken ct) {
        return Answer(id, ct, false);
    }

    // The answer of the current show; the next show replaces a completed one.
    Platform::TaskCompletionSource<bool> confirmation_;
    // Set from a press until the next show: the answer then belongs to the show that was answered.
    bool answerClaimed_ = false;
    // Complete unless a hide is running.
    Platform::Task<> hiding_ = Platform::CompletedTask();
    // Ends when every wait asked for so far has had its answer.
    Platform::Task<> turns_ = Platform::CompletedTask();

    // Overlapping waits take turns: each shows the popup, gets its own answer and sees it hidden
    // before the next one shows, so that one press never answers two waits. A wait whose
    // controller is gone before its turn answers false.
    Platform::Task<bool> WaitInTurn(std::function<Platform::Task<bool>(Platform::CancellationToken)> show,
                                    Platform::CancellationToken ct) {
        std::weak_ptr<IViewController> weak = this->weak_from_this();
        Platform::TaskCompletionSource<> mine;
        Platform::Task<> before = turns_;
        turns_ = BothEnded(before, mine.GetTask());
        struct EndTurn {
            Platform::TaskCompletionSource<> source;
            ~EndTurn() { source.TrySetResult(); }
        } endTurn{mine};
        if (!before.IsCompleted()) {
            co_await Shared::TaskExtension::WithCancel(before, ct);
        }
        auto keep = weak.lock();
        if (!keep) {
            co_return false;
        }
        confirmation_ = {};
        answerClaimed_ = false;
        Platform::Task<bool> answer = confirmation_.GetTask();
        Platform::Task<bool> shown = show(ct);
        co_await Shared::TaskExtension::WithCancel(shown, ct, Platform::String("ShowAndWaitForConfirmation"));
        // The answer's source is the controller's own: holding the controller while waiting on it
        // would keep both alive for good once nobody can answer any more.
        keep.reset();
        co_return co_await answer;
    }

    ScopedInputDisabler BlockInput() {
        auto input = this->UIRoot()->InputModule();
        return input ? input->DisableInputsInScope() : ScopedInputDisabler(std::weak_ptr<InputSwitch>());
    }

private:
    Platform::Task<bool> Answer(Platform::String, Platform::CancellationToken ct, bool confirmed) {
        auto keep = this->weak_from_this().lock();
        // This show's caller gets this answer; a show asked for during the hide gets a source of its own.
        Platform::TaskCompletionSource<bool> answered = confirmation_;
        answerClaimed_ = true;
        // Named first: a conditional of task temporaries inside co_await is destroyed twice by g++ 12.
        Platform::Task<bool> hook = confirmed ? OnConfirm(ct) : OnDecline(ct);
        co_await Shared::TaskExtension::WithCancel(hook, ct, Platform::String("OnButtonPressed"));
        const Services::SoundType sound = confirmed ? Services::SoundType::PopupConfirm : Services::SoundType::PopupDismiss;
        co_await Shared::TaskExtension::WithCancel(this->Dependencies->SoundService->PlaySound(sound, 1.0f, ct), ct);
        co_await Shared::TaskExtension::WithCancel(this->Hide(ct), ct, Platform::String("OnButtonPressed"));
        answered.TrySetResult(confirmed);
        co_return true;
    }

    Platform::Task<bool> PressFirst(std::vector<ViewRef<IButtonElement>> buttons, const char* warning,
                                    const char* caller) {
        if (buttons.empty()) {
            Services::KorvelLoggerExtensions::LogWarning(
                this->Logger(), warning + this->ViewName() + ", but no button was found.", caller);
            return Platform::FromResult(false);
        }
        return buttons.front()->Press();
    }
};

// A popup filled from a content record given at show time, while its new view is still hidden.
template <typename TView, typename TContent>
class ContentPopupController : public PopupController<TView> {
public:
    using PopupController<TView>::Show;
    using PopupController<TView>::ShowAndWaitForConfirmation;

    Platform::Task<bool> ShowAndWaitForConfirmation(TContent content, Platform::CancellationToken ct) {
        return this->WaitInTurn(
            [this, content = std::move(content)](Platform::CancellationToken token) { return Show(content, token); },
            ct);
    }
    Platform::Task<bool> Show(TContent content, Platform::CancellationToken ct) {
        auto keep = this->weak_from_this().lock();
        Content = std::move(content);
        co_await Shared::TaskExtension::WithCancel(this->Show(ct), ct, Platform::String("Show"));
        co_return true;
    }

protected:
    using PopupController<TView>::PopupController;

    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override {
        auto keep = this->weak_from_this().lock();
        co_await PopupController<TView>::OnInstantiate(ct);
        co_await Shared::TaskExtension::WithCancel(PopulateContent(Content, ct), ct, Platform::String("OnInstantiate"));
        co_return true;
    }
    virtual Platform::Task<bool> PopulateContent(TContent, Platform::CancellationToken) {
        return Platform::FromResult(true);
    }

    TContent Content{};
};

// The loading popup a result popup carries as its sub-controller.
class ILoadingPopup : public virtual IPopup {};
class LoadingPopup final : public Platform::ComponentOf<LoadingPopup, Popup<ILoadingPopup>>,
                           public virtual ILoadingPopup {};
class LoadingPopupController final : public PopupController<ILoadingPopup> {
public:
    explicit LoadingPopupController(std::shared_ptr<ViewControllerDependencies> dependencies)
        : PopupController(std::move(dependencies), "ILoadingPopup") {}

protected:
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken) override { return Platform::FromResult(true); }
};

// A content popup whose confirm runs a request under the loading spinner and hands its result back.
template <typename TView, typename TContent, typename TResult>
class ResultPopupController : public ContentPopupController<TView, TContent> {
public:
    Platform::Task<Services::Result<TResult>> ShowAndWaitForRequestResult(TContent content,
                                                                          Platform::CancellationToken ct) {
        auto keep = this->weak_from_this().lock();
        Platform::TaskCompletionSource<Services::Result<TResult>> result;
        result_ = result;
        co_await Shared::TaskExtension::WithCancel(this->ShowAndWaitForConfirmation(std::move(content), ct), ct,
                                                   Platform::String("ShowAndWaitForRequestResult"));
        Platform::Task<Services::Result<TResult>> answered = result.GetTask();
        keep.reset();
        co_return co_await answered;
    }
    Platform::Task<Services::Result<TResult>> PressConfirmWithRequestResult(Platform::CancellationToken ct) {
        return PressWithResult(this->View->ConfirmButtons(), ct);
    }
    Platform::Task<Services::Result<TResult>> PressDeclineWithRequestResult(Platform::CancellationToken ct) {
        return PressWithResult(this->View->DeclineButtons(), ct);
    }

    const Services::Result<TResult> UserCancelledResult = Services::Result<TResult>::UserCancelled("UserCancelled");
    // The loading popup loaded with this one.
    std::shared_ptr<LoadingPopupController> LoadingPopup() const {
        return this->template GetLoadedViewController<LoadingPopupController>(Platform::String("ILoadingPopup"));
    }

protected:
    ResultPopupController(std::shared_ptr<ViewControllerDependencies> dependencies, Platform::String id)
        : ContentPopupController<TView, TContent>(std::move(dependencies), std::move(id)) {}

    ViewControllerList CreateSubViewControllers() override {
        return {std::make_shared<LoadingPopupController>(this->Dependencies)};
    }
    // Runs the request; failures should come back as error results.
    virtual Platform::Task<Services::Result<TResult>> CallRequest(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> OnRequestComplete(Services::Result<TResult>, Platform::CancellationToken) {
        return Platform::FromResult(true);
    }

    Platform::Task<bool> OnConfirm(Platform::CancellationToken ct) override {
        auto keep = this->weak_from_this().lock();
        ScopedInputDisabler block = this->BlockInput();
        Platform::Task<Services::Result<TResult>> request = SafeRequest(keep, this, ct);
        co_await Shared::TaskExtension::WithCancel(
            this->UIRoot()->ShowLoadingSpinnerWhileWaiting(Detach(request), ct, Platform::TimeSpan()), ct,
            Platform::String("OnConfirm"));
        Services::Result<TResult> result = co_await request;
        co_await Shared::TaskExtension::WithCancel(OnRequestComplete(result, ct), ct, Platform::String("OnConfirm"));
        result_.TrySetResult(result);
        co_return !result.IsError();
    }
    Platform::Task<bool> OnDecline(Platform::CancellationToken) override {
        result_.TrySetResult(UserCancelledResult);
        return Platform::FromResult(true);
    }

private:
    // A request that throws would otherwise leave the caller waiting for good: it becomes an error
    // result, and the popup closes as after any failed request.
    static Platform::Task<Services::Result<TResult>> SafeRequest(std::shared_ptr<IViewController> keep,
                                                                 ResultPopupController* self,
                                                                 Platform::CancellationToken ct) {
        (void)keep;
        Platform::String message;
        try {
            co_return co_await Shared::TaskExtension::WithCancel(self->CallRequest(ct), ct,
                                                                 Platform::String("CallRequest"));
        } catch (const Platform::OperationCanceledException&) {
            throw;
        } catch (const Platform::Exception& error) {
            message = error.Message();
        } catch (const std::exception& error) {
            message = error.what();
        }
        message = "CallRequest caught an exception: " + message;
        Services::KorvelLoggerExtensions::LogError(self->Logger(), message, "CallRequest");
        co_return Services::Result<TResult>(Shared::ResultType::GenericError, message,
                                            Platform::String("Generic.Errors.Exception"));
    }
    static Platform::Task<> Detach(Platform::Task<Services::Result<TResult>> request) { co_await request; }

    Platform::Task<Services::Result<TResult>> PressWithResult(std::vector<ViewRef<IButtonElement>> buttons,
                                                              Platform::CancellationToken) {
        auto keep = this->weak_from_this().lock();
        if (buttons.empty()) {
            throw Platform::InvalidOperationException("Sequence contains no elements");
        }
        // The result of the show pressed now; a show asked for during its hide has its own.
        Platform::Task<Services::Result<TResult>> result = result_.GetTask();
        co_await buttons.front()->Press();
        co_return co_await result;
    }

    Platform::TaskCompletionSource<Services::Result<TResult>> result_;
};

}  // namespace Korvel::Views::Engine
