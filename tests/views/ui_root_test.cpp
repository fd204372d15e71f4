/*
 * Drives a real UI root frame by frame and checks what a player would notice: which screens are
 * up, whether input is blocked, which events go out and how each wait ends. Tests start an
 * operation, keep its task, run frames, and then look at both the task and the scene objects.
 * Table tests build a fresh root per row, then dispose of it and run one frame so that it is gone
 * before the next row. The review tests share a smaller fixture that keeps one root and reads the
 * recorded analytics.
 */
#include "views/ui_root.h"

#include <gtest/gtest.h>

#include "content/localizations_base.h"
#include "monetization/analytics_event.h"
#include "services/request_error_model.h"
#include "support/input_driver.h"
#include "ui_root_fixture.h"

namespace {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;
using Platform::CancellationToken;
using Platform::Task;

using UIRootTest = Testing::UIRootFixture;

TEST_F(UIRootTest, WakeHidesItsSevenScreensAndPopupsAndMakesTheCamera) {
    // Not initialised on purpose: the hidden screens and the camera must already be in place after
    // instantiation alone.
    Platform::Ref<UIRoot> root = MakeRoot(false);
    for (const char* child : {"SplashScreen", "LoadingScreen", "LoadingSpinner", "UpdateRequiredPopup", "ReviewPopup",
                              "DialogPopup", "PrivacyPolicyPopup"}) {
        EXPECT_FALSE(root->GetTransform().Find(child)->GetSceneObject().ActiveSelf()) << child;
    }
    Platform::Ref<Platform::Camera> camera = root->MainCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(root->RootCanvas->WorldCamera.Get(), root->MainCamera().Get());
    // Asking twice catches an accessor that would make a new parent on each call.
    EXPECT_EQ(root->ScreenParent(), root->ScreenParent());
    EXPECT_EQ(root->PopupsParent(), root->PopupsParent());
    EXPECT_EQ(root->InteractionParent(), root->InteractionParent());

    root->Dispose();
    // The disposal is checked one frame later; by then the references themselves read as false,
    // the camera's along with the root's.
    RunFrames(1);
    EXPECT_FALSE(camera);
    EXPECT_FALSE(root);
}

TEST_F(UIRootTest, LoadingScreenShowsAndHidesOnceAndTellsWhenNothingChanged) {
    Platform::Ref<UIRoot> root = MakeRoot();
    auto screen = root->LoadingScreenWindowField;
    // The result tells whether the call changed anything: true for the first show, false for a
    // repeat.
    EXPECT_TRUE(Await(root->ShowLoadingScreen({})));
    EXPECT_TRUE(root->LoadingScreenIsActive());
    // Half progress leaves a mark, the text "50%", that a second show would wipe out if it started
    // the screen afresh.
    root->UpdateLoadingProgress(0.5f, {}, false);
    EXPECT_FALSE(Await(root->ShowLoadingScreen({}))) << "already shown: the bar is not reset";
    EXPECT_EQ(screen->LoadingBarField->OptionalProgressText->Text(), "50%");

    EXPECT_TRUE(Await(root->HideLoadingScreen({}, false)));
    EXPECT_FALSE(root->LoadingScreenIsActive());
    EXPECT_EQ(screen->GetComponent<Platform::Ui::CanvasGroup>()->Alpha(), 0.0f) << "fade at its start value";
    // The screen is already hidden, so this reports no change, although the flag differs from the
    // first hide.
    EXPECT_FALSE(Await(root->HideLoadingScreen({}, true)));
}

// Each row fixes a grace period and the way the waited task ends, then checks whether the spinner
// was ever seen, how the returned task ended, and that input is allowed again.
TEST_F(UIRootTest, SpinnerGraceTable) {
    struct Case {
        const char* what;
        Platform::TimeSpan grace;
        int taskFrames;  // frames until the waited task completes; -1 fails it, -2 cancels the wait
        bool spinnerShown;
    };
    // With the default grace period, a task finished at frame 5 never brings up the spinner, while
    // one finished at frame 60 does. With a zero grace period the spinner appears even for a task
    // that was done before the wait began.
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
        // Completed before the wait starts; the loop below counts from 1, so it would never reach
        // frame 0.
        if (c.taskFrames == 0) {
            work.TrySetResult();
        }
        Task<bool> spinner = root->ShowLoadingSpinnerWhileWaiting(work.GetTask(), source.Token(), c.grace);
        // Input is blocked as soon as the call returns, before any frame has run and so also
        // during the grace period.
        EXPECT_FALSE(root->InputModule()->ShouldAllowInputs());
        bool shown = false;
        // The cap of 200 frames keeps a wait that never ends from hanging the run; the assertion
        // after the loop then reports it.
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
            // Sampled after each frame and remembered, because the spinner is hidden again by the
            // time the wait has ended.
            shown = shown || root->LoadingSpinnerField->GetSceneObject().ActiveSelf();
        }
        ASSERT_TRUE(spinner.IsCompleted());
        EXPECT_EQ(shown, c.spinnerShown);
        // A failure or cancellation must come out of the returned task as such, not as an ordinary
        // result.
        EXPECT_EQ(spinner.IsFaulted(), c.taskFrames == -1);
        EXPECT_EQ(spinner.IsCanceled(), c.taskFrames == -2);
        EXPECT_FALSE(root->LoadingSpinnerField->GetSceneObject().ActiveSelf());
        EXPECT_TRUE(root->InputModule()->ShouldAllowInputs()) << "input comes back however the wait ends";
        root->Dispose();
        RunFrames(1);
    }
}

