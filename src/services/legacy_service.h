/*
 * Runs a service operation's body in process, turns its outcome into a result and stores the
 * record a success carries. Each request form builds a log line and a closure over its parameters
 * and hands both to LocalRoad, which logs, runs the body, waits for it and passes the result to a
 * handler; the handler checks for errors and then calls a virtual store method. Caching is a
 * separate path: CacheThrough asks the cache first and runs the request only on a miss. Both paths
 * draw on one shared dependencies object, and a missing database or cache shows up as an exception
 * at the moment of use.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "data/i_database.h"
#include "data/in_memory_cache.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/is_null_or_default.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/simple_type_name.h"
#include "foundation/task_extension.h"
#include "platform/runtime/format.h"
#include "platform/runtime/json_writer.h"
#include "platform/runtime/type_registry.h"
#include "services/i_networking_service.h"
#include "services/result.h"
#include "services/service_dependencies.h"
#include "services/service_extensions.h"

namespace Korvel::Services {

namespace LocalRoadDetail {

// Counted in char units of std::string. A 300-unit text is logged as its first 256 units plus
// "...", 259 in all.
inline constexpr std::size_t MaxParameterTextLength = 256;

// The ToString probe is made on a const value, so a type whose ToString is not const does not
// qualify. MaskedLoginId qualifies through its const ToString.
template <typename T>
concept Formattable = std::is_arithmetic_v<T> || std::is_same_v<T, Platform::String> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, const char*> || requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

// A parameter in a log line: its text when it has one (cut to a bounded length), else its type.
template <typename T>
std::string ParameterText(const T& value) {
    std::string text;
    // The untaken branch is discarded at compile time, so Format is not instantiated for a type
    // without a text form.
    if constexpr (Formattable<T>) {
        text = Platform::Format("{0}", value);
    } else {
        text = Shared::Detail::SimpleTypeName<T>();
    }
    // A text of exactly 256 units stays whole and gets no dots.
    if (text.size() > MaxParameterTextLength) {
        text = text.substr(0, MaxParameterTextLength) + "...";
    }
    return text;
}

// A parameter in a cache key, in full: its JSON text when the type is registered (so "a,b" and
// "a","b" stay apart), else its text. A parameter with neither cannot be told apart and is refused.
template <typename T>
std::string CacheKeyText(const T& value) {
    // Registration is tested first, so a registered type that also has a ToString is keyed by its
    // JSON. Nothing is cut here, unlike in ParameterText: two long values that differ only near
    // the end must still give different keys.
    if constexpr (Platform::RegisteredType<T>) {
        return Platform::WriteJson(value, Platform::JsonWriteOptions{false, false});
    } else {
        // The condition depends on T, so the build stops only where such a parameter is really
        // used.
        static_assert(Formattable<T>, "a cache-through parameter needs a registered type or a text form");
        return Platform::Format("{0}", value);
    }
}

// The factory is probed as an lvalue because the request closures call their own stored copy. A
// body returning Task<Result<int>> gives Result<int>.
template <typename Factory, typename... P>
using BodyResult = typename std::invoke_result_t<Factory&, P..., Platform::CancellationToken>::ValueType;

// Written to the database: successes that carry a record. Errors, cancellations, the all-default
// result and other non-successes carry nothing worth storing, and an unset record would only make
// the write fail.
template <typename T>
bool CarriesRecord(const Result<T>& result) {
    return result.ResultType == Shared::ResultType::Succeeded &&
           !Shared::SharedExtensions::IsNullOrDefault(result.Model);
}

}  // namespace LocalRoadDetail

// Base of the services whose operations may run in the app or on the game backend. A public
// operation hands its body to one of the request forms; the body runs at once in the app, every
// failure becomes a result, and the result's record is stored before the caller sees the result.
class LegacyService : public IHasNetworkingService {
public:
    // The pointer must not be null: the accessors below dereference it without a check, and only
    // the database and cache inside it are tested.
    explicit LegacyService(std::shared_ptr<ServiceDependencies> dependencies)
        : Dependencies(std::move(dependencies)) {}

    // This base has no networking service: always NotImplementedException.
    std::shared_ptr<INetworkingService> NetworkingService() const final {
        throw Platform::NotImplementedException("");
    }

protected:
    // The pointer is fixed for the life of the service, but the object behind it is shared, so a
    // collaborator replaced there is seen by the next accessor call.
    const std::shared_ptr<ServiceDependencies> Dependencies;

    // Both database accessors read the same Database member, so synchronous and asynchronous
    // callers reach one object.
    Shared::ISynchronousDatabase& SynchronousDatabase() const { return Checked(Dependencies->Database); }
    Shared::IAsynchronousDatabase& Database() const { return Checked(Dependencies->Database); }
    // Handed out as the shared pointer itself, without the null check that the database and the
    // cache get.
    const std::shared_ptr<Shared::IKorvelLogger>& Logger() const { return Dependencies->Logger; }
    Shared::ICache& Cache() const { return Checked(Dependencies->Cache); }
    const std::shared_ptr<IAnalyticsAggregationService>& AnalyticsService() const {
        return Dependencies->AnalyticsService;
    }
    const Platform::String& GameVersion() const { return Dependencies->GameVersion; }

    // The request family: the body is called with the parameters and `ct`. The result type decides
    // the handler: Result<> is checked only, Result<T> has its record written.
    template <typename Factory>
    auto SendLocalRequest(Factory taskFactory, Platform::CancellationToken ct,
                          Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory>;
        // The closure holds copies, not references, because the returned task may outlive this
        // call's parameters. It is mutable so that a factory with a non-const call operator can
        // run. The token goes to the body and also to LocalRoad, which uses it for the wait around
        // the body.
        return LocalRoad<R, false>([taskFactory, ct]() mutable { return taskFactory(ct); },
                                   "Sending local request " + caller, "SendLocalRequest", ct, caller);
    }
    template <typename Factory, typename P1>
    auto SendLocalRequest(Factory taskFactory, P1 param1, Platform::CancellationToken ct,
                          Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P1>;
        // An untyped request logs only the caller; a typed one names its parameter as well. Caller
        // "GetItem" with parameter 7 gives "Sending local request GetItem with parameter 7".
        Platform::String line =
            IsUntyped<R>()
                ? "Sending local request " + caller
                : Platform::String(Platform::Format("Sending local request {0} with parameter {1}", caller,
                                                    LocalRoadDetail::ParameterText(param1)));
        return LocalRoad<R, false>([taskFactory, param1, ct]() mutable { return taskFactory(param1, ct); },
                                   line, "SendLocalRequest", ct, caller);
    }
    template <typename Factory, typename P1, typename P2>
    auto SendLocalRequest(Factory taskFactory, P1 param1, P2 param2, Platform::CancellationToken ct,
                          Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P1, P2>;
        Platform::String line =
            IsUntyped<R>()
                ? "Sending local request " + caller
                : Platform::String(Platform::Format("Sending local request {0} with parameters {1} and {2}",
                                                    caller, LocalRoadDetail::ParameterText(param1),
                                                    LocalRoadDetail::ParameterText(param2)));
        return LocalRoad<R, false>(
            [taskFactory, param1, param2, ct]() mutable { return taskFactory(param1, param2, ct); }, line,
            "SendLocalRequest", ct, caller);
    }
    template <typename Factory, typename P1, typename P2, typename P3>
    auto SendLocalRequest(Factory taskFactory, P1 param1, P2 param2, P3 param3,
                          Platform::CancellationToken ct, Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P1, P2, P3>;
        // Rejects a Result<> body at compile time, which is why the line below needs no variant
        // without parameters.
        static_assert(!IsUntyped<R>(), "the untyped request forms take at most two parameters");
        Platform::String line =
            Platform::Format("Sending local request {0} with parameters {1} and {2} and {3}", caller,
                             LocalRoadDetail::ParameterText(param1), LocalRoadDetail::ParameterText(param2),
                             LocalRoadDetail::ParameterText(param3));
        return LocalRoad<R, false>([taskFactory, param1, param2, param3,
                                    ct]() mutable { return taskFactory(param1, param2, param3, ct); },
                                   line, "SendLocalRequest", ct, caller);
    }

    // As SendLocalRequest for bodies answering a data-transfer record, applied with UpsertDTO.
    template <typename Factory>
    auto SendLocalRequestWithDTO(Factory taskFactory, Platform::CancellationToken ct,
                                 Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory>;
        // The true flag sends a typed result to HandleDTOResult. A Result<> body also compiles
        // here: LocalRoad tests for an untyped result before it looks at the flag, so nothing is
        // applied.
        return LocalRoad<R, true>([taskFactory, ct]() mutable { return taskFactory(ct); },
                                  "Sending local request with dto " + caller, "SendLocalRequestWithDTO", ct,
                                  caller);
    }
    template <typename Factory, typename P1>
    auto SendLocalRequestWithDTO(Factory taskFactory, P1 param1, Platform::CancellationToken ct,
                                 Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P1>;
        // Unlike the plain form, this line names the parameter even when the body answers
        // Result<>.
        Platform::String line = Platform::Format("Sending local request with dto {0} with parameter {1}",
                                                 caller, LocalRoadDetail::ParameterText(param1));
        return LocalRoad<R, true>([taskFactory, param1, ct]() mutable { return taskFactory(param1, ct); },
                                  line, "SendLocalRequestWithDTO", ct, caller);
    }
    template <typename Factory, typename P1, typename P2>
    auto SendLocalRequestWithDTO(Factory taskFactory, P1 param1, P2 param2, Platform::CancellationToken ct,
                                 Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P1, P2>;
        Platform::String line =
            Platform::Format("Sending local request with dto {0} with parameters {1} and {2}", caller,
                             LocalRoadDetail::ParameterText(param1), LocalRoadDetail::ParameterText(param2));
        return LocalRoad<R, true>(
            [taskFactory, param1, param2, ct]() mutable { return taskFactory(param1, param2, ct); }, line,
            "SendLocalRequestWithDTO", ct, caller);
    }
    template <typename Factory, typename P1, typename P2, typename P3>
    auto SendLocalRequestWithDTO(Factory taskFactory, P1 param1, P2 param2, P3 param3,
                                 Platform::CancellationToken ct, Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P1, P2, P3>;
        Platform::String line =
            Platform::Format("Sending local request with dto {0} with parameters {1} and {2} and {3}", caller,
                             LocalRoadDetail::ParameterText(param1), LocalRoadDetail::ParameterText(param2),
                             LocalRoadDetail::ParameterText(param3));
        return LocalRoad<R, true>([taskFactory, param1, param2, param3,
                                   ct]() mutable { return taskFactory(param1, param2, param3, ct); },
                                  line, "SendLocalRequestWithDTO", ct, caller);
    }

    // Checks an untyped result; stores nothing. Complete when returned.
    virtual Platform::Task<Result<>> HandleResult(Result<> originalResult, Platform::CancellationToken ct,
                                                  Platform::String caller);
    // Checks a typed result and, for a success carrying a record, writes it through StoreModel.
    template <typename T>
    Platform::Task<Result<T>> HandleResult(Result<T> originalResult, Platform::CancellationToken ct,
                                           Platform::String caller) {
        Result<T> handled;
        // On true the error in `handled` is the answer and the store step is skipped, so a failed
        // operation writes nothing.
        if (ServiceExtensions::TryHandleErrorResult(originalResult, Logger(), handled, caller)) {
            co_return handled;
        }
        if (LocalRoadDetail::CarriesRecord(originalResult)) {
            // Awaited before returning, so the write has finished when the caller gets the result.
            // This call is compiled for each typed body, whatever happens at run time, so T has to
            // convert to const IModel&.
            co_await StoreModel(originalResult.Model, ct, caller);
        }
        co_return originalResult;
    }
    // As HandleResult, applying the data-transfer record through StoreDTO.
    template <typename T>
    Platform::Task<Result<T>> HandleDTOResult(Result<T> originalResult, Platform::CancellationToken ct,
                                              Platform::String caller) {
        Result<T> handled;
        // The same order as in HandleResult: errors leave first, then the record is applied, then
        // the original result is returned unchanged.
        if (ServiceExtensions::TryHandleErrorResult(originalResult, Logger(), handled, caller)) {
            co_return handled;
        }
        if (LocalRoadDetail::CarriesRecord(originalResult)) {
            // Here T has to convert to const IDataTransferObject&, which is what separates the
            // bodies usable with this handler from those of HandleResult.
            co_await StoreDTO(originalResult.Model, ct, caller);
        }
        co_return originalResult;
    }

    // Where the local road writes; subclasses redirect (the networked base's backend database).
    virtual Platform::Task<> StoreModel(const Shared::IModel& model, Platform::CancellationToken ct,
                                        Platform::String caller);
    // The handlers pass a reference into their own coroutine frame, which lives while they await
    // this task. An override that needs the record after its task completes must copy it.
    virtual Platform::Task<> StoreDTO(const Shared::IDataTransferObject& dto, Platform::CancellationToken ct,
                                      Platform::String caller);

    // Cache-through: a present cached record answers at once; otherwise the request runs and a
    // non-error answer is cached. Without a key, the key is the record type's simple name followed
    // by the parameters, so calls with different parameters never share an entry.
    template <typename TCached, typename Factory, typename... P>
    Platform::Task<Result<TCached>> UseCaching(Factory requestFactory, Platform::CancellationToken ct,
                                               std::shared_ptr<Shared::IKorvelLogger> logger,
                                               Platform::String cacheKey, P... params) {
        // The false flag picks the cache's GetOrDefault and Set; the form below picks
        // GetDTOOrDefault and SetDTO. A null or empty cacheKey asks for the derived key.
        return CacheThrough<TCached, false>(std::move(requestFactory), std::move(ct), std::move(logger),
                                            std::move(cacheKey), std::move(params)...);
    }
    template <typename TCached, typename Factory, typename... P>
    Platform::Task<Result<TCached>> UseDTOCaching(Factory requestFactory, Platform::CancellationToken ct,
                                                  std::shared_ptr<Shared::IKorvelLogger> logger,
                                                  Platform::String cacheKey, P... params) {
        return CacheThrough<TCached, true>(std::move(requestFactory), std::move(ct), std::move(logger),
                                           std::move(cacheKey), std::move(params)...);
    }

    // These three return the exception instead of throwing it, so the caller writes the throw
    // itself.
    static Platform::NotImplementedException CreateServerMethodNotImplementedException(
        const Platform::String& caller);
    static Platform::NotImplementedException CreateClientRequestNotImplementedException(
        const Platform::String& caller);
    static Platform::NotImplementedException CreateMissingClientAndServerImplementationException(
        const Platform::String& caller);

private:
    template <typename R>
    static constexpr bool IsUntyped() {
        return std::is_same_v<R, Result<>>;
    }

    // The test runs at each use, not at construction, so a service without a cache can still run
    // the operations that do not touch it. The reference is valid only as long as something still
    // owns the collaborator.
    template <typename C>
    static C& Checked(const std::shared_ptr<C>& collaborator) {
        if (!collaborator) {
            throw Platform::NullReferenceException();
        }
        return *collaborator;
    }

    // The arguments are taken by value because a coroutine must not depend on the caller's
    // temporaries after it suspends. std::function needs a copyable closure, so factories and
    // parameters have to be copyable too.
    template <typename R, bool Dto>
    Platform::Task<R> LocalRoad(std::function<Platform::Task<R>()> body, Platform::String line,
                                const char* tag, Platform::CancellationToken ct, Platform::String caller) {
        // Logged before the body is called, so the line appears even when the operation fails at
        // once.
        KorvelLoggerExtensions::LogMessageBlue(Logger(), line, tag);
        Platform::Task<R> bodyTask = body();
        // WithSafeResult sits inside WithCancel, so a failure of the body has become an R before
        // the wait ends, and the handlers below treat it as an ordinary error result.
        R result = co_await Shared::TaskExtension::WithCancel(
            ServiceExtensions::WithSafeResult(bodyTask, ct, Logger(), caller), ct, Platform::String(tag));
        // Decided at compile time, so the typed handlers, which read Model, are not instantiated
        // for Result<>.
        if constexpr (IsUntyped<R>()) {
            // This overload is virtual, so a subclass override takes effect here. The typed
            // handlers are templates and cannot be virtual; subclasses change them through
            // StoreModel and StoreDTO.
            co_return co_await HandleResult(std::move(result), ct, caller);
        } else {
            if constexpr (Dto) {
                co_return co_await HandleDTOResult(std::move(result), ct, caller);
            } else {
                co_return co_await HandleResult(std::move(result), ct, caller);
            }
        }
    }

    template <typename TCached, bool Dto, typename Factory, typename... P>
    Platform::Task<Result<TCached>> CacheThrough(Factory requestFactory, Platform::CancellationToken ct,
                                                 std::shared_ptr<Shared::IKorvelLogger> logger,
                                                 Platform::String cacheKey, P... params) {
        // For a record type Item, no key and the integers 5 and 7, the key becomes "Item(5,7)". A
        // key given by the caller is used as it stands, without the parameters, so it must tell
        // different calls apart by itself.
        std::string key =
            cacheKey.IsNullOrEmpty() ? Shared::Detail::SimpleTypeName<TCached>() : cacheKey.Value();
        // With no parameters the key stays the bare type name, without empty parentheses.
        if (cacheKey.IsNullOrEmpty() && sizeof...(P) > 0) {
            // The fold runs left to right, so the order of the parameters is part of the key:
            // (5,7) and (7,5) are different entries.
            std::string parameters;
            ((parameters += (parameters.empty() ? "" : ",") + LocalRoadDetail::CacheKeyText(params)), ...);
            key += "(" + parameters + ")";
        }
        // Only the chosen call runs, but this is a plain conditional, so both are compiled for
        // TCached. The default record passed in stands for a miss.
        TCached cached = Dto ? co_await Cache().template GetDTOOrDefault<TCached>(key, ct, TCached{})
                             : co_await Cache().template GetOrDefault<TCached>(key, ct, TCached{});
        // A cached record that is all default cannot be told from a miss, so the request runs
        // again for it.
        if (!Shared::SharedExtensions::IsNullOrDefault(cached)) {
            co_return ServiceExtensions::ToResult(std::move(cached));
        }
        // The factory receives the parameters first, then the token, then the logger, an argument
        // the bodies of the request family do not get.
        Result<TCached> result = co_await Shared::TaskExtension::WithCancel(
            requestFactory(params..., ct, logger), ct,
            Platform::String(Dto ? "UseDTOCaching" : "UseCaching"));
        // An error is returned but not cached, so the next call tries the request again. The write
        // is awaited, so the entry has been handed to the cache before the caller continues.
        if (!result.IsError()) {
            if constexpr (Dto) {
                co_await Cache().SetDTO(key, result.Model, ct);
            } else {
                co_await Cache().Set(key, result.Model, ct);
            }
        }
        co_return result;
    }
};

}  // namespace Korvel::Services
