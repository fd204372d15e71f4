#pragma once

#include <memory>
#include <vector>

#include "data/in_memory_database.h"
#include "data/model_contracts.h"
#include "data/model_type.h"
#include "services/legacy_service.h"

// A small record, an envelope of them and a sample service for the service-road suites.
namespace Korvel::Models {

struct ServiceTestRecord final : Shared::IPlayerDataModel, Shared::ModelValue<ServiceTestRecord> {
    Platform::String ID;
    int32_t Value = 0;

    ServiceTestRecord() = default;
    ServiceTestRecord(Platform::String id, int32_t value) : ID(std::move(id)), Value(value) {}

    Platform::String Id() const override { return ID; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerDataModel>> Flatten() const override {
        return Platform::Enumerable<Shared::Boxed<Shared::IPlayerDataModel>>::From(
            std::vector<Shared::Boxed<Shared::IPlayerDataModel>>{*this});
    }
    bool operator==(const ServiceTestRecord&) const = default;
};

struct ServiceTestEnvelope final : Shared::IDataTransferObject {
    std::vector<ServiceTestRecord> Records;
    std::vector<Platform::String> DeletedIds;

    Platform::String Id() const override { return "ServiceTestEnvelope"; }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    Platform::Enumerable<Shared::ModelBox> GetAllModels() const override { return GetNonStackableModels(); }
    Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> GetStackableModels() const override {
        return Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>>::From(
            std::vector<Shared::Boxed<Shared::IStackableModel>>{});
    }
    Platform::Enumerable<Shared::ModelBox> GetNonStackableModels() const override {
        std::vector<Shared::ModelBox> boxes(Records.begin(), Records.end());
        return Platform::Enumerable<Shared::ModelBox>::From(std::move(boxes));
    }
    Platform::Enumerable<Shared::DeletedModel> GetDeletedModels() const override {
        std::vector<Shared::DeletedModel> deleted;
        for (const auto& id : DeletedIds) {
            deleted.emplace_back(Shared::ModelTypeOf<ServiceTestRecord>(), id);
        }
        return Platform::Enumerable<Shared::DeletedModel>::From(std::move(deleted));
    }
    bool operator==(const ServiceTestEnvelope& other) const {
        return Records == other.Records && DeletedIds == other.DeletedIds;
    }
};

}  // namespace Korvel::Models

KORVEL_MODEL(Korvel::Models::ServiceTestRecord, "Korvel.Models.ServiceTestRecord", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerDataModel>().Field("ID", &Self::ID).Field("Value", &Self::Value);
}