// Two requests under the spinner at once: it stays up, and input stays blocked, until the last ends.
TEST_F(UIRootTest, OverlappingSpinnerWaitsHideWithTheLast) {
    struct Case {
        const char* what;
        bool cancelFirst;
    };
    for (const Case& c : {Case{"the first ends", false}, Case{"the first is cancelled", true}}) {
        SCOPED_TRACE(c.what);
        Platform::Ref<UIRoot> root = MakeRoot();
        auto spinnerShown = [&root] { return root->LoadingSpinnerField->GetSceneObject().ActiveSelf(); };
        Platform::TaskCompletionSource<> firstWork;
        Platform::TaskCompletionSource<> secondWork;
        Platform::CancellationTokenSource firstSource;
        // An empty grace period puts the spinner up without delay, so the two waits truly overlap
        // under a visible spinner.
        Task<bool> first = root->ShowLoadingSpinnerWhileWaiting(firstWork.GetTask(), firstSource.Token(), {});
        RunFrames(10);
        // This wait gets a default token, so cancelling the first source cannot end it.
        Task<bool> second = root->ShowLoadingSpinnerWhileWaiting(secondWork.GetTask(), {}, {});
        RunFrames(30);
        if (c.cancelFirst) {
            firstSource.Cancel();
        } else {
            firstWork.TrySetResult();
        }
        ASSERT_TRUE(RunUntilComplete(first, 120));
        // The extra frames give a wrongly started hide time to finish; checked at once, a spinner
        // still on its way out would pass.
        RunFrames(30);
        EXPECT_TRUE(spinnerShown()) << "the second request still runs";
        EXPECT_FALSE(root->InputModule()->ShouldAllowInputs());

        secondWork.TrySetResult();
        ASSERT_TRUE(RunUntilComplete(second, 120));
        EXPECT_FALSE(spinnerShown());
        EXPECT_TRUE(root->InputModule()->ShouldAllowInputs());
        root->Dispose();
        RunFrames(1);
    }
}

