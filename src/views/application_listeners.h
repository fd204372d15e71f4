#pragma once

#include <memory>
#include <vector>

#include "foundation/i_korvel_logger.h"
#include "platform/engine/component.h"
#include "platform/runtime/cancellation.h"
#include "views/application_listener_interfaces.h"
#include "views/interactable_element.h"

namespace Korvel::Views::Engine {

// Runs its handlers every frame with its token, synchronously and in registration order. A handler
// that throws ends that frame's walk; the engine logs the error.
class UpdateListener final : public Platform::ComponentOf<UpdateListener>, public virtual IUpdateListener {
public:
    UpdateListener() = default;
    UpdateListener(const UpdateListener& other);

    void AddListener(UpdateHandler listener) override;
    void RemoveListener(const UpdateHandler& listener) override;
    const std::vector<UpdateHandler>& UpdateEvent() const { return updateEvent_; }

protected:
    void Awake() override;
    void Update() override;

private:
    Platform::CancellationTokenSource ctSource_;
    Platform::CancellationTokenSource globalCTSource_;
    std::vector<UpdateHandler> updateEvent_;
};

// Runs its handlers when the application is paused or resumed, after one engine log line.
class PauseListener final : public Platform::ComponentOf<PauseListener>, public virtual IPauseListener {
public:
    PauseListener() = default;
    PauseListener(const PauseListener& other);

    void AddListener(PauseHandler listener) override;
    void RemoveListener(const PauseHandler& listener) override;
    const std::vector<PauseHandler>& PauseEvent() const { return pauseEvent_; }

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    Platform::CancellationTokenSource ctSource_;
    Platform::CancellationTokenSource globalCTSource_;
    std::vector<PauseHandler> pauseEvent_;
};

// Runs its listeners, with its id as the message, when the application regains focus.
class RefocusListener final : public Platform::ComponentOf<RefocusListener, InteractableElement>,
                              public virtual IRefocusListener {
public:
    RefocusListener() = default;
    RefocusListener(const RefocusListener&) = default;

protected:
    void AssignInternalListener() override {}
    void OnApplicationFocus(bool focused) override;
};

// Runs its listeners, with its id as the message, when the application loses focus.
class UnfocusListener final : public Platform::ComponentOf<UnfocusListener, InteractableElement>,
                              public virtual IUnfocusListener {
public:
    UnfocusListener() = default;
    UnfocusListener(const UnfocusListener&) = default;

protected:
    void AssignInternalListener() override {}
    void OnApplicationFocus(bool focused) override;
};

// Answers the application's quit requests through the optional condition, and quits on demand.
class ApplicationQuitHandler final : public Platform::ComponentOf<ApplicationQuitHandler>,
                                     public virtual IApplicationQuitHandler {
public:
    static constexpr const char* WillQuitLogMessage = "Application will now quit";
    static constexpr const char* WillNotQuitLogMessage = "Game quitting was cancelled by a condition";
    static constexpr const char* WillQuitWithCondition = "Game quitting was delayed by a condition";

    ApplicationQuitHandler();
    ApplicationQuitHandler(const ApplicationQuitHandler& other);

    const QuitCondition& ShouldQuit() const override { return shouldQuit_; }
    void SetShouldQuit(QuitCondition condition) override { shouldQuit_ = std::move(condition); }
    void ForceQuit() override;
    void ForceQuit(Platform::TimeSpan delay) override;

    // Whether the application may quit now.
    bool HandleWantsToQuit();
    bool IsForceQuitting() const { return isForceQuitting_; }

    std::shared_ptr<Shared::IKorvelLogger> Logger;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The application keeps its quit hooks for good; the hook reaches this component only while
    // the component is registered and alive.
    struct Hook {
        ApplicationQuitHandler* Handler = nullptr;
    };
    Platform::Task<> ForceQuitAfter(Platform::TimeSpan delay);

    bool isForceQuitting_ = false;
    QuitCondition shouldQuit_;
    std::shared_ptr<Hook> hook_;
};

}  // namespace Korvel::Views::Engine
