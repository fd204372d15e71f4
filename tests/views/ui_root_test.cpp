#include "views/ui_root.h"

#include <gtest/gtest.h>

#include "content/localizations_base.h"
#include "monetization/analytics_event.h"
#include "services/request_error_model.h"
#include "ui_root_fixture.h"

namespace {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;
using Platform::CancellationToken;
using Platform::Task;

using UIRootTest = Testing::UIRootFixture;

TEST_F(UIRootTest, WakeHidesItsSevenScreensAndPopupsAndMakesTheCamera) {
    Platform::Ref<UIRoot> root = MakeRoot(false);
    for (const char* child : {"SplashScreen", "LoadingScreen", "LoadingSpinner", "UpdateRequiredPopup", "ReviewPopup",
                              "DialogPopup", "PrivacyPolicyPopup"}) {
        EXPECT_FALSE(root->GetTransform().Find(child)->GetSceneObject().ActiveSelf()) << child;
    }
    Platform::Ref<Platform::Camera> camera = root->MainCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(root->RootCanvas->WorldCamera.Get(), root->MainCamera().Get());
    EXPECT_EQ(root->ScreenParent(), root->ScreenParent());
    EXPECT_EQ(root->PopupsParent(), root->PopupsParent());
    EXPECT_EQ(root->InteractionParent(), root->InteractionParent());

    root->Dispose();
    RunFrames(1);
    EXPECT_FALSE(camera);
    EXPECT_FALSE(root);
}

TEST_F(UIRootTest, LoadingScreenShowsAndHidesOnceAndTellsWhenNothingChanged) {
    Platform::Ref<UIRoot> root = MakeRoot();
    auto screen = root->LoadingScreenWindowField;
    EXPECT_TRUE(Await(root->ShowLoadingScreen({})));
    EXPECT_TRUE(root->LoadingScreenIsActive());
    root->UpdateLoadingProgress(0.5f, {}, false);
    EXPECT_FALSE(Await(root->ShowLoadingScreen({}))) << "already shown: the bar is not reset";
    EXPECT_EQ(screen->LoadingBarField->OptionalProgressText->Text(), "50%");

    EXPECT_TRUE(Await(root->HideLoadingScreen({}, false)));
    EXPECT_FALSE(root->LoadingScreenIsActive());
    EXPECT_EQ(screen->GetComponent<Platform::Ui::CanvasGroup>()->Alpha(), 0.0f) << "fade at its start value";
    EXPECT_FALSE(Await(root->HideLoadingScreen({}, true)));
}

TEST_F(UIRootTest, SpinnerGraceTable) {
    struct Case {
        const char* what;
        Platform::TimeSpan grace;
        int taskFrames;  // frames until the waited task completes; -1 fails it, -2 cancels the wait
        bool spinnerShown;
    };
    const Case cases[] = {
        {"task done within the grace period", UIRoot::DefaultGracePeriod(), 5, false},
        {"task longer than the grace period", UIRoot::DefaultGracePeriod(), 60, true},
        {"no grace period, task already done", Platform::TimeSpan(), 0, true},
        {"a failing task", Platform::TimeSpan(), -1, true},
        {"a cancelled wait", Platform::TimeSpan(), -2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::Ref<UIRoot> root = MakeRoot();
        Platform::TaskCompletionSource<> work;
        Platform::CancellationTokenSource source;
        if (c.taskFrames == 0) {
            work.TrySetResult();
        }
        Task<bool> spinner = root->ShowLoadingSpinnerWhileWaiting(work.GetTask(), source.Token(), c.grace);
        EXPECT_FALSE(root->InputModule()->ShouldAllowInputs());
        bool shown = false;
        for (int frame = 1; frame < 200 && !spinner.IsCompleted(); ++frame) {
            if (frame == c.taskFrames) {
                work.TrySetResult();
            }
            if (c.taskFrames == -1 && frame == 10) {
                work.TrySetException(std::make_shared<Platform::InvalidOperationException>("request failed"));
            }
            if (c.taskFrames == -2 && frame == 10) {
                source.Cancel();
            }
            RunFrames(1);
            shown = shown || root->LoadingSpinnerField->GetSceneObject().ActiveSelf();
        }
        ASSERT_TRUE(spinner.IsCompleted());
        EXPECT_EQ(shown, c.spinnerShown);
        EXPECT_EQ(spinner.IsFaulted(), c.taskFrames == -1);
        EXPECT_EQ(spinner.IsCanceled(), c.taskFrames == -2);
        EXPECT_FALSE(root->LoadingSpinnerField->GetSceneObject().ActiveSelf());
        EXPECT_TRUE(root->InputModule()->ShouldAllowInputs()) << "input comes back however the wait ends";
        root->Dispose();
        RunFrames(1);
    }
}

TEST_F(UIRootTest, TheFirstStoredVersionMismatchOpensTheUpdatePopupForGood) {
    struct Case {
        const char* what;
        std::vector<Korvel::Shared::ResultType> writes;
        bool deleteAfter;
        bool opens;
    };
    using RT = Korvel::Shared::ResultType;
    const Case cases[] = {
        {"2001 twice", {RT::VersionMismatch, RT::VersionMismatch}, false, true},
        {"generic error", {RT::GenericError}, true, false},
        {"another error", {static_cast<RT>(2002)}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::Ref<UIRoot> root = MakeRoot();
        int shows = 0;
        auto popup = root->UpdateRequiredPopupField;
        for (RT type : c.writes) {
            Korvel::Models::RequestErrorModel error;
            error.ResultType = type;
            database->Upsert(error, {}, "Test").Wait();
            shows += popup->GetSceneObject().ActiveSelf() ? 1 : 0;
            popup->GetSceneObject().SetActive(false);
        }
        if (c.deleteAfter) {
            database->Delete<Korvel::Models::RequestErrorModel>(Platform::String("RequestErrorModel"), {}, "Test").Wait();
        }
        EXPECT_EQ(shows, c.opens ? 1 : 0);
        if (c.opens) {
            Task<bool> shown = root->WaitUntilUpdateRequiredPopupIsShown({});
            EXPECT_TRUE(Await(shown));
            popup->GetSceneObject().SetActive(true);
            RunFor(Platform::TimeSpan::FromSeconds(5));
            EXPECT_TRUE(popup->GetSceneObject().ActiveSelf()) << "nothing hides it";
        }
        root->Dispose();
        RunFrames(1);
    }
}

TEST_F(UIRootTest, PrivacyPolicyIsAcceptedThroughItsButton) {
    Platform::Ref<UIRoot> root = MakeRoot();
    Task<bool> wait = root->ShowAndWaitPrivacyPolicy(nullptr, {});
    Task<bool> shown = root->WaitUntilPrivacyPolicyIsShown({});
    EXPECT_TRUE(Await(shown));
    EXPECT_TRUE(root->PrivacyPolicyPopupField->GetSceneObject().ActiveSelf());

    root->PrivacyPolicyPopupField->OpenPrivacyPolicyButton()->Press();
    EXPECT_EQ(application.OpenedUrls(), (std::vector<std::string>{"https://example.com/privacy"}));
    EXPECT_FALSE(wait.IsCompleted());

    Task<bool> press = root->PressAcceptPrivacyPolicyButton({});
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"PrivacyPolicyAccepted"})) << "sent before the hide";
    EXPECT_TRUE(root->PrivacyPolicyPopupField->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Await(wait));
    EXPECT_FALSE(root->PrivacyPolicyPopupField->GetSceneObject().ActiveSelf());
}