// The root goes (a reset, the end of the game instance) while its popups still wait: the update
// popup's loop ends, and the privacy wait, which nobody can answer any more, is freed with it
// (the leak check of the run sees a wait that outlives its controller).
TEST_F(UIRootTest, SystemPopupWaitsEndWithTheirRoot) {
    Platform::Ref<UIRoot> root = MakeRoot();
    // Neither wait is answered in this test, so the disposal below is what ends them.
    Task<bool> update = root->ShowUpdateRequiredPopupWithoutExit({});
    Task<bool> privacy = root->ShowAndWaitPrivacyPolicy(nullptr, {});
    RunFor(Platform::TimeSpan::FromSeconds(2));
    EXPECT_FALSE(update.IsCompleted()) << "the popup holds the player while it is there";
    EXPECT_FALSE(privacy.IsCompleted());

    root->Dispose();
    RunFrames(1);
    // Fatal, because the checks below mean nothing while the root is still alive.
    ASSERT_FALSE(root);
    RunFor(Platform::TimeSpan::FromSeconds(2));
    EXPECT_TRUE(update.IsCompleted()) << "the loop ended with its root";
    // Must hold before Result is read on the next line, hence an assertion that stops the test.
    ASSERT_TRUE(privacy.IsCompleted()) << "the wait ends with its root";
    EXPECT_FALSE(privacy.Result()) << "not accepted";
}

// Writes request errors to the database and counts how often the update popup opens in response. A
// mismatch opens it once, and a repeated one does not open it again.
TEST_F(UIRootTest, TheFirstStoredVersionMismatchOpensTheUpdatePopupForGood) {
    struct Case {
        const char* what;
        std::vector<Korvel::Shared::ResultType> writes;
        // The rows share one database, so the rows with other errors take their record out again
        // before the next root is made.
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
            // Hidden by hand after each write, so that the next count shows a new opening and not
            // the old one still standing.
            popup->GetSceneObject().SetActive(false);
        }
        if (c.deleteAfter) {
            database->Delete<Korvel::Models::RequestErrorModel>(Platform::String("RequestErrorModel"), {}, "Test").Wait();
        }
        EXPECT_EQ(shows, c.opens ? 1 : 0);
        if (c.opens) {
            // The popup object is inactive at this point, yet the wait must still complete with
            // true.
            Task<bool> shown = root->WaitUntilUpdateRequiredPopupIsShown({});
            EXPECT_TRUE(Await(shown));
            // Undoes the hiding from the loop above, to see that the popup then stays up by itself
            // for five seconds.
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
    // Kept open as a task: it must stay pending until the policy is accepted further down.
    Task<bool> wait = root->ShowAndWaitPrivacyPolicy(nullptr, {});
    Task<bool> shown = root->WaitUntilPrivacyPolicyIsShown({});
    EXPECT_TRUE(Await(shown));
    EXPECT_TRUE(root->PrivacyPolicyPopupField->GetSceneObject().ActiveSelf());

    // Reading the policy opens its page but is not an answer, so the wait goes on.
    root->PrivacyPolicyPopupField->OpenPrivacyPolicyButton()->Press();
    EXPECT_EQ(application.OpenedUrls(), (std::vector<std::string>{"https://example.com/privacy"}));
    EXPECT_FALSE(wait.IsCompleted());

    // Not awaited yet. The two checks that follow look at the moment right after the press, when
    // the event is already recorded and the popup still visible.
    Task<bool> press = root->PressAcceptPrivacyPolicyButton({});
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"PrivacyPolicyAccepted"})) << "sent before the hide";
    EXPECT_TRUE(root->PrivacyPolicyPopupField->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Await(wait));
    EXPECT_FALSE(root->PrivacyPolicyPopupField->GetSceneObject().ActiveSelf());
}

