/*
 * Supplies the doubles and the fixture with which tests start a whole game instance without a real
 * view. Two factories go into each instance: one builds a test environment from new dependencies,
 * the other hands out views that record calls. Both keep what they made, so a test can reach the
 * newest environment and the views while the instance uses them. Scripted results are copied from
 * a factory when it creates an object, so they must be set before the instance asks for it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/bootstrap.h"
#include "app/environment_fixture.h"
#include "app/game_instance.h"
#include "platform/engine/scene.h"

namespace Testing {

// A game view that records what the instance asked of it; the privacy popup and the initial menu
// answer as scripted.
class FakeGameView final : public Korvel::Services::IGameInstanceView {
public:
    // One list for many methods, so tests can check the order between calls. Progress values go to
    // their own list and do not clutter it.
    std::vector<std::string> Calls;
    std::vector<float> Progress;
    bool InputsAllowed = true;
    bool InitializeResult = true;
    // Holds ShowAndWaitPrivacyPolicy until it gets a result, either from AcceptPrivacyPolicy or
    // directly from a test.
    Platform::TaskCompletionSource<bool> PrivacyAccepted;
    // Listeners are only stored here; the fake does not call them, so a test triggers them by
    // hand.
    std::vector<std::function<Platform::Task<bool>(Platform::CancellationToken)>> RefocusListeners;
    std::vector<std::function<void(bool)>> PauseListeners;
    Platform::CancellationTokenSource MenuLoop;

    void UpdateLoadingProgress(float value) override { Progress.push_back(value); }
    void SetTechnicalPlayerInfo(const Korvel::Services::TechnicalPlayerInfo& info) override {
        Calls.push_back("SetTechnicalPlayerInfo " + info.ThirdPartyPlayerId.Value());
    }
    Platform::Task<bool> TryLoadDebugMenu(Platform::CancellationToken) override {
        Calls.push_back("TryLoadDebugMenu");
        return Platform::FromResult(false);
    }
    Platform::Task<bool> AnimateSplashScreen() override {
        Calls.push_back("AnimateSplashScreen");
        return Platform::FromResult(true);
    }
    Platform::Task<bool> ShowLoadingScreen() override {
        Calls.push_back("ShowLoadingScreen");
        return Platform::FromResult(true);
    }
    Platform::Task<> ShowAndWaitPrivacyPolicy() override {
        Calls.push_back("ShowAndWaitPrivacyPolicy");
        co_await PrivacyAccepted.GetTask();
    }
    Platform::Task<bool> TryEnableDebugWindowWhileWaiting(Platform::Task<bool> task,
                                                          Platform::CancellationToken) override {
        // Passes the task straight through without a debug window, so its result or failure
        // reaches the caller unchanged.
        co_return co_await task;
    }
    Platform::Task<bool> Initialize() override {
        Calls.push_back("Initialize");
        return Platform::FromResult(InitializeResult);
    }
    Platform::Task<bool> Run() override {
        Calls.push_back("Run");
        // Keeps the run pending like an open menu, far longer than a test needs, unless MenuLoop
        // is cancelled.
        co_await Platform::Delay(Platform::TimeSpan::FromHours(10), MenuLoop.Token());
        co_return true;
    }
    Platform::Task<> Reset(Platform::CancellationToken) override { return Platform::CompletedTask(); }
    Platform::Task<bool> WaitUntilPrivacyPolicyIsShown(Platform::CancellationToken) override {
        return Platform::FromResult(true);
    }
    Platform::Task<bool> AcceptPrivacyPolicy(Platform::CancellationToken) override {
        PrivacyAccepted.TrySetResult(true);
        return Platform::FromResult(true);
    }
    void AllowInputs(bool allowed) override {
        InputsAllowed = allowed;
        Calls.push_back(allowed ? "AllowInputs True" : "AllowInputs False");
    }
    Platform::Task<bool> ShowLoadingSpinnerWhileWaiting(Platform::Task<> task, Platform::CancellationToken,
                                                        bool) override {
        Calls.push_back("ShowLoadingSpinnerWhileWaiting");
        // A failure of the task leaves the method here, before true is returned, so the caller has
        // to deal with it.
        co_await task;
        co_return true;
    }
    void AddRefocusListener(
        std::function<Platform::Task<bool>(Platform::CancellationToken)> listener) override {
        RefocusListeners.push_back(std::move(listener));
    }
    void AddPauseListener(std::function<void(bool)> listener) override {
        PauseListeners.push_back(std::move(listener));
    }
    // Only recorded. The factory still holds the view, so its lists can be read after the instance
    // has let go of it.
    void Dispose() override { Calls.push_back("Dispose"); }
};

class FakeGameViewFactory final : public Korvel::Services::IGameInstanceViewFactory {
public:
    // One service for the life of the factory: each call to CreateAssetService returns this same
    // object.
    std::shared_ptr<FakeAssetService> Assets = WithGameContent(std::make_shared<FakeAssetService>());
    std::vector<std::shared_ptr<FakeGameView>> Views;
    // Copied into a view at its creation; a later change affects only views that are created after
    // it.
    bool NextInitializeResult = true;

    std::string TypeName() const override { return "FakeGameViewFactory"; }
    std::shared_ptr<Korvel::Services::Engine::IAssetService> CreateAssetService() override { return Assets; }
    Platform::Task<std::shared_ptr<Korvel::Services::IGameInstanceView>> CreateGameView(
        std::shared_ptr<Korvel::Services::KorvelGameEnvironment>, Platform::CancellationToken) override {
        auto view = std::make_shared<FakeGameView>();
        view->InitializeResult = NextInitializeResult;
        // Keeps the concrete type for the tests, while the caller gets the same object through its
        // interface.
        Views.push_back(view);
        co_return view;
    }
};

// Builds the game's development environment with the doubles of TestEnvironment; keeps the last one.
class FakeEnvironmentFactory final : public Korvel::Services::GameEnvironmentFactory {
public:
    std::shared_ptr<CapturingLogger> Logger;
    // Must be set before the first Construct, since calling an empty std::function throws.
    std::function<std::shared_ptr<Korvel::Services::GameEnvironmentDependencies>()> MakeDependencies;
    // Replaced by each Construct. After a second start it is the second environment, and the steps
    // of the first are no longer reachable through it.
    std::shared_ptr<TestEnvironment<Korvel::Services::QmDevelopmentGameEnvironment>> Last;
    Korvel::Shared::ResultType LoginResultType = Korvel::Shared::ResultType::Succeeded;

protected:
    std::shared_ptr<Korvel::Services::KorvelGameEnvironment> Construct() override {
        auto dependencies = MakeDependencies();
        // Progress is the one thing carried over from the factory's own Dependencies, so the
        // environment reports to the receiver installed there. The rest comes from
        // MakeDependencies.
        dependencies->Progress = Dependencies->Progress;
        Last = std::make_shared<TestEnvironment<Korvel::Services::QmDevelopmentGameEnvironment>>(dependencies,
                                                                                                 Logger);
        // Set before the environment is handed over, so it is in place when the login runs.
        Last->Accounts->LoginResultType = LoginResultType;
        return Last;
    }
};

class GameInstanceFixture : public EnvironmentFixture {
protected:
    Platform::Scene scene{scheduler};
    // Declared after the scene it refers to: members are destroyed in reverse order, so the scope
    // ends first.
    Platform::Scene::Scope sceneScope{scene};
    std::shared_ptr<FakeGameViewFactory> viewFactory = std::make_shared<FakeGameViewFactory>();
    // The lambda runs at once, so the factory is fully set up when the member is initialised. The
    // logger it uses belongs to the base class and already exists.
    std::shared_ptr<FakeEnvironmentFactory> environmentFactory = [this] {
        auto factory = std::make_shared<FakeEnvironmentFactory>();
        factory->Logger = logger;
        // Stores a function and not a finished object, so each environment gets dependencies of
        // its own.
        factory->MakeDependencies = [] { return MakeDependencies(); };
        auto networking = std::make_shared<Korvel::Services::Engine::PlayFabNetworkingConfiguration>(
            [] { return std::string("1.2.3"); }, [] { return std::string(); });
        factory->Dependencies->NetworkingConfiguration = networking;
        return factory;
    }();

    void TearDown() override {
        EnvironmentFixture::TearDown();
        // Reached through the class and not through a member, so destroying the fixture would not
        // reset it for the next test.
        Korvel::Services::Bootstrap::ResetInstance();
    }

    std::shared_ptr<Korvel::Services::GameInstance> MakeInstance(
        bool headless, Platform::CancellationTokenSource source = {}) {
        // Every instance of a test shares both factories. A caller that passes its own source can
        // cancel the start-up from outside.
        return std::make_shared<Korvel::Services::GameInstance>(environmentFactory, viewFactory, source,
                                                                headless);
    }

    // A device on which one start-up has already saved the privacy consent.
    void SaveConsent() {
        // Headless, so there is no view and no privacy popup that would have to be accepted first.
        auto first = MakeInstance(true);
        ASSERT_TRUE(Await(first->Initialize()));
        first->Dispose();
    }

    std::vector<ReportedStep> InstanceSteps() const {
        std::vector<ReportedStep> steps;
        // Needs an environment to have been constructed. The environment records its own steps in
        // the same analytics, so they are filtered out by category and the order of the rest is
        // kept.
        for (const auto& step : LoadingSteps(*environmentFactory->Last->RecordedAnalytics)) {
            if (step.Category == "GameInstance") {
                steps.push_back(step);
            }
        }
        return steps;
    }
};

}  // namespace Testing