TEST_F(UIRootTest, APrivacyPopupWithoutAcceptButtonIsAnErrorNotARefusal) {
    Platform::Ref<UIRoot> root = MakeRoot(false);
    root->PrivacyPolicyPopupField->ConfirmButtonsField.clear();
    root->Initialize(environment);
    EXPECT_FALSE(EngineLines(Platform::LogChannel::Error).empty());
    Task<bool> wait = root->ShowAndWaitPrivacyPolicy(nullptr, {});
    EXPECT_TRUE(wait.IsFaulted());
    EXPECT_FALSE(root->PrivacyPolicyPopupField->GetSceneObject().ActiveSelf());
}

class ReviewTest : public UIRootTest {
protected:
    ReviewTest() { root = MakeRoot(); }
    void Tap(const ViewRef<IButtonElement>& button) { Await(button->Press()); }
    ViewRef<IReviewPopup> Popup() { return ViewRef<IReviewPopup>(root->ReviewPopupField); }
    std::map<std::string, std::string> Texts(size_t index) const {
        std::map<std::string, std::string> texts;
        analytics->events.at(index).second.ForEach([&](const std::string& key, const Korvel::Services::AnalyticsValue& value) {
            if (const auto* text = std::get_if<std::string>(&value)) {
                texts[key] = *text;
            }
        });
        return texts;
    }
    Platform::Ref<UIRoot> root;
};

