/*
 * Declares the views and controllers of the stock dialogs. Each view comes as an interface, which
 * controllers hold through a ViewRef, and a concrete component that keeps its elements in public
 * Ref fields and hands them out wrapped as element interfaces. Message and confirmation popups
 * share one template for the view and one for the controller, which copies a MessagePopupContent
 * into the text element. The privacy, review and update popups have stand-alone controllers
 * instead, built around a view that already exists. Their methods return tasks, so a caller must
 * pick the right one to await: being shown, being answered or never ending.
 */
#pragma once

#include <memory>

#include "content/localization_interfaces.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "views/popup_controller.h"
#include "views/view_kinds.h"

namespace Korvel::Views::Engine {

// The generic message and confirmation dialogs.
struct MessagePopupContent {
    Platform::String Message;
    // Has to be spelled out, because declaring the constructor below removes the implicit default
    // one. That constructor is explicit so that a bare string never turns into popup content
    // unnoticed.
    MessagePopupContent() = default;
    explicit MessagePopupContent(Platform::String message) : Message(std::move(message)) {}
    bool operator==(const MessagePopupContent&) const = default;
};

// Inheritance is virtual all along these interfaces, so a class that reaches IPopup both through
// its interface and through another virtual path holds one IPopup, not two.
class IMessagePopup : public virtual IPopup {
public:
    virtual ViewRef<ITextElement> MessageText() = 0;
};
// Adds no members. The separate type is what ties ConfirmationPopupController to a different view
// from MessagePopupController, though both set their text in the same way.
class IConfirmationPopup : public virtual IMessagePopup {};

// Holds the text field and its accessor once for both popups. TSelf is the final class itself,
// passed down to ComponentOf and Popup, and TInterface is the view interface that class answers
// to.
template <typename TSelf, typename TInterface>
class MessagePopupBase : public Platform::ComponentOf<TSelf, Popup<TSelf>>, public virtual TInterface {
public:
    Platform::Ref<RichTextElement> MessageTextField;
    ViewRef<ITextElement> MessageText() override { return ViewRef<ITextElement>(MessageTextField); }
    // The base visits its references first, then this class adds its own. A new Ref field must be
    // added here too, or the visitor will not see it.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        Popup<TSelf>::VisitReferences(visitor);
        visitor.Visit(MessageTextField);
    }
};
class MessagePopup final : public MessagePopupBase<MessagePopup, IMessagePopup> {};
class ConfirmationPopup final : public MessagePopupBase<ConfirmationPopup, IConfirmationPopup> {};

// TView must offer MessageText(), which is why this works for IMessagePopup and whatever derives
// from it. A subclass only has to pass its dependencies and the name of its view interface.
template <typename TView>
class MessageContentPopupController : public ContentPopupController<TView, MessagePopupContent> {
protected:
    using ContentPopupController<TView, MessagePopupContent>::ContentPopupController;
    // Setting a text needs no waiting, so the token goes unused and the task returned is already
    // complete with true. An empty message is passed on like any other and clears the text.
    Platform::Task<bool> PopulateContent(MessagePopupContent content, Platform::CancellationToken) override {
        this->View->MessageText()->SetText(content.Message);
        return Platform::FromResult(true);
    }
};

class MessagePopupController final : public MessageContentPopupController<IMessagePopup> {
public:
    explicit MessagePopupController(std::shared_ptr<ViewControllerDependencies> dependencies)
        : MessageContentPopupController(std::move(dependencies), "IMessagePopup") {}
};
class ConfirmationPopupController final : public MessageContentPopupController<IConfirmationPopup> {
public:
    explicit ConfirmationPopupController(std::shared_ptr<ViewControllerDependencies> dependencies)
        : MessageContentPopupController(std::move(dependencies), "IConfirmationPopup") {}
};

// The UI root's transient dialog.
class IDialogPopup : public virtual IPopup {};
// IDialogPopup declares no text accessor, so MessageText() is not an override here and is called
// through the concrete DialogPopup, unlike the one in MessagePopupBase.
class DialogPopup final : public Platform::ComponentOf<DialogPopup, Popup<IDialogPopup>>, public virtual IDialogPopup {
public:
    Platform::Ref<RichTextElement> MessageTextField;
    ViewRef<ITextElement> MessageText() { return ViewRef<ITextElement>(MessageTextField); }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        Popup::VisitReferences(visitor);
        visitor.Visit(MessageTextField);
    }
};

