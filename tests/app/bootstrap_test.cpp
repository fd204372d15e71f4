/*
 * Drives the Bootstrap component through start, failure, reset and destruction, and checks what
 * its waiters are answered and what stays alive. A test adds a bootstrap, runs frames so that its
 * start-up can proceed, and awaits its signals or steps frame by frame to look in between. The
 * environment factory hands out doubles, and its result types decide whether a start succeeds.
 * Bootstrap keeps a static instance, so tests that make several in a row clear it after each
 * round.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_instance_fixture.h"

namespace {

using namespace Korvel::Services;
using Platform::Task;

class BootstrapTest : public Testing::GameInstanceFixture {
protected:
    Platform::Ref<Platform::SceneObject> camera = Platform::SceneObject::Create("InitialCamera");

    // Fills in the fields right after AddComponent and runs no frame itself, so a test can still
    // change them, such as RunHeadlessly, before its first RunFrames starts the game. Without
    // factories the start-up is meant to fault.
    Platform::Ref<Bootstrap> AddBootstrap(bool withFactories = true) {
        auto object = Platform::SceneObject::Create("Bootstrap");
        auto bootstrap = object->AddComponent<Bootstrap>();
        if (withFactories) {
            bootstrap->CurrentEnvironmentFactory = environmentFactory;
            bootstrap->CurrentViewFactory = viewFactory;
        }
        bootstrap->InitialCamera = camera;
        bootstrap->RunHeadlessly = true;
        return bootstrap;
    }

    // Matches any part of a line, but on the given channel only: the right text logged as Info
    // does not pass for an Error.
    bool EngineLogHas(Platform::LogChannel channel, const std::string& text) const {
        const auto& lines = engineLog.Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const Testing::EngineLogLine& line) {
                               return line.Channel == channel && line.Line.find(text) != std::string::npos;
                           });
    }
};

TEST_F(BootstrapTest, StartsRunsAndSwitchesTheStartUpCameraOff) {
    auto bootstrap = AddBootstrap();
    RunFrames(1);
    // One frame is enough for the component to become the instance, though the game itself is not
    // necessarily initialized yet.
    EXPECT_EQ(Bootstrap::Instance(), bootstrap.Get());
    auto initialized = bootstrap->WaitUntilInitialized(Platform::TimeSpan::FromSeconds(5), {});
    ASSERT_TRUE(Await(initialized));
    EXPECT_FALSE(camera->ActiveSelf());
    RunFrames(3);
    EXPECT_TRUE(environmentFactory->Last->IsRunning);
    EXPECT_TRUE(EngineLogHas(Platform::LogChannel::Info, "Initialization successful!"));
}

TEST_F(BootstrapTest, ASecondBootstrapDestroysItself) {
    auto first = AddBootstrap();
    RunFrames(1);
    // The first bootstrap is already the instance by now, so this one finds it taken and destroys
    // itself within the next two frames.
    auto second = AddBootstrap();
    RunFrames(2);
    // The reference turns null because the component behind it is destroyed, not because the
    // variable was reset.
    EXPECT_TRUE(second.IsNull());
    EXPECT_EQ(Bootstrap::Instance(), first.Get());
    EXPECT_NE(first->ActiveGameInstance, nullptr);
    EXPECT_TRUE(
        EngineLogHas(Platform::LogChannel::Error, "Bootstrap instance already exists. Destroying this one."));
}

TEST_F(BootstrapTest, MissingFactoryRaisesBeforeAnyInstance) {
    auto bootstrap = AddBootstrap(false);
    RunFrames(1);
    ASSERT_TRUE(bootstrap->StartTask().IsFaulted());
    const Platform::ExceptionPtr fault = bootstrap->StartTask().Exception();
    // The fault may be wrapped on its way through the tasks, so the message is read from the
    // innermost exception.
    EXPECT_EQ(fault->GetBaseException(fault)->Message(), "Bootstrap had no CurrentEnvironmentFactory");
    EXPECT_EQ(bootstrap->ActiveGameInstance, nullptr);
}

TEST_F(BootstrapTest, FailedStartAnswersWaitersAndRunsNothing) {
    // Makes the login fail. The instance is still created, so the created signal answers true
    // while the initialized signal answers false.
    environmentFactory->LoginResultType = Korvel::Shared::ResultType::GenericError;
    auto bootstrap = AddBootstrap();
    RunFrames(1);
    EXPECT_TRUE(Await(bootstrap->WaitUntilInstanceCreated(Platform::TimeSpan::FromSeconds(5), {})));
    auto initialized = bootstrap->WaitUntilInitialized(Platform::TimeSpan::FromSeconds(30), {});
    // At 60 frames a second 200 frames are about 3.3 s, far below the 30 s time-out, so a
    // completed wait proves that the failure released it.
    RunFrames(200);
    ASSERT_TRUE(initialized.IsCompleted()) << "released at once, not after the time-out";
    EXPECT_FALSE(initialized.Result());
    // The start-up camera goes off after a failed start too, not only after a successful one.
    EXPECT_FALSE(camera->ActiveSelf());
    EXPECT_FALSE(environmentFactory->Last->IsRunning);
    EXPECT_TRUE(EngineLogHas(Platform::LogChannel::Error, "Bootstrap failed to initialize."));
}

TEST_F(BootstrapTest, ResetWithACancelledSourceEndsWithAFreshOne) {
    auto bootstrap = AddBootstrap();
    RunFrames(1);
    ASSERT_TRUE(Await(bootstrap->WaitUntilInitialized(Platform::TimeSpan::FromSeconds(5), {})));
    // Both old objects are held on purpose: while they live, no new object can take their address,
    // so the comparisons at the end are meaningful.
    const auto oldInstance = bootstrap->ActiveGameInstance;
    const auto oldEnvironment = environmentFactory->Last;

    // Copies of a source share one state, so this copy shows the cancellation of the old instance.
    Platform::CancellationTokenSource cancelled = oldInstance->CancellationTokenSource;
    auto reset = bootstrap->ResetGameInstance(cancelled, Platform::TimeSpan::FromSeconds(10));
    // Checked before any frame is run: the old instance is cancelled within the ResetGameInstance
    // call itself.
    EXPECT_TRUE(cancelled.IsCancellationRequested()) << "the dispose cancels the old instance";
    ASSERT_TRUE(Await(reset));
    ASSERT_TRUE(bootstrap->CancellationTokenSource.has_value());
    // The source handed in is cancelled by now, so the bootstrap has to end with another one, or
    // the new instance would start cancelled.
    EXPECT_FALSE(bootstrap->CancellationTokenSource->IsCancellationRequested());
    EXPECT_NE(bootstrap->ActiveGameInstance, oldInstance);
    EXPECT_NE(environmentFactory->Last, oldEnvironment);
    EXPECT_TRUE(bootstrap->IsInitialized());
}

// A running game replaced: by a refocus that finds the session expired (the player comes back to
// the app), or by a plain reset (the developer tools). Nothing here holds the old instance or its
// environment, so the sanitizers see any write into them after they are gone.
TEST_F(BootstrapTest, AResetOfARunningGameLeavesNothingOfTheOldOneInUse) {
    struct Case {
        const char* what;
        bool headless;
        bool throughRefocus;
    };
    const Case cases[] = {
        {"developer reset, headless", true, false},
        {"developer reset, with the view", false, false},
        {"refocus with an expired session", false, true},
    };
    SaveConsent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bootstrap = AddBootstrap();
        bootstrap->RunHeadlessly = c.headless;
        RunFrames(1);
        ASSERT_TRUE(Await(bootstrap->WaitUntilInitialized(Platform::TimeSpan::FromSeconds(5), {})));
        RunFrames(3);
        std::weak_ptr<GameInstance> oldInstance = bootstrap->ActiveGameInstance;
        // Kept only to compare addresses. A shared pointer here would keep the old instance alive
        // and the expiry check below could not pass.
        const GameInstance* oldAddress = bootstrap->ActiveGameInstance.get();
        std::weak_ptr<KorvelGameEnvironment> oldEnvironment = environmentFactory->Last;
        // Lets the old environment report an expired session, which is what the refocus case needs
        // to start a reset. It has to be set before the factory lets go of the environment.
        environmentFactory->Last->Accounts->TimeResultType = Korvel::Shared::ResultType::NotAuthenticated;
        // The factory's own reference would keep the old environment alive. The factory fills Last
        // again when it makes the new one.
        environmentFactory->Last.reset();
        if (c.throughRefocus) {
            // The listener belongs to a view, so this case runs with headless off. Views of
            // earlier rounds may still be listed, hence the newest one is taken.
            ASSERT_FALSE(viewFactory->Views.empty());
            ASSERT_EQ(viewFactory->Views.back()->RefocusListeners.size(), 1U);
            (void)viewFactory->Views.back()->RefocusListeners.front()({});
        } else {
            (void)bootstrap->ResetGameInstance(bootstrap->ActiveGameInstance->CancellationTokenSource,
                                               Platform::TimeSpan::FromSeconds(10));
        }
        // True only when an instance is there, it is not the old one, and its start-up has
        // finished. The first two parts cover the gap during the swap and the time before it.
        auto replaced = [&] {
            return bootstrap->ActiveGameInstance && bootstrap->ActiveGameInstance.get() != oldAddress &&
                   bootstrap->IsInitialized();
        };
        // Stops at the first frame that shows the new instance, or after 600 frames, which is 10 s
        // at 60 frames a second.
        for (int frame = 0; frame < 600 && !replaced(); ++frame) {
            RunFrames(1);
        }
        ASSERT_TRUE(replaced()) << "a new instance runs";
        // Gives work of the old instance that is still suspended the frames to end, since it may
        // hold the last references.
        RunFrames(60);
        EXPECT_TRUE(environmentFactory->Last->IsRunning) << "the new game runs";
        EXPECT_TRUE(oldInstance.expired()) << "the old instance is freed once its work has ended";
        EXPECT_TRUE(oldEnvironment.expired());
        Platform::Destroy(bootstrap->SceneObjectRef());
        RunFrames(5);
        // A bootstrap that finds another one in place destroys itself, so the static instance is
        // cleared before the next round adds its own.
        Bootstrap::ResetInstance();
    }
}

// A reset that comes at any frame of the start-up: the old start ends without touching what was
// freed, and its end does not answer the new instance's signals.
TEST_F(BootstrapTest, AResetDuringStartUpStartsTheNewInstanceCleanly) {
    SaveConsent();
    // The frames a start-up takes here, with the view and without.
    for (const bool headless : {true, false}) {
        for (int frames = 0; frames < 12; ++frames) {
            SCOPED_TRACE(std::string(headless ? "headless" : "with the view") + ", reset after frame " +
                         std::to_string(frames));
            auto bootstrap = AddBootstrap();
            bootstrap->RunHeadlessly = headless;
            // Runs 1 to 12 frames, so that the reset meets the start-up at a different point in
            // each round.
            RunFrames(1 + frames);
            std::weak_ptr<GameInstance> oldInstance = bootstrap->ActiveGameInstance;
            // Dropped before the reset, so that the test does not hold the old environment while
            // its start-up unwinds.
            environmentFactory->Last.reset();
            Task<bool> reset = bootstrap->ResetGameInstance(Platform::CancellationTokenSource(),
                                                            Platform::TimeSpan::FromSeconds(10));
            // Asked after the reset has begun and before it is awaited: an answer from the old
            // start-up's end would show up here as false.
            Task<bool> created = bootstrap->WaitUntilInstanceCreated(Platform::TimeSpan::FromSeconds(10), {});
            ASSERT_TRUE(Await(reset));
            EXPECT_TRUE(Await(created)) << "the new instance's created signal answers true";
            RunFrames(30);
            EXPECT_TRUE(bootstrap->IsInitialized());
            EXPECT_TRUE(oldInstance.expired());
            EXPECT_TRUE(environmentFactory->Last->IsRunning);
            Platform::Destroy(bootstrap->SceneObjectRef());
            RunFrames(5);
            Bootstrap::ResetInstance();
        }
    }
}

TEST_F(BootstrapTest, ResetToAFailingInstanceAnswersFalseWithoutTheFullWait) {
    auto bootstrap = AddBootstrap();
    RunFrames(1);
    ASSERT_TRUE(Await(bootstrap->WaitUntilInitialized(Platform::TimeSpan::FromSeconds(5), {})));
    // Changed only after the first instance runs, so it is the replacement alone that fails to log
    // in.
    environmentFactory->LoginResultType = Korvel::Shared::ResultType::GenericError;
    auto reset = bootstrap->ResetGameInstance(Platform::CancellationTokenSource(),
                                              Platform::TimeSpan::FromSeconds(60));
    // At 60 frames a second this is 5 s of the 60 s allowed, so a completed reset has answered
    // from the failure and not from the time-out.
    RunFrames(300);
    ASSERT_TRUE(reset.IsCompleted());
    EXPECT_FALSE(reset.Result());
}

TEST_F(BootstrapTest, WaitingForAnInstanceThatNeverComesTimesOutWithFalse) {
    auto object = Platform::SceneObject::Create("Bootstrap");
    // Switched off before the component is added, so its start-up does not run and no instance
    // comes.
    object->SetActive(false);
    auto bootstrap = object->AddComponent<Bootstrap>();
    auto created = bootstrap->WaitUntilInstanceCreated(Platform::TimeSpan::FromSeconds(1), {});
    // The time-out is 1 s: after 0.9 s the wait is still open, and after 1.2 s in all it has ended
    // with false.
    RunFor(Platform::TimeSpan::FromMilliseconds(900));
    EXPECT_FALSE(created.IsCompleted());
    RunFor(Platform::TimeSpan::FromMilliseconds(300));
    ASSERT_TRUE(created.IsCompleted());
    EXPECT_FALSE(created.Result());
}

TEST_F(BootstrapTest, DestructionReleasesWaitersAndCancelsTheInstance) {
    auto bootstrap = AddBootstrap(false);
    // No frame has run, so there is no source from a start-up; the test puts one in for the
    // destruction to cancel.
    bootstrap->CancellationTokenSource = Platform::CancellationTokenSource();
    // A copy that shares its state and outlives the component, so it can still be asked after the
    // destruction.
    const Platform::CancellationTokenSource source = *bootstrap->CancellationTokenSource;
    auto created = bootstrap->WaitUntilInstanceCreated(Platform::TimeSpan::FromSeconds(5), {});
    Platform::Destroy(bootstrap->SceneObjectRef());
    // The destruction at the end of this frame, then one frame per wrapper of the wait.
    RunFrames(5);
    ASSERT_TRUE(created.IsCompleted());
    EXPECT_FALSE(created.Result());
    EXPECT_TRUE(source.IsCancellationRequested());
}

}  // namespace