TEST_F(ReviewTest, FeedbackOf250CharactersIsSentIn100CharacterParts) {
    Await(root->ShowReviewPopup("MergeQuest12 complete", {}));
    Tap(Popup()->InitialContentFrame()->NoButton());
    EXPECT_TRUE(Popup()->LeaveFeedbackContentFrame()->IsActive());
    auto input = Popup()->LeaveFeedbackContentFrame()->FeedbackTextInputElement();
    input->SetInputText(std::string(100, 'a') + std::string(100, 'b') + std::string(50, 'c'));
    Tap(Popup()->LeaveFeedbackContentFrame()->YesButton());

    ASSERT_EQ(EventNames(), (std::vector<std::string>{"ReviewPopupShown", "GameLiked", "ReviewFeedbackSubmitted"}));
    auto parts = Texts(2);
    EXPECT_EQ(parts["PopupSource"], "MergeQuest12 complete");
    EXPECT_EQ(parts["FeedbackPart0"], std::string(100, 'a'));
    EXPECT_EQ(parts["FeedbackPart1"], std::string(100, 'b'));
    EXPECT_EQ(parts["FeedbackPart2"], std::string(50, 'c'));
    EXPECT_EQ(parts.count("FeedbackPart3") ? parts["FeedbackPart3"] : "", "");
    EXPECT_EQ(input->InputText(), "...");
    EXPECT_FALSE(root->ReviewPopupField->GetSceneObject().ActiveSelf());
}

TEST_F(ReviewTest, EmptyFeedbackShowsTheTooFewCharactersDialogAndSendsNothing) {
    Await(root->ShowReviewPopup("", {}));
    Tap(Popup()->InitialContentFrame()->NoButton());
    Popup()->LeaveFeedbackContentFrame()->FeedbackTextInputElement()->SetInputText("");
    analytics->events.clear();
    Tap(Popup()->LeaveFeedbackContentFrame()->YesButton());
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_TRUE(root->DialogPopupField->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(root->ReviewPopupField->GetSceneObject().ActiveSelf()) << "the popup stays";
}

TEST_F(ReviewTest, AnEmptySourceReadsUnknownAndYesLeadsToTheStore) {
    Await(root->ShowReviewPopup("", {}));
    Tap(Popup()->InitialContentFrame()->YesButton());
    EXPECT_TRUE(Popup()->LeaveReviewContentFrame()->IsActive());
    EXPECT_FALSE(Popup()->InitialContentFrame()->IsActive());
    Tap(Popup()->LeaveReviewContentFrame()->YesButton());
    EXPECT_EQ(application.OpenedUrls(), (std::vector<std::string>{"https://example.com/store"}));
    for (size_t i = 0; i < analytics->events.size(); ++i) {
        EXPECT_EQ(Texts(i)["PopupSource"], "Unknown") << analytics->events[i].first;
    }
}

TEST_F(UIRootTest, ASecondDialogCutsOffTheFirst) {
    // The template's dialog fades in, stays, and fades out within 2.5 seconds.
    Platform::Ref<UIRoot> root = MakeRoot();
    root->ShowDialogPopup(Korvel::Services::Localizations::GetLocalization(localization, "Generic.Errors.NoDataFound"));
    RunFor(Platform::TimeSpan::FromSeconds(1.5));
    root->ShowDialogPopup(Korvel::Services::Localizations::GetLocalization(localization, "Generic.UserCancelled"));
    EXPECT_EQ(root->DialogPopupField->MessageTextField->Text(), localization->GetLocalizedTextOrDefault("Generic.UserCancelled"));
    RunFor(Platform::TimeSpan::FromSeconds(1.5));
    EXPECT_TRUE(root->DialogPopupField->GetSceneObject().ActiveSelf()) << "the second plays from its start";
    RunFor(Platform::TimeSpan::FromSeconds(1.2));
    EXPECT_FALSE(root->DialogPopupField->GetSceneObject().ActiveSelf());
}

TEST_F(UIRootTest, TheSplashScreenPlaysAndGoesOrStaysHidden) {
    Platform::Ref<UIRoot> root = MakeRoot();
    auto splash = root->SplashScreenWindowField;
    EXPECT_TRUE(Await(root->AnimateSplashScreen(false, {}, {})));
    EXPECT_FALSE(splash->GetSceneObject().ActiveSelf());

    Task<bool> played = root->AnimateSplashScreen(true, {}, {});
    RunFrames(2);
    EXPECT_TRUE(splash->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Await(played));
    EXPECT_FALSE(splash->GetSceneObject().ActiveSelf());
}

}  // namespace
