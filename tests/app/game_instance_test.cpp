/*
 * Starts whole game instances with and without a view and checks the reported steps, the calls on
 * the view and the answer given to those who wait for the start. Steps come from the newest
 * environment, view calls from the fake view. A first start with a view stays pending until the
 * privacy policy is accepted, so tests save the consent beforehand, run headless or complete the
 * acceptance themselves. A second fixture begins with a finished start and covers the return of
 * focus, the listeners and the end of a run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_instance_fixture.h"
#include "content/i_saving_service.h"
#include "data/store_models.h"

namespace {

using namespace Korvel::Services;
using Testing::ReportedStep;

class GameInstanceStartUp : public Testing::GameInstanceFixture {
protected:
    // Adds what the rows have in common: the category, the position as index and the flag. The
    // third row {"CreateEnvironment", 0} becomes {"GameInstance", "CreateEnvironment", 0, 2,
    // true}, so the tests check the numbering too.
    static std::vector<ReportedStep> Steps(const std::vector<std::pair<const char*, float>>& table) {
        std::vector<ReportedStep> steps;
        for (std::size_t i = 0; i < table.size(); ++i) {
            steps.push_back({"GameInstance", table[i].first, table[i].second, static_cast<int32_t>(i), true});
        }
        return steps;
    }

};

TEST_F(GameInstanceStartUp, LaterStartWithAViewReportsEightSteps) {
    // Without the saved consent this start would stop at the privacy policy and never reach its
    // last steps.
    SaveConsent();
    auto instance = MakeInstance(false);
    ASSERT_TRUE(Await(instance->Initialize()));

    // PrivacyPolicyAccept is reported even though the popup does not appear, which the check of
    // the view's calls below confirms.
    EXPECT_EQ(InstanceSteps(), Steps({{"GameBooted", 0},
                                      {"BeforeEnvironment", 0},
                                      {"CreateEnvironment", 0},
                                      {"InitializeLocalContent", 0},
                                      {"CreateView", 0.25F},
                                      {"PrivacyPolicyAccept", 0.35F},
                                      {"EnvironmentInitialize", 0.9F},
                                      {"ViewInitialize", 1.0F}}));
    const auto& view = *viewFactory->Views.back();
    EXPECT_NE(std::find(view.Calls.begin(), view.Calls.end(), "AnimateSplashScreen"), view.Calls.end());
    EXPECT_EQ(std::find(view.Calls.begin(), view.Calls.end(), "ShowAndWaitPrivacyPolicy"), view.Calls.end());
    // The four steps at 0 come before there is a view to show them, so the first value it receives
    // is that of CreateView.
    EXPECT_EQ(view.Progress.front(), 0.25F);
    EXPECT_EQ(view.Progress.back(), 1.0F);
    EXPECT_TRUE(instance->IsInitialized());
    EXPECT_TRUE(Await(instance->WaitUntilInitialized(Platform::TimeSpan::FromSeconds(1), {})));
}

TEST_F(GameInstanceStartUp, HeadlessStartReportsSevenStepsAndTouchesNoView) {
    auto instance = MakeInstance(true);
    ASSERT_TRUE(Await(instance->Initialize()));

    // Compared with a start with a view, PrivacyPolicyAccept is missing and CreateView carries its
    // 0.35, so both kinds of start enter EnvironmentInitialize from the same progress.
    EXPECT_EQ(InstanceSteps(), Steps({{"GameBooted", 0},
                                      {"BeforeEnvironment", 0},
                                      {"CreateEnvironment", 0},
                                      {"InitializeLocalContent", 0},
                                      {"CreateView", 0.35F},
                                      {"EnvironmentInitialize", 0.9F},
                                      {"ViewInitialize", 1.0F}}));
    EXPECT_TRUE(viewFactory->Views.empty());
    EXPECT_EQ(instance->ActiveView, nullptr);
}

TEST_F(GameInstanceStartUp, FirstStartWaitsForThePrivacyPolicyWithoutSplash) {
    auto instance = MakeInstance(false);
    auto initialize = instance->Initialize();
    // Enough frames to reach the popup. The start-up then has to be pending still, as nobody has
    // accepted.
    RunFrames(30);
    ASSERT_FALSE(initialize.IsCompleted());
    ASSERT_EQ(viewFactory->Views.size(), 1U);
    auto& view = *viewFactory->Views.front();
    EXPECT_EQ(InstanceSteps().back().Name, "CreateView");
    EXPECT_EQ(std::find(view.Calls.begin(), view.Calls.end(), "AnimateSplashScreen"), view.Calls.end());

    // Acceptance moves the start of loading forward, so the time a player spends reading the
    // policy is not counted as loading.
    const Platform::DateTime beforeAcceptance = AnalyticsEvent::GameLoaded::GameLoadingStartingTime();
    // Lets time pass between the reading above and the acceptance; the strict comparison at the
    // end needs a difference.
    RunFrames(5);
    view.PrivacyAccepted.TrySetResult(true);
    ASSERT_TRUE(Await(initialize));
    EXPECT_EQ(InstanceSteps().size(), 8U);
    // Index 5 is the sixth step, the same place it has in a later start.
    EXPECT_EQ(InstanceSteps()[5].Name, "PrivacyPolicyAccept");
    EXPECT_GT(AnalyticsEvent::GameLoaded::GameLoadingStartingTime(), beforeAcceptance);
}

TEST_F(GameInstanceStartUp, AFailedStepEndsStartUpAndReleasesWaiters) {
    // Has to be set before the instance starts, because the factory copies it into the view on
    // creation.
    viewFactory->NextInitializeResult = false;
    SaveConsent();
    auto instance = MakeInstance(false);
    EXPECT_FALSE(Await(instance->Initialize()));

    // This failure is looked for in the engine's log, on its error channel, and not among the
    // environment's error lines.
    EXPECT_TRUE(std::any_of(engineLog.Lines().begin(), engineLog.Lines().end(),
                            [](const Testing::EngineLogLine& line) {
                                return line.Channel == Platform::LogChannel::Error &&
                                       line.Line.ends_with("GameInstance:Initialize failed");
                            }));
    // This waiter arrives after the failure. It must get false within two frames, although its
    // limit is 30 seconds.
    auto wait = instance->WaitUntilInitialized(Platform::TimeSpan::FromSeconds(30), {});
    RunFrames(2);
    ASSERT_TRUE(wait.IsCompleted()) << "the waiter must not sit out its time-out";
    EXPECT_FALSE(wait.Result());
    // The environment came up, but the view refused, so ViewInitialize is not sent.
    EXPECT_EQ(InstanceSteps().back().Name, "EnvironmentInitialize");
}

TEST_F(GameInstanceStartUp, CancelledStartUpAnswersFalse) {
    Platform::CancellationTokenSource source;
    auto instance = MakeInstance(false, source);
    auto initialize = instance->Initialize();
    // The start-up is under way when the token is cancelled, so this is not a start that was
    // cancelled from the outset.
    RunFrames(5);
    source.Cancel();
    EXPECT_FALSE(Await(initialize));
    EXPECT_FALSE(instance->IsInitialized());
    // The source must complete on cancellation as well, or callers that wait for the start would
    // hang.
    EXPECT_TRUE(instance->InitializationTaskSource.GetTask().IsCompleted());
}

// A running game switches a feature on and off, by type and by run-time type; and a step recorded
// before analytics exist is only remembered.
TEST_F(GameInstanceStartUp, FeatureFlagsSwitchAtRunTimeAndAnUnsentStepIsOnlyRecorded) {
    auto instance = MakeInstance(true);
    ASSERT_TRUE(Await(instance->Initialize()));
    const auto database = instance->ActiveEnvironment->Resolve<Korvel::Shared::ISynchronousDatabase>();
    // Writes a fresh row first, so that both switches act on a known model.
    Await(database->Upsert(Korvel::Models::StoreModel(), {}, "Test"));
    ASSERT_TRUE(Await(instance->ToggleFeatureFlag<Korvel::Models::StoreModel>(true, {})));
    EXPECT_TRUE(database->GetSingleton<Korvel::Models::StoreModel>("Test").FeatureFlag());
    // The same switch through a type known only at run time, now in the other direction, so it has
    // to undo the call before it.
    ASSERT_TRUE(Await(instance->ToggleFeatureFlag(Korvel::Shared::ModelTypeOf<Korvel::Models::StoreModel>(), false, {})));
    EXPECT_FALSE(database->GetSingleton<Korvel::Models::StoreModel>("Test").FeatureFlag());

    // Taken after the finished start, so any step sent by the next call would show as a larger
    // count.
    const std::size_t sent = InstanceSteps().size();
    const auto step = instance->IncrementLoadingStepBeforeAnalytics(0.5F, "Later");
    EXPECT_EQ(InstanceSteps().size(), sent) << "nothing is sent";
    EXPECT_EQ(step.NextStepName, Platform::String("Later"));
    EXPECT_EQ(instance->LatestRecordedLoadingStepInfo.NextStepName, Platform::String("Later"));
    instance->Dispose();
}

class GameInstanceRefocus : public Testing::GameInstanceFixture {
protected:
    std::shared_ptr<GameInstance> instance;
    std::shared_ptr<Testing::FakeGameView> view;

    void SetUp() override {
        instance = MakeInstance(false);
        auto initialize = instance->Initialize();
        // Gets the start-up as far as creating the view, which the next line needs. This is a
        // first start, so Initialize would not end without the acceptance.
        RunFrames(5);
        viewFactory->Views.front()->PrivacyAccepted.TrySetResult(true);
        ASSERT_TRUE(Await(initialize));
        view = viewFactory->Views.front();
    }
};

TEST_F(GameInstanceRefocus, InputIsBlockedOnlyWhileThePingRuns) {
    struct Case {
        Korvel::Shared::ResultType timeResult;
        bool expired;
    };
    // Only the missing authentication counts as an expired session. Any other failed ping is
    // treated like a success, and the player gets input back.
    for (const Case& c : {Case{Korvel::Shared::ResultType::Succeeded, false},
                          Case{Korvel::Shared::ResultType::GenericError, false},
                          Case{Korvel::Shared::ResultType::NotAuthenticated, true}}) {
        auto& accounts = *environmentFactory->Last->Accounts;
        accounts.TimeResultType = c.timeResult;
        Platform::TaskCompletionSource<bool> gate;
        // The gate holds the ping open, so the test can look at the blocked state in between. It
        // is a local object, which is why the pointer is cleared before the iteration ends.
        accounts.TimeGate = &gate;
        // Starts each row with input allowed, so a blocked state seen below must come from the
        // refocus.
        view->AllowInputs(true);
        auto refocus = instance->OnAppRefocus(instance->CT());
        RunFrames(2);
        EXPECT_FALSE(view->InputsAllowed) << static_cast<int>(c.timeResult);
        gate.TrySetResult(true);
        EXPECT_TRUE(Await(refocus));
        accounts.TimeGate = nullptr;
        // After an expired session input stays blocked, although the refocus itself answered true.
        EXPECT_EQ(view->InputsAllowed, !c.expired) << static_cast<int>(c.timeResult);
        // The counter is not reset between rows: it stays 0 for the first two and becomes 1 on the
        // third, so the expired case has to come last.
        EXPECT_EQ(accounts.ForgottenCredentials, c.expired ? 1 : 0);
    }
}

TEST_F(GameInstanceRefocus, AFailingRefocusStillGivesInputBack) {
    environmentFactory->Last->Accounts->TimeThrows = true;
    auto refocus = instance->OnAppRefocus(instance->CT());
    // Runs the task to its end and leaves the failure inside it, where the next line can inspect
    // it.
    RunUntilComplete(refocus);
    EXPECT_TRUE(refocus.IsFaulted());
    const std::vector<std::string> expected{"AllowInputs False", "ShowLoadingSpinnerWhileWaiting",
                                            "AllowInputs True"};
    // Start-up has already filled the list, so only the last three entries are compared. Input
    // comes back after the spinner although the exception still reaches the caller.
    EXPECT_EQ(std::vector<std::string>(view->Calls.end() - 3, view->Calls.end()), expected);
}

TEST_F(GameInstanceRefocus, RunRegistersTheListenersAndEndsWithTheToken) {
    auto run = instance->Run();
    RunFrames(3);
    EXPECT_EQ(view->RefocusListeners.size(), 1U);
    ASSERT_EQ(view->PauseListeners.size(), 1U);
    // The fake does not send pauses by itself, so the test calls the registered listener.
    view->PauseListeners.front()(true);
    const auto& entries = logger->Entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const Testing::LoggedLine& entry) {
        return entry.Message == Platform::String("App pause \"True\"");
    }));
    // The fake menu is still in its long delay, so it is the disposal that ends the run, and Run
    // answers true.
    instance->Dispose();
    EXPECT_TRUE(Await(run));
}

}  // namespace