// The three system popups live inside the UI root's template and are switched on and off, never
// made or destroyed. They play no popup sounds and block no input.
class IPrivacyPolicyPopup : public virtual IPopup {
public:
    virtual ViewRef<ITextElement> PrivacyPolicyText() = 0;
    virtual ViewRef<IButtonElement> OpenPrivacyPolicyButton() = 0;
    // When the policy last changed, as the body text names it.
    virtual Platform::String PolicyUpdatedDate() const = 0;
};
class PrivacyPolicyPopup final : public Platform::ComponentOf<PrivacyPolicyPopup, Popup<IPrivacyPolicyPopup>>,
                                 public virtual IPrivacyPolicyPopup {
public:
    Platform::Ref<RichTextElement> PrivacyPolicyTextField;
    Platform::Ref<ButtonElement> OpenPrivacyPolicyButtonField;
    // A plain string rather than a Ref, so VisitReferences leaves it out.
    Platform::String PolicyUpdatedDateField;
    ViewRef<ITextElement> PrivacyPolicyText() override { return ViewRef<ITextElement>(PrivacyPolicyTextField); }
    Platform::String PolicyUpdatedDate() const override { return PolicyUpdatedDateField; }
    ViewRef<IButtonElement> OpenPrivacyPolicyButton() override {
        return ViewRef<IButtonElement>(OpenPrivacyPolicyButtonField);
    }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        Popup::VisitReferences(visitor);
        visitor.Visit(PrivacyPolicyTextField);
        visitor.Visit(OpenPrivacyPolicyButtonField);
    }
};

// The yes and no pair that each step of the review popup offers. Steps that need more extend this
// interface, so code that deals only with the two buttons can take any of them.
class IReviewContentFrame : public virtual IFrame<IReviewContentFrame> {
public:
    virtual ViewRef<IButtonElement> YesButton() = 0;
    virtual ViewRef<IButtonElement> NoButton() = 0;
};
class ILeaveFeedbackContentFrame : public virtual IReviewContentFrame {
public:
    virtual ViewRef<ITextInputElement> FeedbackTextInputElement() = 0;
};
// Implements the two buttons for the plain frame and for the feedback frame. The frame type
// underneath is Frame<IReviewContentFrame> in both cases, and the feedback frame adds its wider
// interface on top.
template <typename TSelf>
class ReviewContentFrameBase : public Platform::ComponentOf<TSelf, Frame<IReviewContentFrame>>,
                               public virtual IReviewContentFrame {
public:
    Platform::Ref<ButtonElement> YesButtonField;
    Platform::Ref<ButtonElement> NoButtonField;
    ViewRef<IButtonElement> YesButton() override { return ViewRef<IButtonElement>(YesButtonField); }
    ViewRef<IButtonElement> NoButton() override { return ViewRef<IButtonElement>(NoButtonField); }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(YesButtonField);
        visitor.Visit(NoButtonField);
    }
};
class ReviewContentFrame final : public ReviewContentFrameBase<ReviewContentFrame> {};
class LeaveFeedbackContentFrame final : public ReviewContentFrameBase<LeaveFeedbackContentFrame>,
                                        public virtual ILeaveFeedbackContentFrame {
public:
    Platform::Ref<RichTextInputElement> FeedbackTextInputElementField;
    ViewRef<ITextInputElement> FeedbackTextInputElement() override {
        return ViewRef<ITextInputElement>(FeedbackTextInputElementField);
    }
    // Calls the shared base first so that the yes and no buttons are visited as well as the text
    // input.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        ReviewContentFrameBase::VisitReferences(visitor);
        visitor.Visit(FeedbackTextInputElementField);
    }
};

class IReviewPopup : public virtual IPopup {
public:
    virtual ViewRef<IReviewContentFrame> InitialContentFrame() = 0;
    virtual ViewRef<IReviewContentFrame> LeaveReviewContentFrame() = 0;
    virtual ViewRef<ILeaveFeedbackContentFrame> LeaveFeedbackContentFrame() = 0;
};
// Three frames sit side by side in one popup. The first two have the same class and differ only by
// the field they are assigned to, so swapping those two assignments would still compile.
class ReviewPopup final : public Platform::ComponentOf<ReviewPopup, Popup<IReviewPopup>>, public virtual IReviewPopup {
public:
    Platform::Ref<ReviewContentFrame> InitialContentFrameField;
    Platform::Ref<ReviewContentFrame> LeaveReviewContentFrameField;
    // The Engine:: prefix is needed: inside this class the bare name LeaveFeedbackContentFrame
    // means the accessor method below, which hides the class of the same name.
    Platform::Ref<Engine::LeaveFeedbackContentFrame> LeaveFeedbackContentFrameField;
    ViewRef<IReviewContentFrame> InitialContentFrame() override {
        return ViewRef<IReviewContentFrame>(InitialContentFrameField);
    }
    ViewRef<IReviewContentFrame> LeaveReviewContentFrame() override {
        return ViewRef<IReviewContentFrame>(LeaveReviewContentFrameField);
    }
    ViewRef<ILeaveFeedbackContentFrame> LeaveFeedbackContentFrame() override {
        return ViewRef<ILeaveFeedbackContentFrame>(LeaveFeedbackContentFrameField);
    }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        Popup::VisitReferences(visitor);
        visitor.Visit(InitialContentFrameField);
        visitor.Visit(LeaveReviewContentFrameField);
        visitor.Visit(LeaveFeedbackContentFrameField);
    }
};

