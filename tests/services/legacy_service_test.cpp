/*
 * Drives the request and caching helpers of LegacyService through SampleService, a subclass whose
 * public methods forward to them and whose body a test can replace. A request logs a line, runs
 * the body and, on success, stores the returned model in the in-memory database before the
 * awaiting caller resumes; failures and cancellation store nothing. The fixture hands the same
 * logger and database to the service and to the assertions, so effects are checked at their
 * source. Tests for unfinished work hold the body open with a completion source and then run
 * frames by hand.
 */
#include "services/legacy_service.h"

#include <gtest/gtest.h>

#include "services/service_test_records.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"

namespace Korvel::Services {
namespace {

using Models::ServiceTestEnvelope;
using Models::ServiceTestRecord;
using Shared::ResultType;
using Record = Result<ServiceTestRecord>;

// A service whose bodies the test scripts.
class SampleService : public LegacyService {
public:
    using LegacyService::LegacyService;
    using Body = std::function<Platform::Task<Record>(Platform::CancellationToken)>;

    // Completes synchronously, which is why many tests read the task's result without running a
    // frame.
    Body body = [](Platform::CancellationToken) {
        return Platform::FromResult(Record(ServiceTestRecord("sword", 1)));
    };
    // Goes up in Buy, Cached and CachedBy but not in Swap. The caching tests read it as a miss
    // counter: a call that leaves it unchanged was answered from the cache.
    int bodyCalls = 0;

    Platform::Task<Record> Buy(Platform::String productId, Platform::CancellationToken ct) {
        // The body ignores the product id, so the id that gets stored is the one in the returned
        // record. Tests that look for "sword" depend on the scripted record, not on this argument.
        return SendLocalRequest(
            [this](Platform::String, Platform::CancellationToken token) {
                ++bodyCalls;
                return body(token);
            },
            productId, ct, "Buy");
    }
    // Takes the caller name as an argument, unlike Buy, so that a test can also pass null and see
    // what the log line looks like then.
    Platform::Task<Record> Swap(int count, Platform::String name, Platform::CancellationToken ct,
                                Platform::String caller) {
        return SendLocalRequest(
            [this](int, Platform::String, Platform::CancellationToken t) { return body(t); }, count, name, ct,
            caller);
    }
    Platform::Task<Result<>> GetTime(Platform::String parameter, Platform::CancellationToken ct) {
        return SendLocalRequest(
            [](Platform::String, Platform::CancellationToken) {
                // A success that carries no model, so this request leaves nothing to store.
                return Platform::FromResult(Result<>(true));
            },
            parameter, ct, "GetTime");
    }
    Platform::Task<Result<ServiceTestEnvelope>> Apply(ServiceTestEnvelope envelope,
                                                      Platform::CancellationToken ct) {
        // The lambda captures its own copy of the envelope, so it does not depend on how long the
        // parameter lives.
        return SendLocalRequestWithDTO(
            [envelope](Platform::CancellationToken) {
                return Platform::FromResult(Result<ServiceTestEnvelope>(envelope));
            },
            ct, "Apply");
    }
    // With a null key the parameter tells entries apart: Cached(1, nullptr) and Cached(2, nullptr)
    // each run the body once.
    Platform::Task<Record> Cached(int parameter, Platform::String key, Platform::CancellationToken ct) {
        return UseCaching<ServiceTestRecord>(
            [this](int, Platform::CancellationToken t, std::shared_ptr<Shared::IKorvelLogger>) {
                ++bodyCalls;
                return body(t);
            },
            ct, Logger(), key, parameter);
    }
    // A template so that tests can pair records, integers and strings. The key is left null, so
    // the two parameters have to tell calls apart.
    template <typename P1, typename P2>
    Platform::Task<Record> CachedBy(P1 first, P2 second, Platform::CancellationToken ct) {
        return UseCaching<ServiceTestRecord>(
            [this](P1, P2, Platform::CancellationToken t, std::shared_ptr<Shared::IKorvelLogger>) {
                ++bodyCalls;
                return body(t);
            },
            ct, Logger(), nullptr, first, second);
    }
    using LegacyService::CreateServerMethodNotImplementedException;
};

// The members are built in declaration order and each initializer reads earlier ones: logger, then
// database, then dependencies, then service. Reordering them would pass null pointers along.
class LegacyServiceTest : public Testing::FrameFixture {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::shared_ptr<InMemoryDatabase> database = std::make_shared<InMemoryDatabase>(logger);
    // The cache is created here, once per test, so no entry survives into the next test.
    std::shared_ptr<ServiceDependencies> dependencies = std::make_shared<ServiceDependencies>(
        "1.0.0", database, std::make_shared<InMemoryCache>(logger), logger, nullptr);
    std::shared_ptr<SampleService> service = std::make_shared<SampleService>(dependencies);
    // Cancelling cannot be undone, so a test that still needs live tokens afterwards must use a
    // source of its own.
    Platform::CancellationTokenSource source;

