#pragma once

#include <cstdint>
#include <utility>

#include "foundation/is_null_or_default.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/type_registry.h"

namespace Korvel::Shared {

// The kind of outcome of a service operation; every value of 2000 and above is an error.
enum class ResultType : int32_t {
    None = 0,
    Succeeded = 1,
    UserCancelled = 1000,
    GenericError = 2000,
    VersionMismatch = 2001,
    NotAuthenticated = 2002,
};

}  // namespace Korvel::Shared

namespace Korvel::Services {

// Developer messages with a fixed meaning.
namespace ResultErrorMessages {
inline constexpr const char* UserCancelled = "UserCancelled";
inline constexpr const char* VersionMismatch = "VersionMismatch";
}  // namespace ResultErrorMessages

// Localisation keys of the texts shown to the player for failures.
namespace ResultKeys {
inline constexpr const char* UserCancelled = "Generic.UserCancelled";
inline constexpr const char* InvalidAction = "Generic.Errors.InvalidAction";
inline constexpr const char* NotAuthenticated = "Generic.Errors.NotAuthenticated";
inline constexpr const char* Exception = "Generic.Errors.Exception";
inline constexpr const char* ConnectionFailed = "Generic.Errors.ConnectionFailed";
inline constexpr const char* NotEnoughResource = "Store.Errors.NotEnoughResource";
}  // namespace ResultKeys

inline bool IsErrorResultType(Shared::ResultType type) {
    return static_cast<int32_t>(type) >= 2000;
}

// Result<> answers an operation with nothing to hand back, Result<T> one that hands back a T. A value
// made by the default constructor is the all-default result (None, both texts null), which no factory
// produces and which the result handlers treat as a failure.
template <typename TModel = void>
struct Result;

// The failure factories shared by both result forms.
template <typename Self>
struct ResultFactories {
    static Self Failure(Platform::String developerErrorMessage, Platform::String playerFailMessageKey,
                        Shared::ResultType resultType) {
        return Self(resultType, std::move(developerErrorMessage), std::move(playerFailMessageKey));
    }
    static Self UserCancelled(Platform::String message) {
        return Self(Shared::ResultType::UserCancelled, std::move(message), ResultKeys::UserCancelled);
    }
    static Self VersionMismatch(Platform::String message) {
        return Self(Shared::ResultType::VersionMismatch, std::move(message), ResultKeys::InvalidAction);
    }
    static Self NotAuthenticated(Platform::String message) {
        return Self(Shared::ResultType::NotAuthenticated, std::move(message), ResultKeys::NotAuthenticated);
    }

    bool operator==(const ResultFactories&) const = default;
};

template <>
struct Result<void> : ResultFactories<Result<void>> {
    Shared::ResultType ResultType = Shared::ResultType::None;
    Platform::String DeveloperErrorMessage;
    Platform::String PlayerMessageLocalizationKey;

    Result() = default;
    // A success with empty texts; the flag is not read.
    explicit Result(bool result)
        : ResultType(Shared::ResultType::Succeeded),
          DeveloperErrorMessage(""),
          PlayerMessageLocalizationKey("") {
        (void)result;
    }
    Result(Shared::ResultType resultType, Platform::String developerErrorMessage,
           Platform::String playerMessageLocalizationKey)
        : ResultType(resultType),
          DeveloperErrorMessage(std::move(developerErrorMessage)),
          PlayerMessageLocalizationKey(std::move(playerMessageLocalizationKey)) {}

    bool IsError() const { return IsErrorResultType(ResultType); }

    bool operator==(const Result&) const = default;
};

template <typename TModel>
struct Result : ResultFactories<Result<TModel>> {
    using ModelType = TModel;

    Shared::ResultType ResultType = Shared::ResultType::None;
    Platform::String DeveloperErrorMessage;
    Platform::String PlayerMessageLocalizationKey;
    TModel Model{};

    Result() = default;
    // A success carrying the model, also when the model is default.
    explicit Result(TModel model)
        : ResultType(Shared::ResultType::Succeeded),
          DeveloperErrorMessage(""),
          PlayerMessageLocalizationKey(""),
          Model(std::move(model)) {}
    Result(Shared::ResultType resultType, Platform::String developerErrorMessage,
           Platform::String playerMessageLocalizationKey)
        : ResultType(resultType),
          DeveloperErrorMessage(std::move(developerErrorMessage)),
          PlayerMessageLocalizationKey(std::move(playerMessageLocalizationKey)) {}

    bool IsError() const { return IsErrorResultType(ResultType); }
    bool NoModelIsFound() const { return Shared::SharedExtensions::IsNullOrDefault(Model); }

    // GenericError with the same texts for any error; otherwise a plain success.
    Result<> ToGenericResult() const {
        if (IsError()) {
            return Result<>(Shared::ResultType::GenericError, DeveloperErrorMessage,
                            PlayerMessageLocalizationKey);
        }
        return Result<>(true);
    }

    bool operator==(const Result&) const = default;
};

template <typename T>
struct IsResult : std::false_type {};
template <typename T>
struct IsResult<Result<T>> : std::true_type {};

// The error payload the backend puts into the message of a refused cloud-function call.
struct RequestError {
    Shared::ResultType ResultType = Shared::ResultType::None;
    Platform::String Payload;
    bool operator==(const RequestError&) const = default;
};

}  // namespace Korvel::Services

// The stored and exchanged form of the result records: "Korvel.Services.Result, Korvel.Services"
// and "Korvel.Services.Result`1[[<model>]], Korvel.Services", members in field order, ResultType as
// its number.
KORVEL_DECLARE_TYPE(Korvel::Shared::ResultType);
KORVEL_DECLARE_TYPE(Korvel::Services::Result<>);

template <typename T>
struct Platform::TypeDescriptor<Korvel::Services::Result<T>> {
    using Self = Korvel::Services::Result<T>;
    static void Build(::Platform::TypeInfo& info) {
        ::Platform::TypeBuilder<Self> type(
            info, ::Platform::TypeKind::Record,
            ::Platform::GenericTypeName("Korvel.Services.Result", {&TypeOf<T>}), "Korvel.Services");
        type.Field("ResultType", &Self::ResultType)
            .Field("DeveloperErrorMessage", &Self::DeveloperErrorMessage)
            .Field("PlayerMessageLocalizationKey", &Self::PlayerMessageLocalizationKey)
            .Field("Model", &Self::Model)
            .Property("IsError", &Self::IsError);
    }
};

KORVEL_DECLARE_TYPE(Korvel::Services::RequestError);