// The first screen of a new player reads in the player's language, with the policy's date.
TEST_F(UIRootTest, ThePrivacyPopupBodyIsInThePlayersLanguage) {
    const auto finnish = Korvel::Services::Engine::LocalizationParser::LoadStaticLocalizations("fi-FI");
    localization->AddLanguage(std::make_shared<Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>>(
        "Finnish", finnish.NativeName, "fi-FI", Korvel::Models::LanguageDirection::LTR,
        Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>::FontMap{}, finnish.Localizations));
    struct Case {
        const char* language;
        const char* begins;
    };
    using Service = Korvel::Services::ILocalizationService<Platform::Ui::FontAssetPtr>;
    // This instance is static and outlives the test, so it is set back to null at the end.
    Service::SetFontInstance(localization);
    for (const Case& c : {Case{"en-US", "We care about your privacy."}, Case{"fi-FI", "Välitämme yksityisyydestäsi."}}) {
        SCOPED_TRACE(c.language);
        // The language is chosen before the root is made, so each root is built and shown under
        // the language of its row.
        localization->ChangeLanguage(c.language);
        Platform::Ref<UIRoot> root = MakeRoot();
        Task<bool> accepted = root->ShowAndWaitPrivacyPolicy(nullptr, {});
        RunFrames(30);
        const std::string body = root->PrivacyPolicyPopupField->PrivacyPolicyText()->Text().Value();
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for a prefix.
        EXPECT_EQ(body.rfind(c.begins, 0), 0U) << body;
        EXPECT_NE(body.find("2026-12-01"), std::string::npos) << body;
        Await(root->PressAcceptPrivacyPolicyButton({}));
        EXPECT_TRUE(Await(accepted));
        root->Dispose();
        RunFrames(1);
    }
    Service::SetFontInstance(nullptr);
}

TEST_F(UIRootTest, APrivacyPopupWithoutAcceptButtonIsAnErrorNotARefusal) {
    // Left uninitialised so that the buttons can be removed first: Initialize is what reports
    // their absence to the log.
    Platform::Ref<UIRoot> root = MakeRoot(false);
    root->PrivacyPolicyPopupField->ConfirmButtonsField.clear();
    root->Initialize(environment);
    const auto errors = EngineLines(Platform::LogChannel::Error);
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
        return line.find("The privacy policy popup has no confirm button") != std::string::npos;
    })) << "reported at start-up";
    Task<bool> wait = root->ShowAndWaitPrivacyPolicy(nullptr, {});
    // The task faults without a single frame being run. A plain false would be indistinguishable
    // from a player who has not accepted.
    EXPECT_TRUE(wait.IsFaulted());
    EXPECT_FALSE(root->PrivacyPolicyPopupField->GetSceneObject().ActiveSelf());
}

// Holds one initialised root for the whole test and adds short ways to press a button, reach the
// popup through its interface and read the text values of a recorded event.
class ReviewTest : public UIRootTest {
protected:
    ReviewTest() { root = MakeRoot(); }
    // Waits for the press to finish, so what the button sets off can be checked on the next line.
    void Tap(const ViewRef<IButtonElement>& button) { Await(button->Press()); }
    ViewRef<IReviewPopup> Popup() { return ViewRef<IReviewPopup>(root->ReviewPopupField); }
    // Keeps string values and drops the other kinds. An index past the last event throws, which
    // fails the test.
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
    // A different letter for each expected part shows a cut in the wrong place: 250 characters
    // become a's, b's and then a rest of 50 c's.
    input->SetInputText(std::string(100, 'a') + std::string(100, 'b') + std::string(50, 'c'));
    Tap(Popup()->LeaveFeedbackContentFrame()->YesButton());

    ASSERT_EQ(EventNames(), (std::vector<std::string>{"ReviewPopupShown", "GameLiked", "ReviewFeedbackSubmitted"}));
    // The third event is the submission, after the popup being shown and the answer to the first
    // question.
    auto parts = Texts(2);
    EXPECT_EQ(parts["PopupSource"], "MergeQuest12 complete");
    EXPECT_EQ(parts["FeedbackPart0"], std::string(100, 'a'));
    EXPECT_EQ(parts["FeedbackPart1"], std::string(100, 'b'));
    EXPECT_EQ(parts["FeedbackPart2"], std::string(50, 'c'));
    // An absent fourth part and an empty one are both accepted.
    EXPECT_EQ(parts.count("FeedbackPart3") ? parts["FeedbackPart3"] : "", "");
    EXPECT_EQ(input->InputText(), "...");
    EXPECT_FALSE(root->ReviewPopupField->GetSceneObject().ActiveSelf());
}