    bool Stored(const char* id) {
        return database->ContainsModel(Shared::ModelTypeOf<ServiceTestRecord>(), id);
    }
};

// Awaits the request and reports whether its record was stored by the time the result arrived.
Platform::Task<bool> StoredWhenSeen(Platform::Task<Record> request,
                                    std::shared_ptr<InMemoryDatabase> database) {
    // The check has to follow the co_await directly. It then sees the database as the resumed
    // caller does, whereas a check made after the frames have run would also pass if storing came
    // too late.
    Record result = co_await request;
    co_return result.Model.ID == "sword" &&
        database->ContainsModel(Shared::ModelTypeOf<ServiceTestRecord>(), "sword");
}

TEST_F(LegacyServiceTest, LogsTheRequestRunsTheBodyAndStoresBeforeTheCallerSeesTheResult) {
    Platform::TaskCompletionSource<Record> later;
    // The lambda holds a copy of the completion source, yet completing the outer one below
    // finishes the task it returned, because copies share one completion.
    service->body = [later](Platform::CancellationToken) { return later.GetTask(); };
    auto seen = StoredWhenSeen(service->Buy("sword", source.Token()), database);
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries()[0].Message, "Sending local request Buy with parameter sword");
    EXPECT_EQ(logger->Entries()[0].Caller, "SendLocalRequest");
    EXPECT_EQ(logger->Entries()[0].Color, "#30d6ff");
    EXPECT_EQ(service->bodyCalls, 1);
    // The body has started but has no result yet, so nothing may be stored.
    EXPECT_FALSE(Stored("sword"));

