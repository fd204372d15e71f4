#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/game_environment_factory.h"
#include "app/game_instance.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/option.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"

namespace Korvel::Services {

// The start scene's entry component: on its first frame it builds the game instance from the two
// factory assets, initialises it and lets it run. It owns the instance's cancellation source and
// can replace the whole instance.
class Bootstrap : public Platform::ComponentOf<Bootstrap, Platform::Behaviour> {
public:
    Bootstrap();
    // A copy (the scene instantiated from its template) takes the serialised fields; its state starts
    // fresh.
    Bootstrap(const Bootstrap& other);
    Bootstrap& operator=(const Bootstrap&) = delete;

    std::shared_ptr<Services::GameEnvironmentFactory> CurrentEnvironmentFactory;
    std::shared_ptr<IGameInstanceViewFactory> CurrentViewFactory;
    // The factory assets' names as the start scene gives them; the scene loader loads the assets.
    Platform::String CurrentEnvironmentFactoryName;
    Platform::String CurrentViewFactoryName;
    // The start-up camera's object, switched off once start-up has ended either way.
    Platform::Ref<Platform::SceneObject> InitialCamera;
    bool RunHeadlessly = false;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
    std::shared_ptr<GameInstance> ActiveGameInstance;
    std::optional<Platform::CancellationTokenSource> CancellationTokenSource;
    Platform::TaskCompletionSource<bool> GameInstanceCreatedSource;

    // The first bootstrap that started and is not destroyed; null otherwise.
    static Bootstrap* Instance();
    // Back to no bootstrap, for a process or test that starts over.
    static void ResetInstance();

    bool IsInitialized() const { return ActiveGameInstance && ActiveGameInstance->IsInitialized(); }
    std::shared_ptr<GameInstance> GetActiveGameInstance(const std::string& caller) const;
    Shared::Option<std::shared_ptr<GameInstance>> GetActiveGameInstanceOption() const;
    // True once an instance was created; false when start-up ended without one, after a time-out
    // (logged) too.
    Platform::Task<bool> WaitUntilInstanceCreated(Platform::TimeSpan timeout, Platform::CancellationToken ct);
    Platform::Task<bool> WaitUntilInitialized(Platform::TimeSpan timeout, Platform::CancellationToken ct);
    // Disposes the active instance, builds a new one over `ctSource` (a fresh source when that one is
    // cancelled) and waits for its initialisation.
    Platform::Task<bool> ResetGameInstance(Platform::CancellationTokenSource ctSource,
                                           Platform::TimeSpan timeOut);

    // The task of the first-frame step, for the program and tests that watch it.
    const Platform::Task<>& StartTask() const { return startTask_; }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(InitialCamera); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Task<> FirstFrame();
    Platform::Task<> InitializeAndRunGame();
    static std::string MakeYellow(const std::string& text) { return "<color=#d9cd2b>" + text + "</color>"; }

    Platform::Task<> startTask_;
};

}  // namespace Korvel::Services
