#pragma once

#include <utility>

#include "platform/runtime/nullable.h"
#include "platform/runtime/type_registry.h"

// The analytics event records of the merge board.
namespace Korvel::Services::AnalyticsEvent {

// A merge item type the player has not seen before.
struct MergeItemDiscovered {
    Platform::String ItemTypeId;

    MergeItemDiscovered() = default;
    explicit MergeItemDiscovered(Platform::String itemTypeId) : ItemTypeId(std::move(itemTypeId)) {}
    bool operator==(const MergeItemDiscovered&) const = default;
};

}  // namespace Korvel::Services::AnalyticsEvent

KORVEL_TYPE(Korvel::Services::AnalyticsEvent::MergeItemDiscovered,
            "Korvel.Services.AnalyticsEvent+MergeItemDiscovered", "Korvel.Services") {
    type.Field("ItemTypeId", &Self::ItemTypeId);
}
