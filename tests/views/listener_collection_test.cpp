/*
 * Pins down how a listener collection orders, runs and drops its listeners. Most tests register
 * listeners made by Recording, which append "name:value" to a shared call log, then compare that
 * log with the expected order. Invoke does not wait for the tasks its listeners return, so tests
 * with suspended listeners run frames by hand to let them finish. Subscriptions returned by Add
 * are exercised both while the collection lives and after it has gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/frame_scheduler.h"
#include "support/frame_fixture.h"
#include "views/listener_collection.h"

namespace {

using Korvel::Views::Listener;
using Korvel::Views::ListenerCollection;
using Platform::CancellationToken;
using Platform::Task;

class ListenerCollectionTest : public Testing::FrameFixture {
protected:
    // A listener that records its name and the value, then answers true.
    Listener<int> Recording(std::string name) {
        // The body never suspends, so its entry is in the log before Invoke reaches the next
        // listener. The order checks depend on that.
        return [this, name](int value, CancellationToken) -> Task<bool> {
            calls.push_back(name + ":" + std::to_string(value));
            co_return true;
        };
    }
    // Finds the order by really invoking the collection with 0: an entry "B:0" is cut at the colon
    // to "B". The log is cleared before and after, so entries a test recorded earlier are lost,
    // and a listener name must not contain a colon.
    std::vector<std::string> Order(const ListenerCollection<int>& collection) {
        std::vector<std::string> names;
        calls.clear();
        collection.Invoke(0, {});
        for (const std::string& call : calls) {
            names.push_back(call.substr(0, call.find(':')));
        }
        calls.clear();
        return names;
    }

    std::vector<std::string> calls;
};

TEST_F(ListenerCollectionTest, AddingAnEqualListenerMovesItToTheEnd) {
    ListenerCollection<int> collection;
    Listener<int> a = Recording("A");
    Listener<int> b = Recording("B");
    auto firstA = collection.Add(a);
    collection.Add(b);
    auto secondA = collection.Add(a);
    EXPECT_EQ(Order(collection), (std::vector<std::string>{"B", "A"}));

    // This handle dates from before the second Add, yet it removes the one entry left for A.
    // Disposing the second handle then finds nothing to remove.
    firstA->Dispose();
    EXPECT_EQ(Order(collection), (std::vector<std::string>{"B"})) << "either handle removes A";
    secondA->Dispose();
    EXPECT_EQ(Order(collection), (std::vector<std::string>{"B"}));
    collection.Remove(a);
    EXPECT_EQ(collection.Listeners().size(), 1U) << "removing an absent listener is ignored";
}

TEST_F(ListenerCollectionTest, SubscriptionEnableMovesToTheEndAndDisposeCanBeUndone) {
    ListenerCollection<int> collection;
    auto a = collection.Add(Recording("A"));
    auto b = collection.Add(Recording("B"));
    auto c = collection.Add(Recording("C"));
    a->Disable();
    EXPECT_EQ(Order(collection), (std::vector<std::string>{"B", "C"}));
    a->Enable();
    EXPECT_EQ(Order(collection), (std::vector<std::string>{"B", "C", "A"}));
    // Enabling a subscription that is already enabled still moves it: B, C, A becomes C, A, B.
    b->Toggle(true);
    EXPECT_EQ(Order(collection), (std::vector<std::string>{"C", "A", "B"}));
    c->Dispose();
    // Switching off a subscription that is already disposed changes nothing and does not stop the
    // later Enable from bringing it back.
    c->Toggle(false);
    EXPECT_EQ(Order(collection), (std::vector<std::string>{"A", "B"}));
    c->Enable();
    EXPECT_EQ(Order(collection), (std::vector<std::string>{"A", "B", "C"}))
        << "a disposed subscription revives";
}

TEST_F(ListenerCollectionTest, InvokeOnAnEmptyCollectionDoesNothing) {
    ListenerCollection<int> collection;
    EXPECT_NO_THROW(collection.Invoke(1, {}));
    EXPECT_TRUE(calls.empty());
}

TEST_F(ListenerCollectionTest, ASlowListenerDelaysNeitherInvokeNorTheNextListener) {
    ListenerCollection<int> collection;
    bool slowDone = false;
    // The lambda reaches slowDone and the log by reference after it has suspended, so it and the
    // collection holding it must stay alive until the frames below have run.
    collection.Add([&](int, CancellationToken) -> Task<bool> {
        calls.push_back("slow started");
        for (int i = 0; i < 5; ++i) {
            co_await Platform::NextFrame();
        }
        slowDone = true;
        co_return true;
    });
    collection.Add(Recording("fast"));
    collection.Invoke(7, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"slow started", "fast:7"}));
    EXPECT_FALSE(slowDone);
    // The slow listener waits for five frames; the sixth is a margin.
    RunFrames(6);
    EXPECT_TRUE(slowDone) << "the dropped task keeps running";
}

TEST_F(ListenerCollectionTest, FailingAndCancelledListenersAffectNobody) {
    ListenerCollection<int> collection;
    // The throw comes after a suspension, so it ends up in the dropped task and cannot surface
    // from Invoke.
    collection.Add([](int, CancellationToken) -> Task<bool> {
        co_await Platform::NextFrame();
        throw Platform::InvalidOperationException("listener failed");
    });
    collection.Add(Recording("after"));
    Platform::CancellationTokenSource source;
    // The token is cancelled before Invoke, yet "after:1" is still expected: a cancelled token
    // does not keep listeners from being called.
    source.Cancel();
    EXPECT_NO_THROW(collection.Invoke(1, source.Token()));
    EXPECT_NO_THROW(collection.Invoke(2, {}));
    RunFrames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"after:1", "after:2"}));
}

TEST_F(ListenerCollectionTest, ASynchronousThrowEndsTheWalk) {
    ListenerCollection<int> collection;
    // With no co_await or co_return this lambda is a plain function, so the exception leaves the
    // call itself instead of being stored in a task. Invoke lets it through and later listeners
    // are not reached.
    collection.Add(
        [](int, CancellationToken) -> Task<bool> { throw Platform::InvalidOperationException("sync"); });
    collection.Add(Recording("later"));
    EXPECT_THROW(collection.Invoke(1, {}), Platform::InvalidOperationException);
    EXPECT_TRUE(calls.empty());
}

// Adding or removing listeners from inside a listener neither aborts the walk nor runs anyone
// twice: the walk goes over the list as it was when Invoke began.
TEST_F(ListenerCollectionTest, ListenersChangingTheCollectionDuringInvokeTakeEffectNextTime) {
    ListenerCollection<int> collection;
    Listener<int> late = Recording("late");
    Listener<int> b = Recording("B");
    // Declared ahead of the listener that captures it by reference and filled by Add, which must
    // happen before Invoke, since the listener disposes it. After the first walk A and B are gone
    // and late has joined behind C, giving "C:2", "late:2".
    std::shared_ptr<Korvel::Views::ListenerSubscription<int>> self;
    Listener<int> a = [&](int value, CancellationToken) -> Task<bool> {
        calls.push_back("A:" + std::to_string(value));
        collection.Add(late);
        collection.Remove(b);
        self->Dispose();
        co_return true;
    };
    self = collection.Add(a);
    collection.Add(b);
    collection.Add(Recording("C"));
    collection.Invoke(1, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"A:1", "B:1", "C:1"}));
    calls.clear();
    collection.Invoke(2, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"C:2", "late:2"}));
}

TEST_F(ListenerCollectionTest, SubscriptionsOutlivingTheirCollectionDoNothing) {
    auto collection = std::make_unique<ListenerCollection<int>>();
    auto subscription = collection->Add(Recording("A"));
    collection.reset();
    EXPECT_NO_THROW(subscription->Enable());
    EXPECT_NO_THROW(subscription->Dispose());
}

}  // namespace
