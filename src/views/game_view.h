#pragma once

#include <memory>

#include "platform/runtime/cancellation.h"
#include "views/view_ref.h"

namespace Korvel::Views::Engine {

class IUIRoot;

// The running game view. What stands here is its process-wide state: the token and UI root of the
// most recently constructed game view, through which components created inside its templates find
// them. Nothing clears them when a game view is disposed.
class GameView {
public:
    // The empty token (never cancelled) until a game view has published one.
    static Platform::CancellationToken ViewCancellationToken() { return State().Token; }
    // None until a game view has been constructed; reads as none once that root has been freed.
    static ViewRef<IUIRoot> ActiveUIRoot() { return State().UIRoot; }

    // Publishes the token of the game view about to be built. The view factory calls it before it
    // instantiates the UI root's template, so that the root's components wake linked to the new
    // token rather than the previous game view's cancelled one; the constructor publishes it again.
    static void PublishViewCancellationToken(Platform::CancellationToken token) {
        State().Token = std::move(token);
    }
    // Written by the game view's constructor.
    static void PublishActiveUIRoot(ViewRef<IUIRoot> uiRoot) { State().UIRoot = std::move(uiRoot); }

    // Back to the state before any game view, for tests and a process that starts over.
    static void ResetViewState() { State() = {}; }

private:
    struct ViewState {
        Platform::CancellationToken Token;
        ViewRef<IUIRoot> UIRoot;
    };
    static ViewState& State() {
        static ViewState state;
        return state;
    }
};

// The cancellation source of a component that wakes now: linked to `own` and to the published view
// token when one is set, else to `own` alone, so cancelling `own` always reaches the holders. A
// view token that is already cancelled (the previous game view's, after a reset) is not linked to,
// so the component does not start out cancelled.
Platform::CancellationTokenSource CreateViewLinkedSource(const Platform::CancellationTokenSource& own);

}  // namespace Korvel::Views::Engine
