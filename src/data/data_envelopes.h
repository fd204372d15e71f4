#pragma once

#include <vector>

#include "data/account_models.h"
#include "data/data_version_model.h"
#include "data/model_contracts.h"
#include "data/store_models.h"
#include "platform/runtime/array.h"

// The envelopes in which records reach the database.
namespace Korvel::Models {

namespace Detail {
template <typename T>
void AppendIfNotDefault(std::vector<Shared::ModelBox>& models, const T& record) {
    if (!(record == T{})) {
        models.emplace_back(record);
    }
}
std::vector<Shared::Boxed<Shared::IStackableModel>> StackablesOf(const std::vector<Shared::ModelBox>& models);
std::vector<Shared::ModelBox> NonStackablesOf(const std::vector<Shared::ModelBox>& models);
// Leaves records of exactly this type out of the other game data's models: types that travel in
// an envelope of their own (the merge board's records) are registered by the layer that owns them.
bool KeepOutOfOtherGameData(Shared::ModelType exactType);
}  // namespace Detail

// A typed list of records with its data version; T is a record type or contract.
template <typename T>
struct ModelCollectionDTO final : Shared::IDataTransferObjectOf<T> {
    DataVersionModel DataVersion;
    Platform::Array<Shared::Boxed<T>> Models;

    // The records, then the version record unless it is the default value.
    Platform::Enumerable<Shared::ModelBox> GetAllModels() const override {
        return Platform::Enumerable<Shared::ModelBox>::From(AllModels());
    }
    Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> GetStackableModels() const override {
        return Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>>::From(
            Detail::StackablesOf(AllModels()));
    }
    Platform::Enumerable<Shared::ModelBox> GetNonStackableModels() const override {
        return Platform::Enumerable<Shared::ModelBox>::From(Detail::NonStackablesOf(AllModels()));
    }
    Platform::Enumerable<Shared::DeletedModel> GetDeletedModels() const override { return {}; }

    Platform::String Id() const override { return id_; }
    void SetId(Platform::String id) { id_ = std::move(id); }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const ModelCollectionDTO&) const = default;

private:
    std::vector<Shared::ModelBox> AllModels() const {
        // A null array holds no records, as in every envelope.
        std::vector<Shared::ModelBox> models(Models.begin(), Models.end());
        Detail::AppendIfNotDefault(models, DataVersion);
        return models;
    }
    Platform::String id_;
};

// All per-player data of one player.
struct AllPlayerDataDTO final : Shared::IDataTransferObject {
    ModelCollectionDTO<Shared::IPlayerDataModel> PlayerData;
    ModelCollectionDTO<Shared::IPlayerReadOnlyDataModel> PlayerReadOnlyData;
    ModelCollectionDTO<Shared::IVersionedModel> MigratedData;

    // PlayerData, PlayerReadOnlyData, then MigratedData.
    Platform::Enumerable<Shared::ModelBox> GetAllModels() const override;
    Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> GetStackableModels() const override {
        return {};
    }
    // Only the migrated records.
    Platform::Enumerable<Shared::ModelBox> GetNonStackableModels() const override {
        return MigratedData.GetAllModels();
    }
    Platform::Enumerable<Shared::DeletedModel> GetDeletedModels() const override { return {}; }
    // Moves every record that a migration changed into MigratedData; all three collections are
    // rebuilt with the version {0, "IModel"}.
    void PerformMigrations();

    Platform::String Id() const override { return "AllPlayerDataDTO"; }
    Shared::SemanticVersion SemanticVersion() const override { return semanticVersion_; }
    bool operator==(const AllPlayerDataDTO&) const = default;

private:
    Shared::SemanticVersion semanticVersion_;
};

// The player's items and currency balances: a snapshot that overwrites the stored ones.
struct InventoryDTO final : Shared::IDataTransferObjectOf<Shared::IPlayerDataModel> {
    Platform::Array<InventoryItemModel> Items;
    Platform::Array<ResourceModel> Resources;

    InventoryDTO() = default;
    InventoryDTO(Platform::Array<InventoryItemModel> items, Platform::Array<ResourceModel> resources)
        : Items(std::move(items)), Resources(std::move(resources)) {}
    static InventoryDTO Empty() {
        return InventoryDTO(Platform::Array<InventoryItemModel>::Empty(),
                            Platform::Array<ResourceModel>::Empty());
    }

    // Resources, then items.
    Platform::Enumerable<Shared::ModelBox> GetAllModels() const override;
    Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> GetStackableModels() const override {
        return {};
    }
    Platform::Enumerable<Shared::ModelBox> GetNonStackableModels() const override { return GetAllModels(); }
    Platform::Enumerable<Shared::DeletedModel> GetDeletedModels() const override { return {}; }
    Platform::String Id() const override { return "InventoryDTO"; }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const InventoryDTO&) const = default;
};

// The player's inventory and the title's game data, less the merge board's own records.
struct OtherGameDataDTO final : Shared::IReadOnlyDataTransferObject {
    InventoryDTO InventoryDto;
    ModelCollectionDTO<Shared::IGameDataModel> GameData;

