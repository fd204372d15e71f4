#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_instance_fixture.h"

namespace {

using namespace Korvel::Services;

class BootstrapTest : public Testing::GameInstanceFixture {
protected:
    Platform::Ref<Platform::SceneObject> camera = Platform::SceneObject::Create("InitialCamera");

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
    auto second = AddBootstrap();
    RunFrames(2);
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
    EXPECT_EQ(fault->GetBaseException(fault)->Message(), "Bootstrap had no CurrentEnvironmentFactory");
    EXPECT_EQ(bootstrap->ActiveGameInstance, nullptr);
}

TEST_F(BootstrapTest, FailedStartAnswersWaitersAndRunsNothing) {
    environmentFactory->LoginResultType = Korvel::Shared::ResultType::GenericError;
    auto bootstrap = AddBootstrap();
    RunFrames(1);
    EXPECT_TRUE(Await(bootstrap->WaitUntilInstanceCreated(Platform::TimeSpan::FromSeconds(5), {})));
    auto initialized = bootstrap->WaitUntilInitialized(Platform::TimeSpan::FromSeconds(30), {});
    RunFrames(200);
    ASSERT_TRUE(initialized.IsCompleted()) << "released at once, not after the time-out";
    EXPECT_FALSE(initialized.Result());
    EXPECT_FALSE(camera->ActiveSelf());
    EXPECT_FALSE(environmentFactory->Last->IsRunning);
    EXPECT_TRUE(EngineLogHas(Platform::LogChannel::Error, "Bootstrap failed to initialize."));
}

TEST_F(BootstrapTest, ResetWithACancelledSourceEndsWithAFreshOne) {
    auto bootstrap = AddBootstrap();
    RunFrames(1);
    ASSERT_TRUE(Await(bootstrap->WaitUntilInitialized(Platform::TimeSpan::FromSeconds(5), {})));
    const auto oldInstance = bootstrap->ActiveGameInstance;
    const auto oldEnvironment = environmentFactory->Last;

    Platform::CancellationTokenSource cancelled = oldInstance->CancellationTokenSource;
    auto reset = bootstrap->ResetGameInstance(cancelled, Platform::TimeSpan::FromSeconds(10));
    EXPECT_TRUE(cancelled.IsCancellationRequested()) << "the dispose cancels the old instance";
    ASSERT_TRUE(Await(reset));
    ASSERT_TRUE(bootstrap->CancellationTokenSource.has_value());
    EXPECT_FALSE(bootstrap->CancellationTokenSource->IsCancellationRequested());
    EXPECT_NE(bootstrap->ActiveGameInstance, oldInstance);
    EXPECT_NE(environmentFactory->Last, oldEnvironment);
    EXPECT_TRUE(bootstrap->IsInitialized());
}

TEST_F(BootstrapTest, ResetToAFailingInstanceAnswersFalseWithoutTheFullWait) {
    auto bootstrap = AddBootstrap();
    RunFrames(1);
    ASSERT_TRUE(Await(bootstrap->WaitUntilInitialized(Platform::TimeSpan::FromSeconds(5), {})));
    environmentFactory->LoginResultType = Korvel::Shared::ResultType::GenericError;
    auto reset = bootstrap->ResetGameInstance(Platform::CancellationTokenSource(),
                                              Platform::TimeSpan::FromSeconds(60));
    RunFrames(300);
    ASSERT_TRUE(reset.IsCompleted());
    EXPECT_FALSE(reset.Result());
}

TEST_F(BootstrapTest, WaitingForAnInstanceThatNeverComesTimesOutWithFalse) {
    auto object = Platform::SceneObject::Create("Bootstrap");
    object->SetActive(false);
    auto bootstrap = object->AddComponent<Bootstrap>();
    auto created = bootstrap->WaitUntilInstanceCreated(Platform::TimeSpan::FromSeconds(1), {});
    RunFor(Platform::TimeSpan::FromMilliseconds(900));
    EXPECT_FALSE(created.IsCompleted());
    RunFor(Platform::TimeSpan::FromMilliseconds(300));
    ASSERT_TRUE(created.IsCompleted());
    EXPECT_FALSE(created.Result());
}

TEST_F(BootstrapTest, DestructionReleasesWaitersAndCancelsTheInstance) {
    auto bootstrap = AddBootstrap(false);
    bootstrap->CancellationTokenSource = Platform::CancellationTokenSource();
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
