#pragma once

#include "data/model.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/type_registry.h"

namespace Korvel::Services {

// The player's text for an advert that could not be shown.
inline constexpr const char* AdShowFailedMessageKey = "Generic.Errors.SomethingWentWrong";

// What one advert show did; the advert service makes one only for a show watched to its end.
struct VideoAdShowResult final : Shared::IIdentifiable {
    Platform::String AdPosition;
    Platform::String AdType;
    bool WasSuccessful = false;

    VideoAdShowResult() = default;
    VideoAdShowResult(Platform::String adPosition, Platform::String adType, bool wasSuccessful)
        : AdPosition(std::move(adPosition)), AdType(std::move(adType)), WasSuccessful(wasSuccessful) {}

    Platform::String Id() const override { return AdType; }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const VideoAdShowResult&) const = default;
};

}  // namespace Korvel::Services

KORVEL_TYPE(Korvel::Services::VideoAdShowResult, "Korvel.Services.VideoAdShowResult", "Korvel.Services") {
    type.Implements<Korvel::Shared::IIdentifiable>()
        .Field("AdPosition", &Self::AdPosition)
        .Field("AdType", &Self::AdType)
        .Field("WasSuccessful", &Self::WasSuccessful)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