// Adds nothing to IPopup, so UpdateRequiredPopupController handles its view through the inherited
// members alone.
class IUpdateRequiredPopup : public virtual IPopup {};
class UpdateRequiredPopup final : public Platform::ComponentOf<UpdateRequiredPopup, Popup<IUpdateRequiredPopup>>,
                                  public virtual IUpdateRequiredPopup {};

// Shown at start-up until the player accepts. A view without an accept button is a broken
// template, not a refusal: it is reported as an error instead of letting the game go on without
// consent.
class PrivacyPolicyPopupController final : public std::enable_shared_from_this<PrivacyPolicyPopupController> {
public:
    // Takes the UI root before the view, while ReviewPopupController takes the view first. As the
    // class derives from enable_shared_from_this, create it in a shared_ptr; shared_from_this()
    // cannot be used yet while this constructor runs.
    PrivacyPolicyPopupController(ViewRef<IUIRoot> uiRoot, ViewRef<IPrivacyPolicyPopup> view,
                                 std::shared_ptr<Services::IAnalyticsAggregationService> analytics,
                                 Platform::String privacyPolicyLink);
    ~PrivacyPolicyPopupController();

    // True once accepted; throws InvalidOperationException for a view without a confirm button.
    Platform::Task<bool> ShowAndWaitForConfirmation(Platform::CancellationToken ct);
    Platform::Task<bool> PressConfirm(Platform::CancellationToken ct);
    // Completes after the show animation.
    Platform::Task<> WaitUntilIsShown(Platform::CancellationToken ct);

private:
    Platform::Task<bool> OpenPrivacyPolicyLink(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnConfirm(Platform::String id, Platform::CancellationToken ct);
    void Unbind();

    std::shared_ptr<Services::IAnalyticsAggregationService> Analytics;
    Platform::String PrivacyPolicyLink;
    ViewRef<IUIRoot> UIRoot;
    ViewRef<IPrivacyPolicyPopup> View;
    // Kept apart from ShownSource because the popup is on screen well before the player accepts,
    // and a caller may wait for either moment.
    Platform::TaskCompletionSource<bool> ConfirmationSource;
    Platform::TaskCompletionSource<bool> ShownSource;
};

class ReviewPopupController final : public std::enable_shared_from_this<ReviewPopupController> {
public:
    ReviewPopupController(ViewRef<IReviewPopup> view, ViewRef<IUIRoot> uiRoot,
                          std::shared_ptr<Services::IAnalyticsAggregationService> analytics,
                          std::shared_ptr<Services::ILocalizationService<>> localizationService,
                          Platform::String reviewLink);

    // Completes once the popup has appeared; the player answers afterwards.
    Platform::Task<bool> Show(Platform::String popupSource, Platform::CancellationToken ct);
    Platform::Task<bool> Hide(Platform::CancellationToken ct);
    Platform::String CurrentPopupSource() const;

private:
    // One pair of handlers per frame: the frames expose identically named buttons, so the handler,
    // not the button, tells which question was answered. The two initial handlers leave both
    // parameters unnamed, while the other four name the token.
    Platform::Task<bool> OnInitialYes(Platform::String, Platform::CancellationToken);
    Platform::Task<bool> OnInitialNo(Platform::String, Platform::CancellationToken);
    Platform::Task<bool> OnLeaveReviewYes(Platform::String, Platform::CancellationToken ct);
    Platform::Task<bool> OnLeaveReviewNo(Platform::String, Platform::CancellationToken ct);
    Platform::Task<bool> OnLeaveFeedbackYes(Platform::String, Platform::CancellationToken ct);
    Platform::Task<bool> OnLeaveFeedbackNo(Platform::String, Platform::CancellationToken ct);
    // Typed on the interface that the plain and feedback frames share, as switching a frame needs
    // nothing beyond it.
    void ShowFrame(const ViewRef<IReviewContentFrame>& frame, bool active);

    std::shared_ptr<Services::IAnalyticsAggregationService> Analytics;
    std::shared_ptr<Services::ILocalizationService<>> LocalizationService;
    Platform::String ReviewLink;
    ViewRef<IUIRoot> UIRoot;
    ViewRef<IReviewPopup> View;
    Platform::String CurrentPopupSourceField;
};

// Unlike ReviewPopupController it declares no Hide, in keeping with a popup that is meant to stay.
class UpdateRequiredPopupController final : public std::enable_shared_from_this<UpdateRequiredPopupController> {
public:
    UpdateRequiredPopupController(Platform::String updateLink, ViewRef<IUpdateRequiredPopup> view);

    // Shows the popup for good: completes only when the token is cancelled.
    Platform::Task<bool> ShowWithoutExit(Platform::CancellationToken ct);
    // Completes once the popup is switched on, before its show animation ends.
    Platform::Task<bool> WaitUntilIsShown(Platform::CancellationToken ct);

private:
    Platform::Task<bool> OnConfirm(Platform::String, Platform::CancellationToken);

    Platform::TaskCompletionSource<bool> ShownSource;
    Platform::String UpdateLink;
    ViewRef<IUpdateRequiredPopup> View;
};

}  // namespace Korvel::Views::Engine