    Platform::Enumerable<Shared::ModelBox> GetAllModels() const override;
    Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> GetStackableModels() const override;
    Platform::Enumerable<Shared::ModelBox> GetNonStackableModels() const override;
    Platform::Enumerable<Shared::DeletedModel> GetDeletedModels() const override { return {}; }
    Platform::String Id() const override { return "OtherGameDataDTO"; }
    Shared::SemanticVersion SemanticVersion() const override { return semanticVersion_; }
    bool operator==(const OtherGameDataDTO&) const = default;

private:
    Shared::SemanticVersion semanticVersion_;
};

// The catalog's products.
struct CatalogDTO final : Shared::IDataTransferObjectOf<Shared::IGameDataModel> {
    Platform::Array<ProductModel> Products;

    CatalogDTO() = default;
    explicit CatalogDTO(Platform::Array<ProductModel> products) : Products(std::move(products)) {}

    Platform::Enumerable<Shared::ModelBox> GetAllModels() const override;
    Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> GetStackableModels() const override {
        return {};
    }
    Platform::Enumerable<Shared::ModelBox> GetNonStackableModels() const override { return GetAllModels(); }
    Platform::Enumerable<Shared::DeletedModel> GetDeletedModels() const override { return {}; }
    Platform::String Id() const override { return "CatalogDTO"; }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const CatalogDTO&) const = default;
};

// Deletions with the data version after them.
struct DeletedModelsDTO final : Shared::IDataTransferObject {
    DataVersionModel DataVersion;
    Platform::Array<Shared::DeletedModel> DeletedModels;

    // The version record unless it is the default value.
    Platform::Enumerable<Shared::ModelBox> GetAllModels() const override;
    Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> GetStackableModels() const override {
        return {};
    }
    Platform::Enumerable<Shared::ModelBox> GetNonStackableModels() const override { return GetAllModels(); }
    Platform::Enumerable<Shared::DeletedModel> GetDeletedModels() const override;
    Platform::String Id() const override { return "DeletedModelsDTO"; }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const DeletedModelsDTO&) const = default;
};

// Everything a full synchronisation brings; every record it carries is written over the stored one.
struct DataSynchronizationDTO final : Shared::IReadOnlyDataTransferObject {
    TimeModel Time;
    CatalogDTO CatalogDto;
    AllPlayerDataDTO AllPlayerDataDto;
    OtherGameDataDTO OtherGameDataDto;

    // Other game data, all player data, the catalog, then Time unless it is the default value.
    Platform::Enumerable<Shared::ModelBox> GetAllModels() const override;
    Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> GetStackableModels() const override {
        return {};
    }
    Platform::Enumerable<Shared::ModelBox> GetNonStackableModels() const override { return GetAllModels(); }
    Platform::Enumerable<Shared::DeletedModel> GetDeletedModels() const override { return {}; }
    Platform::String Id() const override { return "DataSynchronizationDTO"; }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const DataSynchronizationDTO&) const = default;
};

namespace ModelExtensions {

// A collection of the records in order, with Id "IModel" and DataVersion {0, "IModel"}.
template <typename T, typename R>
ModelCollectionDTO<T> ToModelCollectionDTO(const R& collection) {
    ModelCollectionDTO<T> dto;
    dto.Models = Platform::Array<Shared::Boxed<T>>::Empty();
    for (const auto& model : collection) {
        if constexpr (requires { model.Model(); }) {
            dto.Models.push_back(Shared::Boxed<T>::CopyOf(model.Model()));
        } else {
            dto.Models.push_back(Shared::Boxed<T>::CopyOf(model));
        }
    }
    dto.SetId("IModel");
    dto.DataVersion = DataVersionModel(0, "IModel");
    return dto;
}

}  // namespace ModelExtensions

}  // namespace Korvel::Models

template <typename T>
struct Platform::TypeDescriptor<Korvel::Models::ModelCollectionDTO<T>> {
    using Self = Korvel::Models::ModelCollectionDTO<T>;
    static void Build(TypeInfo& info) {
        TypeBuilder<Self>(info, TypeKind::Record,
                          GenericTypeName("Korvel.Models.ModelCollectionDTO", {&TypeOf<T>}), "Korvel.Models")
            .template Implements<Korvel::Shared::IDataTransferObject>()
            .Field("DataVersion", &Self::DataVersion)
            .Field("Models", &Self::Models)
            .Property("Id", &Self::Id, &Self::SetId)
            .Property("SemanticVersion", &Self::SemanticVersion);
    }
};

KORVEL_DECLARE_TYPE(Korvel::Models::AllPlayerDataDTO);
KORVEL_DECLARE_TYPE(Korvel::Models::InventoryDTO);
KORVEL_DECLARE_TYPE(Korvel::Models::OtherGameDataDTO);
KORVEL_DECLARE_TYPE(Korvel::Models::CatalogDTO);
KORVEL_DECLARE_TYPE(Korvel::Models::DeletedModelsDTO);
KORVEL_DECLARE_TYPE(Korvel::Models::DataSynchronizationDTO);
