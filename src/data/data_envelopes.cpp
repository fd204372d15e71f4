#include "data/data_envelopes.h"

#include <typeinfo>

#include "data/model_extensions.h"
#include "merge/merge_models.h"

namespace Korvel::Models {

namespace {

using Shared::ModelBox;

Platform::Enumerable<ModelBox> From(std::vector<ModelBox> models) {
    return Platform::Enumerable<ModelBox>::From(std::move(models));
}

void Append(std::vector<ModelBox>& target, const Platform::Enumerable<ModelBox>& source) {
    for (ModelBox& model : source) {
        target.push_back(std::move(model));
    }
}

// A null array (an envelope read from JSON without it) holds no records.
template <typename T>
void AppendAll(std::vector<ModelBox>& target, const Platform::Array<T>& records) {
    target.insert(target.end(), records.begin(), records.end());
}

// The merge board's own records travel with the board, not with the title's game data; compared by
// exact type, not by base.
bool IsMergeBoardRecord(const Shared::IModel& model) {
    const std::type_info& type = typeid(model);
    return type == typeid(MergeItemConfigurationModel) || type == typeid(MergeChainConfigurationModel) ||
           type == typeid(MergeBoardModel);
}

}  // namespace

std::vector<Shared::Boxed<Shared::IStackableModel>> Detail::StackablesOf(
    const std::vector<ModelBox>& models) {
    std::vector<Shared::Boxed<Shared::IStackableModel>> stackables;
    for (const ModelBox& model : models) {
        const auto* stackable = dynamic_cast<const Shared::IStackableModel*>(&model.Model());
        if (stackable != nullptr && stackable->CanStack()) {
            stackables.push_back(Shared::Boxed<Shared::IStackableModel>::CopyOf(model.Model()));
        }
    }
    return stackables;
}

std::vector<ModelBox> Detail::NonStackablesOf(const std::vector<ModelBox>& models) {
    std::vector<ModelBox> result;
    for (const ModelBox& model : models) {
        const auto* stackable = dynamic_cast<const Shared::IStackableModel*>(&model.Model());
        if (stackable == nullptr || !stackable->CanStack()) {
            result.push_back(model);
        }
    }
    return result;
}

Platform::Enumerable<ModelBox> AllPlayerDataDTO::GetAllModels() const {
    std::vector<ModelBox> models;
    Append(models, PlayerData.GetAllModels());
    Append(models, PlayerReadOnlyData.GetAllModels());
    Append(models, MigratedData.GetAllModels());
    return From(std::move(models));
}

void AllPlayerDataDTO::PerformMigrations() {
    std::vector<Shared::Boxed<Shared::IVersionedModel>> migrated;
    std::vector<ModelBox> playerData = PlayerData.GetAllModels().ToList();
    std::vector<ModelBox> readOnlyData = PlayerReadOnlyData.GetAllModels().ToList();
    Shared::MigrationExtensions::HandleMigrations(playerData, migrated);
    Shared::MigrationExtensions::HandleMigrations(readOnlyData, migrated);

    std::vector<ModelBox> keptPlayerData;
    for (const ModelBox& model : playerData) {
        if (dynamic_cast<const Shared::IPlayerDataModel*>(&model.Model()) != nullptr) {
            keptPlayerData.push_back(model);
        }
    }
    std::vector<ModelBox> keptReadOnlyData;
    for (const ModelBox& model : readOnlyData) {
        if (dynamic_cast<const Shared::IPlayerReadOnlyDataModel*>(&model.Model()) != nullptr) {
            keptReadOnlyData.push_back(model);
        }
    }
    MigratedData = ModelExtensions::ToModelCollectionDTO<Shared::IVersionedModel>(migrated);
    PlayerData = ModelExtensions::ToModelCollectionDTO<Shared::IPlayerDataModel>(keptPlayerData);
    PlayerReadOnlyData =
        ModelExtensions::ToModelCollectionDTO<Shared::IPlayerReadOnlyDataModel>(keptReadOnlyData);
}

Platform::Enumerable<ModelBox> InventoryDTO::GetAllModels() const {
    std::vector<ModelBox> models;
    AppendAll(models, Resources);
    AppendAll(models, Items);
    return From(std::move(models));
}

Platform::Enumerable<ModelBox> OtherGameDataDTO::GetAllModels() const {
    std::vector<ModelBox> models;
    Append(models, InventoryDto.GetAllModels());
    for (ModelBox& model : GameData.GetAllModels()) {
        if (!IsMergeBoardRecord(model.Model())) {
            models.push_back(std::move(model));
        }
    }
    return From(std::move(models));
}

Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> OtherGameDataDTO::GetStackableModels() const {
    return Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>>::From(
        Detail::StackablesOf(GetAllModels().ToList()));
}

Platform::Enumerable<ModelBox> OtherGameDataDTO::GetNonStackableModels() const {
    return From(Detail::NonStackablesOf(GetAllModels().ToList()));
}

Platform::Enumerable<ModelBox> CatalogDTO::GetAllModels() const {
    std::vector<ModelBox> models;
    AppendAll(models, Products);
    return From(std::move(models));
}

Platform::Enumerable<ModelBox> DeletedModelsDTO::GetAllModels() const {
    std::vector<ModelBox> models;
    Detail::AppendIfNotDefault(models, DataVersion);
    return From(std::move(models));
}

Platform::Enumerable<Shared::DeletedModel> DeletedModelsDTO::GetDeletedModels() const {
    if (DeletedModels.IsNull()) {
        return {};
    }
    return Platform::Enumerable<Shared::DeletedModel>::From(DeletedModels.Vector());
}

Platform::Enumerable<ModelBox> DataSynchronizationDTO::GetAllModels() const {
    std::vector<ModelBox> models;
    Append(models, OtherGameDataDto.GetAllModels());
    Append(models, AllPlayerDataDto.GetAllModels());
    Append(models, CatalogDto.GetAllModels());
    Detail::AppendIfNotDefault(models, Time);
    return From(std::move(models));
}

}  // namespace Korvel::Models
