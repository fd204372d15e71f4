/*
 * Presses an interactable element from the test and checks what its listeners, its token and the
 * log saw. A press travels from Fire into InvokeListeners with the element's id as message, and on
 * to the listeners built by Waiting, which record themselves in the fixture's runs vector. Frames
 * are stepped by hand, so frame counts decide when a listener finishes or notices that its token
 * was cancelled. An element links to the view token while it is being created, so a test that
 * needs one must publish it before calling MakeElement.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene_object.h"
#include "view_fixture.h"
#include "views/game_view.h"
#include "views/interactable_element.h"

namespace {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;
using Platform::CancellationToken;
using Platform::Ref;
using Platform::Task;

// An element whose widget event is fired by the test.
class TestElement final : public Platform::ComponentOf<TestElement, InteractableElement> {
public:
    // Listeners receive the id as their message, which is why recorded names end in ":PlayButton".
    // The task is handed back so a test can keep one run open and press again meanwhile.
    Task<> Fire() { return InvokeListeners(Id()); }
    Task<bool> Wait() { return AwaitOngoingTasks("Press"); }
    CancellationToken Token() const { return CT(); }

protected:
    // Counts the call instead of hooking a widget, so presses come from Fire alone.
    void AssignInternalListener() override { ++assigned; }

public:
    int assigned = 0;
};

// Listeners made by Waiting capture the fixture and write into runs, so they may only execute
// while the fixture is alive.
class InteractableElementTest : public Testing::ViewFixture {
protected:
    Ref<TestElement> MakeElement(bool autoCancel = false) {
        Ref<Platform::SceneObject> object = Platform::SceneObject::CreateWithRect("PlayButton");
        // Woken on creation: the element links to whatever view token is published then.
        Ref<TestElement> element = object->AddComponent<TestElement>();
        element->AutoCancelOnPress = autoCancel;
        return element;
    }

    // One entry per listener call, in starting order. finished and cancelled are never both true,
    // and both stay false while the listener is still waiting.
    struct Run {
        std::string name;
        CancellationToken token;
        bool finished = false;
        bool cancelled = false;
    };
    // A listener that waits `frames` frames (watching its token), records itself and answers `result`.
    ElementListener Waiting(std::string name, int frames, bool result) {
        // A coroutine lambda reads its captures from the closure object, even after a wait, so the
        // listener must stay alive until its task has ended.
        return [this, name, frames, result](Platform::String message, CancellationToken ct) -> Task<bool> {
            runs.push_back({name + ":" + message.Value(), ct});
            // An index is kept rather than a reference because other listeners push into runs
            // while this one is suspended, and a growing vector moves its entries.
            const size_t index = runs.size() - 1;
            for (int i = 0; i < frames; ++i) {
                co_await Platform::NextFrame();
                // The token is looked at only after a frame has passed, so a cancelled listener
                // notes it on its next frame. With frames at 0 the loop is skipped and the
                // listener finishes at once.
                if (ct.IsCancellationRequested()) {
                    runs[index].cancelled = true;
                    co_return false;
                }
            }
            runs[index].finished = true;
            co_return result;
        };
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Run& run : runs) {
            names.push_back(run.name);
        }
        return names;
    }

    std::vector<Run> runs;
};

TEST_F(InteractableElementTest, CreationHooksTheWidgetOnce) {
    Ref<TestElement> element = MakeElement();
    EXPECT_EQ(element->assigned, 1);
    EXPECT_TRUE(element->Listeners().empty());
}

TEST_F(InteractableElementTest, APressWhileListenersRunIsRefusedWithAWarning) {
    Ref<TestElement> element = MakeElement();
    element->AddListener(Waiting("first", 2, true));
    element->AddListener(Waiting("second", 5, false));

    Task<> run = element->Fire();
    EXPECT_EQ(Names(), (std::vector<std::string>{"first:PlayButton", "second:PlayButton"}))
        << "both start before either is awaited";
    EXPECT_EQ(element->OngoingTasks().size(), 2U);

    // The listeners need 2 and 5 frames, so after one frame both are still waiting and the next
    // press lands inside the run.
    RunFrames(1);
    Task<> refused = element->Fire();
    // A refused press completes immediately, so awaiting it does not wait for the listeners
    // already running.
    EXPECT_TRUE(refused.IsCompleted());
    EXPECT_EQ(runs.size(), 2U) << "the second press runs nothing";
    EXPECT_EQ(EngineLines(Platform::LogChannel::Warning),
              (std::vector<std::string>{
                  "[InvokeListeners]: Attempting to click ButtonElement with ongoing tasks"}));

    ASSERT_TRUE(RunUntilComplete(run, 20));
    EXPECT_TRUE(runs[0].finished && runs[1].finished);
    EXPECT_TRUE(element->OngoingTasks().empty()) << "idle again after the run";
    EXPECT_TRUE(EngineLines(Platform::LogChannel::Error).empty()) << "a false answer is no error";

    // Listeners start inside the call itself, so the count goes from 2 to 4 without running a
    // frame.
    element->Fire();
    EXPECT_EQ(runs.size(), 4U) << "a press after the run runs again";
}

// With AutoCancelOnPress a press while running cancels the running listeners' token, waits one
// frame and starts every listener again with a fresh token; with or without a view token.
TEST_F(InteractableElementTest, AutoCancelOnPressCancelsTheRunAndStartsAgain) {
    for (bool withViewToken : {true, false}) {
        SCOPED_TRACE(withViewToken ? "linked to a view token" : "no view token");
        // The indexes below count from 0 in each pass. Clearing is fine here because the previous
        // pass ended with its four listeners done, and none will write to its old index again.
        runs.clear();
        Platform::CancellationTokenSource viewSource;
        if (withViewToken) {
            GameView::PublishViewCancellationToken(viewSource.Token());
        }
        Ref<TestElement> element = MakeElement(true);
        element->AddListener(Waiting("a", 5, true));
        element->AddListener(Waiting("b", 5, true));
        Task<> first = element->Fire();
        RunFrames(1);
        // Cancelling happens within this call, before any frame runs, so the old tokens already
        // report it on the next line.
        Task<> second = element->Fire();
        EXPECT_TRUE(runs[0].token.IsCancellationRequested());
        EXPECT_TRUE(runs[1].token.IsCancellationRequested());
        EXPECT_EQ(runs.size(), 2U) << "the new run waits one frame";
        // In this one frame the old listeners wake, see the cancelled token and stop, and the new
        // run adds entries 2 and 3.
        RunFrames(1);
        ASSERT_EQ(runs.size(), 4U);
        EXPECT_FALSE(runs[2].token.IsCancellationRequested());
        // Listeners of one run share a single token, so one cancel reaches them together.
        EXPECT_EQ(runs[2].token, runs[3].token);
        ASSERT_TRUE(RunUntilComplete(second, 20));
        EXPECT_TRUE(first.IsCompleted());
        EXPECT_TRUE(runs[0].cancelled && runs[1].cancelled);
        EXPECT_TRUE(runs[2].finished && runs[3].finished);
        EXPECT_TRUE(element->OngoingTasks().empty());
        EXPECT_TRUE(EngineLines(Platform::LogChannel::Error).empty());
        // The second pass expects no view token, so the one published in the first must not carry
        // over to it.
        GameView::ResetViewState();
    }
}

// The cancelled run ends a frame after the new one started; it must not clear the new run's
// tasks, or a third press would not be refused.
TEST_F(InteractableElementTest, ALateEndingCancelledRunLeavesTheNewRunListed) {
    Ref<TestElement> element = MakeElement(true);
    element->AddListener(Waiting("a", 10, true));
    element->Fire();
    RunFrames(1);
    element->Fire();
    // The restart uses up one frame, which leaves the new listener at most two of its ten. It is
    // therefore still running, and exactly one task must be listed.
    RunFrames(3);
    EXPECT_EQ(runs.size(), 2U);
    EXPECT_EQ(element->OngoingTasks().size(), 1U);
}

TEST_F(InteractableElementTest, TheViewTokenCancelsLinkedElementsOnly) {
    Platform::CancellationTokenSource viewSource;
    // Creation order is the point here: this element wakes before the token is published, the next
    // one after it.
    Ref<TestElement> before = MakeElement();
    GameView::PublishViewCancellationToken(viewSource.Token());
    Ref<TestElement> after = MakeElement();
    viewSource.Cancel();
    EXPECT_FALSE(before->Token().IsCancellationRequested()) << "woke before the token existed";
    EXPECT_TRUE(after->Token().IsCancellationRequested());

    // The previous game view's cancelled token: elements waking now must not start out cancelled.
    Ref<TestElement> afterReset = MakeElement();
    EXPECT_FALSE(afterReset->Token().IsCancellationRequested());
}

TEST_F(InteractableElementTest, ListenerErrorsAreLoggedAndEndTheRun) {
    Ref<TestElement> element = MakeElement();
    // This listener is a coroutine, so its exception surfaces a frame later through the task.
    element->AddListener([](Platform::String, CancellationToken) -> Task<bool> {
        co_await Platform::NextFrame();
        throw Platform::InvalidOperationException("listener broke");
    });
    // Without co_await or co_return this is a plain function, so the exception leaves the call
    // itself and there is no task to await.
    element->AddListener([](Platform::String, CancellationToken) -> Task<bool> {
        throw Platform::ArgumentException("thrown before any task");
    });
    Task<> run = element->Fire();
    EXPECT_NO_THROW(RunUntilComplete(run, 10));
    EXPECT_FALSE(run.IsFaulted());
    const std::vector<std::string> errors = EngineLines(Platform::LogChannel::Error);
    // Two listeners throw, yet the run logs a single error and completes without faulting.
    ASSERT_EQ(errors.size(), 1U);
    // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
    // the line may vary.
    EXPECT_EQ(errors[0].rfind("[InvokeListeners]: TestElement:InvokeListeners", 0), 0U) << errors[0];
    EXPECT_TRUE(element->OngoingTasks().empty());
}

TEST_F(InteractableElementTest, ListenersAreKeptOnceAndSubscriptionsAddAndRemoveThem) {
    Ref<TestElement> element = MakeElement();
    ElementListener a = Waiting("a", 0, true);
    ElementListener b = Waiting("b", 0, true);
    element->AddListener(a);
    element->AddListener(b);
    // Adding a listener again moves it to the end instead of listing it twice: a, b, a leaves b,
    // a.
    element->AddListener(a);
    EXPECT_EQ(element->Listeners(), (std::vector<ElementListener>{b, a}));

    auto subscription = element->CreateSubscription(Waiting("c", 0, true));
    EXPECT_EQ(element->Listeners().size(), 3U) << "created enabled";
    subscription->Disable();
    EXPECT_EQ(element->Listeners(), (std::vector<ElementListener>{b, a}));
    subscription->Toggle(true);
    EXPECT_EQ(element->Listeners().size(), 3U);
    element->RemoveListener(a);
    EXPECT_EQ(element->Listeners().size(), 2U);
    // At this point b and the subscription's listener are left, so disposing the subscription
    // leaves b alone.
    subscription->Dispose();
    EXPECT_EQ(element->Listeners(), (std::vector<ElementListener>{b}));

    element->Dispose();
    EXPECT_TRUE(element->Listeners().empty());
    RunFrames(1);
    EXPECT_FALSE(element.IsNull()) << "an element's Dispose leaves its object";
    Platform::Destroy(element->SceneObjectRef());
    RunFrames(1);
    EXPECT_NO_THROW(subscription->Enable()) << "a subscription outliving its element does nothing";
}

TEST_F(InteractableElementTest, TheJointWaitAnswersWhetherEveryListedTaskWasTrue) {
    Ref<TestElement> element = MakeElement();
    Task<bool> idle = element->Wait();
    ASSERT_TRUE(RunUntilComplete(idle, 2));
    EXPECT_TRUE(idle.Result()) << "nothing listed gives true";

    element->AddListener(Waiting("a", 3, true));
    element->AddListener(Waiting("b", 3, false));
    (void)element->Fire();
    // Joins the same two tasks the run is awaiting, so the answer depends on the run resuming
    // first and emptying the list.
    Task<bool> waited = element->Wait();
    ASSERT_TRUE(RunUntilComplete(waited, 10));
    EXPECT_TRUE(waited.Result()) << "the run cleared its list before the wait looked at it";
}

TEST_F(InteractableElementTest, SetIdWarnsWhenTheTemplateChoseTheId) {
    Ref<TestElement> element = MakeElement();
    element->SetId("Quiet");
    EXPECT_TRUE(EngineLines(Platform::LogChannel::Warning).empty());
    // The same call that was silent above now warns, but the id still changes. The warning quotes
    // both the object's name and the id being replaced.
    element->OverrideId = true;
    element->SetId("New");
    EXPECT_EQ(element->Id(), "New");
    EXPECT_EQ(
        EngineLines(Platform::LogChannel::Warning),
        (std::vector<std::string>{"[SetId]: Overriding PlayButton Id for: \"New\" in runtime when it has "
                                  "already been overridden to \"Quiet\" in the Inspector."}));
}

}  // namespace
