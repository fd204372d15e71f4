/*
 * Checks the error types: how the base error is found, what message and full text they produce,
 * how nested aggregates are flattened, and whether a captured error keeps its concrete type.
 * Errors are handled through shared pointers, built by two small helpers. Several checks compare
 * those pointers, so they require the very same error object and not just one with an equal
 * message. The text checks compare whole strings, including line breaks.
 */
#include "platform/runtime/exception.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform;

namespace {

// Returns the shared base pointer type, so results can be nested as inner errors or put straight
// into an aggregate's list.
ExceptionPtr General(std::string message, ExceptionPtr inner = nullptr) {
    return std::make_shared<GeneralException>(std::move(message), std::move(inner));
}

ExceptionPtr Aggregate(std::vector<ExceptionPtr> inner) {
    return std::make_shared<AggregateException>(std::move(inner));
}

}  // namespace

TEST(Exception, GetBaseExceptionFollowsTheDotNetRules) {
    // An error walks its inner-error chain to the end (an aggregate's inner error is its first one);
    // an aggregate steps only through aggregates of exactly one inner error.
    const ExceptionPtr a = General("a");
    const ExceptionPtr b = General("b");
    const ExceptionPtr aOverB = General("a", b);
    // Holds two errors, so as the starting error it is its own base; reached through a plain
    // error's chain it leads on to a, its first one.
    const ExceptionPtr pair = Aggregate({a, b});
    struct Case {
        const char* name;
        ExceptionPtr error;
        ExceptionPtr base;
    };
    const Case cases[] = {
        {"plain error", a, a},
        {"error with inner error", aOverB, b},
        {"error over an aggregate", General("x", pair), a},
        {"aggregate of one", Aggregate({a}), a},
        {"aggregate of one error with an inner error", Aggregate({aOverB}), aOverB},
        {"nested aggregates of one", Aggregate({Aggregate({a})}), a},
        {"aggregate of two", pair, pair},
        {"aggregate of one aggregate of two", Aggregate({pair}), pair},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The method is handed the shared pointer to the same object it is called on, which lets
        // it return that pointer when the error is its own base. In the "aggregate of one error
        // with an inner error" case the walk stops at aOverB, since aOverB is no aggregate, and
        // does not go on to b.
        EXPECT_EQ(c.error->GetBaseException(c.error), c.base);
    }
}

TEST(ArgumentOutOfRangeException, MessageNamesTheParameterBeforeTheActualValue) {
    EXPECT_EQ(ArgumentOutOfRangeException("index", "5").Message(),
              "Specified argument was out of the range of valid values.\nParameter name: index\n"
              "Actual value was 5.");
    EXPECT_EQ(ArgumentOutOfRangeException("index").Message(),
              "Specified argument was out of the range of valid values.\nParameter name: index");
    // With an empty parameter name the "Parameter name" line is left out, while the actual value
    // still follows the custom message.
    EXPECT_EQ(ArgumentOutOfRangeException({}, "5", "Out.").Message(), "Out.\nActual value was 5.");
}

// The texts the runtime writes, which reach the log lines.
TEST(Exception, TextsAreTheRuntimes) {
    const AggregateException pair({General("a"), General("b")});
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // The aggregate's full text shows its first error twice, once after the arrow as the inner
    // error and again as #0 in the numbered list. An aggregate without errors ends its message at
    // the full stop, with no trailing space or brackets.
    const Case cases[] = {
        {"null argument", ArgumentNullException("name").Message(),
         "Value cannot be null.\nParameter name: name"},
        {"null argument text", ArgumentNullException("name").ToString(),
         "System.ArgumentNullException: Value cannot be null.\nParameter name: name"},
        {"argument", ArgumentNamedException("Part length has to be positive.", "x").Message(),
         "Part length has to be positive.\nParameter name: x"},
        {"argument without a name", ArgumentNamedException("Bad.", "").Message(), "Bad."},
        {"aggregate message", pair.Message(), "One or more errors occurred. (a) (b)"},
        {"aggregate without errors", AggregateException(std::vector<ExceptionPtr>{}).Message(),
         "One or more errors occurred."},
        {"aggregate text", pair.ToString(),
         "System.AggregateException: One or more errors occurred. (a) (b) ---> System.Exception: a\n"
         "   --- End of inner exception stack trace ---\n"
         "---> (Inner Exception #0) System.Exception: a<---\n\n"
         "---> (Inner Exception #1) System.Exception: b<---\n"},
        {"error with an inner error", General("outer", General("inner"))->ToString(),
         "System.Exception: outer ---> System.Exception: inner\n   --- End of inner exception stack trace "
         "---"},
        {"cast", InvalidCastException().Message(), "Specified cast is not valid."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.expected) << c.name;
    }
}

TEST(AggregateException, FlattenReplacesNestedAggregatesInPlace) {
    const ExceptionPtr a = General("a");
    const ExceptionPtr b = General("b");
    const ExceptionPtr c = General("c");
    // Two levels deep on the left: {a, {b}} and then c. Flattening puts the contents where the
    // nested aggregate stood, so the order is a, b, c rather than c first.
    const AggregateException nested({Aggregate({a, Aggregate({b})}), c});
    const auto flat = nested.Flatten();
    ASSERT_EQ(flat->InnerExceptions().size(), 3u);
    EXPECT_EQ(flat->InnerExceptions()[0], a);
    EXPECT_EQ(flat->InnerExceptions()[1], b);
    EXPECT_EQ(flat->InnerExceptions()[2], c);
    // The message is built from the flattened list, so b shows up directly and not inside a nested
    // aggregate's message.
    EXPECT_EQ(flat->Message(), "One or more errors occurred. (a) (b) (c)");
}

TEST(Exception, CapturedErrorsKeepTheirKindAndDetails) {
    // What a task stores and rethrows is a clone: it must be the same kind with the same details.
    try {
        throw ArgumentNamedException("Part length has to be positive.", "partLength");
    } catch (...) {
        // Must run inside the handler, while there is a current exception to capture.
        const ExceptionPtr captured = CaptureCurrentException();
        const auto named = As<ArgumentNamedException>(captured);
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->ParamName(), "partLength");
        // Throwing through the base pointer must still raise the concrete type, or handlers for
        // that type would not match after a rethrow.
        EXPECT_THROW(captured->Throw(), ArgumentNamedException);
    }
}