    later.TrySetResult(Record(ServiceTestRecord("sword", 3)));
    RunUntilComplete(seen);
    EXPECT_TRUE(seen.Result());
    // The default body would have given 1; the value 3 shows that the late result was stored.
    EXPECT_EQ(database->GetOrDefault<ServiceTestRecord>("sword", "test").Value, 3);
}

TEST_F(LegacyServiceTest, SynchronousBodyCompletesWithinTheCall) {
    auto task = service->Buy("sword", source.Token());
    // No frame has been run: a body that finishes at once must leave a finished task and a stored
    // record.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), Record(ServiceTestRecord("sword", 1)));
    EXPECT_TRUE(Stored("sword"));
}

TEST_F(LegacyServiceTest, CancelledTokenEndsTheRequestWithTheCancellationError) {
    // Cancelling before the call does not stop the request from being logged or the body from
    // running once. It only discards the result, so the record is not stored.
    source.Cancel();
    auto task = service->Buy("sword", source.Token());
    RunFrames(2);
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(service->bodyCalls, 1);
    EXPECT_EQ(logger->Entries().size(), 1u);
    EXPECT_FALSE(Stored("sword"));
}

TEST_F(LegacyServiceTest, CancellationWhileTheBodyRunsDropsItsLaterResult) {
    Platform::TaskCompletionSource<Record> later;
    service->body = [later](Platform::CancellationToken) { return later.GetTask(); };
    auto task = service->Buy("sword", source.Token());
    RunFrames(1);
    // The order matters: the body is still pending when the task ends as cancelled, and its result
    // comes only afterwards. The two frames after that give a wrongly surviving continuation the
    // chance to store the record; without them the last check would prove little.
    source.Cancel();
    RunFrames(2);
    EXPECT_TRUE(task.IsCanceled());
    later.TrySetResult(Record(ServiceTestRecord("sword", 3)));
    RunFrames(2);
    EXPECT_FALSE(Stored("sword"));
}

TEST_F(LegacyServiceTest, FailuresBecomeResultsAndAreNeverStored) {
    struct Case {
        const char* name;
        SampleService::Body body;
        ResultType type;
        const char* developerMessage;  // null: only the prefix is checked
        const char* key;
    };
    const std::vector<Case> cases = {
        {"throws",
         [](Platform::CancellationToken) -> Platform::Task<Record> {
             // The co_return is never reached, but it makes the lambda a coroutine, so the
             // exception goes into the returned task instead of leaving the call to body.
             throw Platform::InvalidOperationException("boom");
             co_return Record();
         },
         ResultType::GenericError, nullptr, "Generic.Errors.Exception"},
        {"error result",
         [](Platform::CancellationToken) {
             return Platform::FromResult(
                 Record::Failure("no stock", "Store.Errors.NotEnoughResource", ResultType::GenericError));
         },
         ResultType::GenericError, "no stock", "Store.Errors.NotEnoughResource"},
        {"all default", [](Platform::CancellationToken) { return Platform::FromResult(Record()); },
         ResultType::GenericError, "Buy tried to handle default result", "Generic.Errors.Exception"},
        {"user cancelled",
         [](Platform::CancellationToken) {
             Record cancelled = Record::UserCancelled("declined");
             // A model is attached on purpose: the result type decides about storing, not the
             // presence of a model.
             cancelled.Model = ServiceTestRecord("sword", 1);
             return Platform::FromResult(cancelled);
         },
         ResultType::UserCancelled, "declined", "Generic.UserCancelled"},
    };
    // The cases share one database, so a record stored by mistake also fails the cases after it;
    // the first name reported is the one to look at.
    for (const Case& c : cases) {
        logger->Clear();
        service->body = c.body;
        auto task = service->Buy("sword", source.Token());
        RunUntilComplete(task);
        const Record& result = task.Result();
        EXPECT_EQ(result.ResultType, c.type) << c.name;
        EXPECT_EQ(result.PlayerMessageLocalizationKey, c.key) << c.name;
        if (c.developerMessage != nullptr) {
            EXPECT_EQ(result.DeveloperErrorMessage, c.developerMessage) << c.name;
        } else {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. What follows comes from the exception and is left open.
            EXPECT_EQ(result.DeveloperErrorMessage.Value().rfind("Buy caught an exception: ", 0), 0u)
                << c.name;
        }
        EXPECT_FALSE(Stored("sword")) << c.name;
    }
}

TEST_F(LegacyServiceTest, ThrowingBodyLogsTheTaskFailureLine) {
    service->body = [](Platform::CancellationToken) -> Platform::Task<Record> {
        throw Platform::InvalidOperationException("boom");
        co_return Record();
    };
    auto task = service->Buy("sword", source.Token());
    RunUntilComplete(task);
    // Entry 0 is the request line and entry 1 the failure, which is logged under the name of the
    // service method rather than that of the helper.
    ASSERT_EQ(logger->Entries().size(), 2u);
    EXPECT_EQ(logger->Entries()[1].Caller, "Buy");
    EXPECT_EQ(logger->Entries()[1].Message.Value().rfind("Caller: Buy failed a task - Exception: ", 0), 0u);
}

TEST_F(LegacyServiceTest, LogLinesFollowTheFormAndArity) {
    // The returned tasks can be dropped because these bodies finish synchronously and the line is
    // written during the call.
    service->GetTime("ignored", source.Token());
    service->Swap(3, "a", source.Token(), "X");
    service->Swap(3, "a", source.Token(), nullptr);
    service->Apply(ServiceTestEnvelope{}, source.Token());
    std::vector<std::string> messages;
    for (const auto& entry : logger->Entries()) {
        // Keeps only the lines of the two helpers, since the database and the cache write to the
        // same logger.
        if (entry.Caller == "SendLocalRequest" || entry.Caller == "SendLocalRequestWithDTO") {
            messages.push_back(entry.Message.Value());
        }
    }
    // GetTime prints no parameter although it was given one, and a null caller prints as nothing,
    // which leaves two spaces in a row in the third line.
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Sending local request GetTime", "Sending local request X with parameters 3 and a",
                  "Sending local request  with parameters 3 and a", "Sending local request with dto Apply"}));
}

TEST_F(LegacyServiceTest, DataTransferResultIsAppliedInOneUpsertDTO) {
    // Stored directly so that the envelope has something to delete; one request then adds "a" and
    // "b" and removes "old".
    database->Upsert(ServiceTestRecord("old", 1), {}, "test");
    ServiceTestEnvelope envelope;
    envelope.Records = {ServiceTestRecord("a", 1), ServiceTestRecord("b", 2)};
    envelope.DeletedIds = {"old"};
    auto task = service->Apply(envelope, source.Token());
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result().Model, envelope);
    EXPECT_TRUE(Stored("a"));
    EXPECT_TRUE(Stored("b"));
    EXPECT_FALSE(Stored("old"));
}

