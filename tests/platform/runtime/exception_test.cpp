#include "platform/runtime/exception.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform;

namespace {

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
        EXPECT_EQ(c.error->GetBaseException(c.error), c.base);
    }
}

TEST(ArgumentOutOfRangeException, MessageNamesTheParameterBeforeTheActualValue) {
    EXPECT_EQ(ArgumentOutOfRangeException("index", "5").Message(),
              "Specified argument was out of the range of valid values. (Parameter 'index')\n"
              "Actual value was 5.");
    EXPECT_EQ(ArgumentOutOfRangeException("index").Message(),
              "Specified argument was out of the range of valid values. (Parameter 'index')");
    EXPECT_EQ(ArgumentOutOfRangeException({}, "5", "Out.").Message(), "Out.\nActual value was 5.");
}

TEST(AggregateException, FlattenReplacesNestedAggregatesInPlace) {
    const ExceptionPtr a = General("a");
    const ExceptionPtr b = General("b");
    const ExceptionPtr c = General("c");
    const AggregateException nested({Aggregate({a, Aggregate({b})}), c});
    const auto flat = nested.Flatten();
    ASSERT_EQ(flat->InnerExceptions().size(), 3u);
    EXPECT_EQ(flat->InnerExceptions()[0], a);
    EXPECT_EQ(flat->InnerExceptions()[1], b);
    EXPECT_EQ(flat->InnerExceptions()[2], c);
    EXPECT_EQ(flat->Message(), "One or more errors occurred. (a) (b) (c)");
}

TEST(Exception, CapturedErrorsKeepTheirKindAndDetails) {
    // What a task stores and rethrows is a clone: it must be the same kind with the same details.
    try {
        throw ArgumentNamedException("Part length has to be positive.", "partLength");
    } catch (...) {
        const ExceptionPtr captured = CaptureCurrentException();
        const auto named = As<ArgumentNamedException>(captured);
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->ParamName(), "partLength");
        EXPECT_THROW(captured->Throw(), ArgumentNamedException);
    }
}
