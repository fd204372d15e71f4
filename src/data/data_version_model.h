/*
 * Pairs a version number with the id of the data it belongs to.
 */
#pragma once

#include <cstdint>

#include "data/model_contracts.h"

namespace Korvel::Models {

// The backend's version number of one body of data ("IPlayerDataModel", "IGameDataModel" ...).
struct DataVersionModel final : Shared::ModelValue<DataVersionModel> {
    uint32_t DataVersion = 0;

    DataVersionModel() = default;
    DataVersionModel(uint32_t dataVersion, Platform::String id) : DataVersion(dataVersion), id_(std::move(id)) {}

    Platform::String Id() const override { return id_; }
    void SetId(Platform::String id) { id_ = std::move(id); }
    // Compares the id as well as the number, so {0, "IModel"} differs from a default record and
    // AppendIfNotDefault still emits it.
    bool operator==(const DataVersionModel&) const = default;

private:
    Platform::String id_;
};

}  // namespace Korvel::Models

KORVEL_DECLARE_TYPE(Korvel::Models::DataVersionModel);
