/*
 * Fans a widget event out to an element's listeners and keeps their tasks until the run ends.
 * InvokeListeners starts the listeners with one shared token, and AwaitOngoingTasks lets another
 * caller wait on the same tasks. ongoingTasks_ doubles as the busy flag: while it holds tasks, a
 * new event is refused or cancels the run. Tokens come from globalCTSource_, which is linked to
 * ctSource_, so cancelling a run means replacing both sources and then cancelling the old
 * ctSource_.
 */
#include "views/interactable_element.h"

#include <algorithm>

#include "foundation/korvel_logger_extensions.h"
#include "foundation/shared_extensions_text.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_joins.h"
#include "views/game_view.h"
#include "views/listener_lifetime.h"

namespace Korvel::Views::Engine {

namespace Log = Services::KorvelLoggerExtensions;
namespace TaskExtension = Shared::TaskExtension;

void Element::SetId(Platform::String id) {
    // The warning quotes the old id through Id(), so it has to come before the base call replaces
    // that id.
    if (OverrideId) {
        Log::LogWarning(Logger,
                        "Overriding " + GetSceneObject().Name() + " Id for: \"" + id.Value() +
                            "\" in runtime when it has already been overridden to \"" + Id().Value() +
                            "\" in the Inspector.",
                        "SetId");
    }
    View<>::SetId(std::move(id));
}

// ctSource_ is declared before globalCTSource_, so it already exists when its token is linked
// here.
InteractableElement::InteractableElement()
    : globalCTSource_(Platform::CancellationTokenSource::CreateLinkedTokenSource({ctSource_.Token()})) {}

InteractableElement::InteractableElement(const InteractableElement& other)
    : Element(other),
      AutoCancelOnPress(other.AutoCancelOnPress),
      globalCTSource_(Platform::CancellationTokenSource::CreateLinkedTokenSource({ctSource_.Token()})) {}

std::vector<ElementListener>& InteractableElement::EnsureListeners() {
    if (!listeners_) {
        listeners_.emplace();
    }
    return *listeners_;
}

const std::vector<ElementListener>& InteractableElement::Listeners() {
    return EnsureListeners();
}

void InteractableElement::AddListener(ElementListener listener) {
    // Taking out an equal listener first keeps one entry per listener and moves it to the end:
    // adding A to A, B gives B, A.
    RemoveListener(listener);
    EnsureListeners().push_back(std::move(listener));
}

void InteractableElement::RemoveListener(const ElementListener& listener) {
    std::vector<ElementListener>& listeners = EnsureListeners();
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end()) {
        listeners.erase(found);
    }
}

std::shared_ptr<Shared::ISubscription> InteractableElement::CreateSubscription(ElementListener listener) {
    auto self = ViewRef<IInteractableElement>::FromObject(shared_from_this());
    auto subscription = std::make_shared<ButtonSubscription>(self, std::move(listener));
    subscription->Enable();
    return subscription;
}

void InteractableElement::ButtonSubscription::Enable() {
    // Enabling also revives a disposed subscription; enabling twice still leaves one entry,
    // because AddListener drops an equal one.
    enabled_ = true;
    disposed_ = false;
    if (InteractableElement) {
        InteractableElement->AddListener(Listener);
    }
}

void InteractableElement::ButtonSubscription::Disable() {
    enabled_ = false;
    if (InteractableElement) {
        InteractableElement->RemoveListener(Listener);
    }
}

void InteractableElement::OnCreated() {
    Element::OnCreated();
    AssignInternalListener();
    OnAwake();
    // Relinked last, so a token that OnAwake takes through CT() follows ctSource_ alone and not
    // the view token.
    globalCTSource_ = CreateViewLinkedSource(ctSource_);
}