// As a player: "No" to the first question, a tap on the feedback field, typing with one correction,
// then Send. The feedback goes out as typed.
TEST_F(ReviewTest, APlayerTypesFeedbackAndSendsIt) {
    Platform::Input input;
    Platform::Input::Scope inputScope{input};
    // The driver is given a way to run one frame, so its input passes through the same loop as the
    // scene.
    Testing::InputDriver driver{input, [this] { RunFrames(1); }};
    Await(root->ShowReviewPopup("Settings", {}));
    // Lets the popup settle on the screen before the first tap is aimed at a button.
    RunFrames(30);
    driver.TapOn("NoButton");
    RunFrames(5);
    ASSERT_TRUE(Popup()->LeaveFeedbackContentFrame()->IsActive());
    auto feedback = Popup()->LeaveFeedbackContentFrame()->FeedbackTextInputElement();
    driver.TapOn("Feedback");
    // The last letter is wrong on purpose: one backspace leaves "More cars pleas", and "e!"
    // completes it to "More cars please!".
    driver.Type("More cars pleasd");
    driver.Backspace();
    driver.Type("e!");
    EXPECT_EQ(feedback->InputText(), "More cars please!");
    // Drops the events from opening the popup and answering "No", so the submission is at index 0.
    analytics->events.clear();
    driver.TapOn("YesButton");
    RunFrames(30);
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"ReviewFeedbackSubmitted"}));
    EXPECT_EQ(Texts(0)["FeedbackPart0"], "More cars please!");
    EXPECT_FALSE(root->ReviewPopupField->GetSceneObject().ActiveSelf());
}

TEST_F(ReviewTest, EmptyFeedbackShowsTheTooFewCharactersDialogAndSendsNothing) {
    Await(root->ShowReviewPopup("", {}));
    Tap(Popup()->InitialContentFrame()->NoButton());
    Popup()->LeaveFeedbackContentFrame()->FeedbackTextInputElement()->SetInputText("");
    // Cleared just before the press, so any event found afterwards was sent by the empty feedback.
    analytics->events.clear();
    Tap(Popup()->LeaveFeedbackContentFrame()->YesButton());
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_TRUE(root->DialogPopupField->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(root->ReviewPopupField->GetSceneObject().ActiveSelf()) << "the popup stays";
}

TEST_F(ReviewTest, AnEmptySourceReadsUnknownAndYesLeadsToTheStore) {
    // The source is left empty here, and each event recorded on the way to the store must carry
    // "Unknown" in its place.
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
    // At 1.5 seconds the first dialog is still within its 2.5 seconds when the second replaces it.
    RunFor(Platform::TimeSpan::FromSeconds(1.5));
    root->ShowDialogPopup(Korvel::Services::Localizations::GetLocalization(localization, "Generic.UserCancelled"));
    EXPECT_EQ(root->DialogPopupField->MessageTextField->Text(), localization->GetLocalizedTextOrDefault("Generic.UserCancelled"));
    // Now 3 seconds after the first dialog began, which would have ended at 2.5, but only 1.5 into
    // the second.
    RunFor(Platform::TimeSpan::FromSeconds(1.5));
    EXPECT_TRUE(root->DialogPopupField->GetSceneObject().ActiveSelf()) << "the second plays from its start";
    // This brings the second dialog to 2.7 seconds, just past its own end.
    RunFor(Platform::TimeSpan::FromSeconds(1.2));
    EXPECT_FALSE(root->DialogPopupField->GetSceneObject().ActiveSelf());
}

TEST_F(UIRootTest, TheSplashScreenPlaysAndGoesOrStaysHidden) {
    Platform::Ref<UIRoot> root = MakeRoot();
    auto splash = root->SplashScreenWindowField;
    // Without the animation the call still completes with true, and the screen stays inactive.
    EXPECT_TRUE(Await(root->AnimateSplashScreen(false, {}, {})));
    EXPECT_FALSE(splash->GetSceneObject().ActiveSelf());

    Task<bool> played = root->AnimateSplashScreen(true, {}, {});
    // Two frames are enough for the screen to be up while the animation is still under way.
    RunFrames(2);
    EXPECT_TRUE(splash->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Await(played));
    EXPECT_FALSE(splash->GetSceneObject().ActiveSelf());
}

}  // namespace