TEST_F(LegacyServiceTest, NetworkingServiceIsNotImplementedAndErrorFactoriesNameTheCaller) {
    EXPECT_THROW(service->NetworkingService(), Platform::NotImplementedException);
    // Can be called from here only because SampleService republishes the factory with a using
    // declaration.
    EXPECT_EQ(SampleService::CreateServerMethodNotImplementedException("Login").Message(),
              "Server method Login is not implemented. Did you accidentally call it?");
}

TEST_F(LegacyServiceTest, UseCachingAnswersHitsAndKeysByParameters) {
    auto first = service->Cached(1, nullptr, source.Token());
    EXPECT_EQ(first.Result().Model.Value, 1);
    auto hit = service->Cached(1, nullptr, source.Token());
    EXPECT_EQ(hit.Result(), Record(ServiceTestRecord("sword", 1)));
    EXPECT_EQ(service->bodyCalls, 1);

    // From here on a fresh run returns "axe", so an answer wrongly taken from the entry for
    // parameter 1 would show as "sword".
    service->body = [](Platform::CancellationToken) {
        return Platform::FromResult(Record(ServiceTestRecord("axe", 2)));
    };
    auto otherParameter = service->Cached(2, nullptr, source.Token());
    EXPECT_EQ(otherParameter.Result().Model.ID, "axe");
    EXPECT_EQ(service->bodyCalls, 2);
}

// Calls that differ in any parameter, however far into its text, are separate entries.
TEST_F(LegacyServiceTest, UseCachingKeysHoldEveryParameterInFull) {
    // The two long strings agree in their first 300 characters and differ in the last one, so a
    // key cut off at 300 or earlier would merge them.
    const std::string prefix(300, 'p');
    // Both records have the id "req" and differ only in value; a key made from the id alone would
    // give one run instead of two.
    service->CachedBy(ServiceTestRecord("req", 1), 0, source.Token());
    service->CachedBy(ServiceTestRecord("req", 2), 0, source.Token());
    service->CachedBy(ServiceTestRecord("req", 1), 0, source.Token());
    EXPECT_EQ(service->bodyCalls, 2) << "Request{1} and Request{2} are two entries; a repeat hits";

    struct Case {
        Platform::String a1;
        Platform::String a2;
        Platform::String b1;
        Platform::String b2;
    };
    // Joined with a bare comma, the second pair would read a,b,c on both sides. The third pair
    // demands that null and the empty string stay distinct.
    const Case cases[] = {
        {Platform::String(prefix + "1"), "x", Platform::String(prefix + "2"), "x"},
        {"a,b", "c", "a", "b,c"},
        {nullptr, "x", "", "x"},
    };
    for (const Case& c : cases) {
        // Only the counter is reset, not the cache, so no case may repeat the parameters of an
        // earlier one.
        service->bodyCalls = 0;
        service->CachedBy(c.a1, c.a2, source.Token());
        service->CachedBy(c.b1, c.b2, source.Token());
        EXPECT_EQ(service->bodyCalls, 2) << c.a1.Value() << " / " << c.b1.Value();
    }
}

TEST_F(LegacyServiceTest, UseCachingStoresNoErrorAndSkipsTheCacheOnCancellation) {
    service->body = [](Platform::CancellationToken) {
        return Platform::FromResult(Record::NotAuthenticated("expired"));
    };
    EXPECT_EQ(service->Cached(1, "key", source.Token()).Result().ResultType, ResultType::NotAuthenticated);
    service->body = [](Platform::CancellationToken) {
        return Platform::FromResult(Record(ServiceTestRecord("s", 1)));
    };
    // Uses the same key as the failed call. Had the error been cached, it would come back here and
    // the body would not run a second time.
    EXPECT_TRUE(service->Cached(1, "key", source.Token()).Result().Model.ID == "s");
    EXPECT_EQ(service->bodyCalls, 2);

    Platform::CancellationTokenSource cancelled;
    cancelled.Cancel();
    // On a miss the body still runs, which brings the count to 3, but the cancelled token discards
    // its result.
    auto miss = service->Cached(1, "other", cancelled.Token());
    EXPECT_TRUE(miss.IsCanceled());
    EXPECT_EQ(service->bodyCalls, 3);
    // A hit is returned even with a cancelled token, because the stored entry answers the call.
    auto fromCache = service->Cached(1, "key", cancelled.Token());
    EXPECT_EQ(fromCache.Result().Model.ID, "s");
}

}  // namespace
}  // namespace Korvel::Services