void InteractableElement::CancelOnGoingTasks() {
    ongoingTasks_.clear();
    // The running listeners hold the token of the current global source, which always derives
    // from this source, so they are cancelled whether or not a view token was linked.
    Platform::CancellationTokenSource previous = ctSource_;
    ctSource_ = Platform::CancellationTokenSource();
    globalCTSource_ = CreateViewLinkedSource(ctSource_);
    // The new sources and the empty list are in place before the cancel, so code that runs in
    // response to it finds the element idle with a fresh token.
    previous.Cancel();
    previous.Dispose();
}

// No token is cancelled here, so listeners that have already started are not told to stop.
void InteractableElement::Dispose() {
    EnsureListeners().clear();
    ongoingTasks_.clear();
}

Platform::Task<> InteractableElement::InvokeListeners(Platform::String message) {
    // Keeps the component's memory while the run waits, even if its object is destroyed meanwhile.
    const std::shared_ptr<Platform::Object> keepAlive = shared_from_this();
    EnsureListeners();
    if (!ongoingTasks_.empty()) {
        if (!AutoCancelOnPress) {
            Log::LogWarning(Logger, "Attempting to click ButtonElement with ongoing tasks",
                            "InvokeListeners");
            co_return;
        }
        CancelOnGoingTasks();
        co_await Platform::NextFrame();
    }

    const uint64_t generation = ++runGeneration_;
    const Platform::CancellationToken token = globalCTSource_.Token();
    // A listener may add or remove listeners while it starts; iterating over a copy keeps the loop
    // valid, and such changes count from the next run.
    const std::vector<ElementListener> snapshot = *listeners_;
    for (const ElementListener& listener : snapshot) {
        try {
            ongoingTasks_.push_back(Views::Detail::StartHeld(listener, message, token));
        } catch (...) {
            // A listener that throws while starting becomes a failed task, so the remaining ones
            // still start and the joint wait below reports the error.
            ongoingTasks_.push_back(Platform::Task<bool>::FromException(Platform::CaptureCurrentException()));
        }
    }

    // The wait needs its own copy, since CancelOnGoingTasks or Dispose can empty ongoingTasks_
    // meanwhile.
    std::vector<Platform::UntypedTask> running(ongoingTasks_.begin(), ongoingTasks_.end());
    try {
        co_await TaskExtension::WithCancel(TaskExtension::WhenAll(token, std::move(running)), token);
    } catch (const Platform::OperationCanceledException&) {
    } catch (...) {
        const Platform::ExceptionPtr error = Platform::CaptureCurrentException();
        const Platform::String prefix(Shared::SharedExtensions::GetCallerFullName(*this, "InvokeListeners"));
        if (const auto* aggregate = dynamic_cast<const Platform::AggregateException*>(error.get())) {
            Log::LogPrettifiedException(Logger, prefix, *aggregate, "InvokeListeners");
        } else {
            Log::LogPrettifiedException(Logger, prefix, *error, "InvokeListeners");
        }
    }
    // If run 1 is cancelled and run 2 has begun, runGeneration_ is 2 when run 1 resumes with
    // generation 1, so it must not clear the list that now belongs to run 2.
    if (generation == runGeneration_) {
        ongoingTasks_.clear();
    }
}

Platform::Task<bool> InteractableElement::AwaitOngoingTasks(Platform::String caller) {
    const std::shared_ptr<Platform::Object> keepAlive = shared_from_this();
    (void)caller;
    const Platform::CancellationToken token = globalCTSource_.Token();
    std::vector<Platform::UntypedTask> running(ongoingTasks_.begin(), ongoingTasks_.end());
    // Unlike InvokeListeners, this lets cancellation and listener errors reach the caller.
    co_await TaskExtension::WithCancel(TaskExtension::WhenAll(token, std::move(running)), token);
    // This reads the live list, not the copy, so tasks cleared during the wait no longer count.
    // Result is read only once a task is known to have succeeded.
    for (const Platform::Task<bool>& task : ongoingTasks_) {
        if (!task.IsCompletedSuccessfully() || !task.Result()) {
            co_return false;
        }
    }
    co_return true;
}

}  // namespace Korvel::Views::Engine
