/*
 * Covers what a Delegate can wrap (bound members, lambdas, free functions, nothing at all) and
 * when two of them count as equal. Equality and hash follow the target and member, the function,
 * or the single act of wrapping a lambda, which lets sets drop duplicates. A delegate bound
 * through a shared pointer only watches its target, and calling it after the target is gone yields
 * a default result instead of an error.
 */
#include "platform/runtime/delegate.h"
#include "platform/runtime/task.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

using namespace Platform;

namespace {

// The methods scale their argument by 1, 2 and 10, so the total tells which of them ran.
struct Counter {
    int count = 0;
    void Add(int n) { count += n; }
    void Twice(int n) { count += 2 * n; }
    virtual void Virtual(int n) { count += 10 * n; }
    virtual ~Counter() = default;
};

// Has a method with the same name and signature as Counter's, so that a match by those alone would
// be noticed.
struct OtherCounter {
    int count = 0;
    void Add(int n) { count += n; }
};

int freeCalls = 0;
void FreeAdd(int n) {
    freeCalls += n;
}
void FreeOther(int) {}

}  // namespace

TEST(Delegate, BoundMembersCompareByTargetAndMember) {
    Counter a;
    Counter b;
    OtherCounter other;
    using D = Delegate<void(int)>;

    EXPECT_EQ(D::Bind(&a, &Counter::Add), D::Bind(&a, &Counter::Add));
    // C++ leaves the comparison of pointers to virtual members unspecified, so this case needs its
    // own check.
    EXPECT_EQ(D::Bind(&a, &Counter::Virtual), D::Bind(&a, &Counter::Virtual));
    EXPECT_NE(D::Bind(&a, &Counter::Add), D::Bind(&b, &Counter::Add));
    EXPECT_NE(D::Bind(&a, &Counter::Add), D::Bind(&a, &Counter::Twice));
    EXPECT_NE(D::Bind(&a, &Counter::Add), D::Bind(&a, &Counter::Virtual));
    EXPECT_NE(D::Bind(&a, &Counter::Add), D::Bind(&other, &OtherCounter::Add));

    D::Bind(&a, &Counter::Twice)(3);
    D::Bind(&a, &Counter::Virtual)(1);
    // 2 x 3 from Twice plus 10 x 1 from Virtual.
    EXPECT_EQ(a.count, 16);
}

TEST(Delegate, EachWrappedLambdaIsItsOwnIdentitySharedByCopies) {
    int calls = 0;
    auto body = [&calls](int n) { calls += n; };
    Delegate<void(int)> first = body;
    Delegate<void(int)> second = body;
    Delegate<void(int)> copy = first;

    // Lambdas cannot be compared, so wrapping the same one twice gives two identities; only
    // copying the delegate keeps one.
    EXPECT_NE(first, second);
    EXPECT_EQ(first, copy);
    EXPECT_EQ(first.Hash(), copy.Hash());
    copy(4);
    EXPECT_EQ(calls, 4);
}

TEST(Delegate, FreeFunctionsCompareByFunction) {
    using D = Delegate<void(int)>;
    EXPECT_EQ(D(&FreeAdd), D(&FreeAdd));
    EXPECT_NE(D(&FreeAdd), D(&FreeOther));
    // The counter is global and keeps its value between tests, so it is cleared before the call.
    freeCalls = 0;
    D{&FreeAdd}(2);
    EXPECT_EQ(freeCalls, 2);
}

TEST(Delegate, HashesStablySoSetsDeduplicate) {
    Counter a;
    using D = Delegate<void(int)>;
    D lambda = [](int) {};
    std::unordered_set<D> set;
    set.insert(D::Bind(&a, &Counter::Add));
    set.insert(D::Bind(&a, &Counter::Add));
    set.insert(lambda);
    set.insert(lambda);
    set.insert(D(&FreeAdd));
    set.insert(D(&FreeAdd));
    // Six inserts leave three entries: the bound member, the lambda and the free function. The
    // lambda counts once because the same delegate was inserted twice.
    EXPECT_EQ(set.size(), 3u);
    EXPECT_EQ(set.count(D::Bind(&a, &Counter::Add)), 1u);
}

TEST(Delegate, EmptyDelegateIsNullAndThrowsWhenCalled) {
    Delegate<int()> empty;
    Delegate<int()> fromNull = nullptr;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_EQ(empty, fromNull);
    EXPECT_THROW(empty(), NullReferenceException);
    // A null function pointer gives an empty delegate, whereas binding a member to a null object,
    // below, fails at once instead of at the first call.
    Delegate<void(int)> nullFunction = static_cast<void (*)(int)>(nullptr);
    EXPECT_FALSE(nullFunction);
    EXPECT_THROW(Delegate<void(int)>::Bind(static_cast<Counter*>(nullptr), &Counter::Add),
                 ArgumentNullException);
}

TEST(Delegate, WeaklyBoundMemberStopsCallingOnceTheObjectIsGone) {
    auto counter = std::make_shared<Counter>();
    Counter* raw = counter.get();
    auto weak = Delegate<void(int)>::Bind(counter, &Counter::Add);
    // Weak and raw bindings to the same object and member are equal, so either can be used to find
    // the other.
    EXPECT_EQ(weak, Delegate<void(int)>::Bind(raw, &Counter::Add));
    weak(5);
    EXPECT_EQ(counter->count, 5);
    EXPECT_EQ(counter.use_count(), 1) << "the delegate must not keep its target alive";
    counter.reset();
    EXPECT_NO_THROW(weak(5));

    auto value = std::make_shared<std::string>("x");
    auto size = Delegate<std::size_t()>::Bind(value, &std::string::size);
    EXPECT_EQ(size(), 1u);
    value.reset();
    // With no string left to ask, the call returns the zero value of its result type.
    EXPECT_EQ(size(), 0u);

    // A listener that answers with a task still answers once its target is gone: with a finished
    // one, since its caller awaits whatever comes back.
    struct Listener {
        Task<bool> Answer(int) { return FromResult(true); }
        Task<> Done() { return CompletedTask(); }
    };
    auto listener = std::make_shared<Listener>();
    auto answer = Delegate<Task<bool>(int)>::Bind(listener, &Listener::Answer);
    auto done = Delegate<Task<>()>::Bind(listener, &Listener::Done);
    EXPECT_TRUE(answer(1).Result());
    listener.reset();
    // An empty task would break a caller that awaits it, so the answer is a completed task holding
    // the default result, false.
    const Task<bool> late = answer(1);
    ASSERT_TRUE(late.IsValid());
    EXPECT_TRUE(late.IsCompletedSuccessfully());
    EXPECT_FALSE(late.Result());
    ASSERT_TRUE(done().IsValid());
    EXPECT_TRUE(done().IsCompletedSuccessfully());
}

TEST(Delegate, PassesArgumentsAndReturnsResults) {
    Delegate<std::string(const std::string&, int)> repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += s;
        }
        return out;
    };
    EXPECT_EQ(repeat("ab", 3), "ababab");
    std::vector<int> moved;
    // The vector must arrive by reference; if the delegate copied it, the caller's would stay
    // empty.
    Delegate<void(std::vector<int>&)> push = [](std::vector<int>& v) { v.push_back(1); };
    push(moved);
    EXPECT_EQ(moved.size(), 1u);
}
