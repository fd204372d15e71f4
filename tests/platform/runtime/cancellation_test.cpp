/*
 * Pins down what cancelling a source does to the callbacks registered on its token. They run
 * inside Cancel, newest first, and errors they throw are held back until the rest have run.
 * Callbacks append letters to a string, so the string shows both which of them ran and in what
 * order.
 */
#include "platform/runtime/cancellation.h"

#include <gtest/gtest.h>

#include <string>

#include "support/frame_fixture.h"

using namespace Platform;

namespace {

class CancellationTest : public Testing::FrameFixture {};

}  // namespace

TEST_F(CancellationTest, RegistrationDisposedByAnEarlierCallbackDoesNotRun) {
    CancellationTokenSource source;
    std::string ran;
    CancellationTokenRegistration older = source.Token().Register([&] { ran += 'o'; });
    CancellationTokenRegistration newer = source.Token().Register([&] {
        ran += 'n';
        // After Dispose the callback must not run: what it refers to may be gone with the registration.
        older.Dispose();
    });
    // The newer callback runs first and so gets to dispose the older one before its turn comes.
    source.Cancel();
    EXPECT_EQ(ran, "n");
}

TEST_F(CancellationTest, CallbackErrorsAreGatheredAfterEveryCallbackRan) {
    CancellationTokenSource source;
    std::string ran;
    auto a = source.Token().Register([&] { ran += 'a'; });
    auto b = source.Token().Register([&] {
        ran += 'b';
        throw InvalidOperationException("b");
    });
    auto c = source.Token().Register([&] {
        ran += 'c';
        throw TimeoutException("c");
    });
    try {
        source.Cancel();
        FAIL() << "expected the callbacks' errors";
    } catch (const AggregateException& e) {
        ASSERT_EQ(e.InnerExceptions().size(), 2u);
        // The errors follow running order, not registration order: c was registered last, so it
        // ran and failed first.
        EXPECT_EQ(e.InnerExceptions()[0]->Message(), "c");
        EXPECT_EQ(e.InnerExceptions()[1]->Message(), "b");
    }
    EXPECT_EQ(ran, "cba");
    EXPECT_TRUE(source.IsCancellationRequested());
    // A second Cancel neither runs the callbacks again nor repeats their errors.
    EXPECT_NO_THROW(source.Cancel());
}

TEST_F(CancellationTest, CallbackRegisteredDuringCancelRunsAtOnce) {
    CancellationTokenSource source;
    std::string ran;
    CancellationTokenRegistration late;
    auto first = source.Token().Register([&] {
        ran += 'a';
        // Cancellation is already requested here, so Register runs the callback before it returns,
        // which puts b between a and c.
        late = source.Token().Register([&] { ran += 'b'; });
        ran += 'c';
    });
    source.Cancel();
    EXPECT_EQ(ran, "abc");
}
