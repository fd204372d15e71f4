/*
 * Flattens each envelope into one list of boxed records and registers the envelopes' members by
 * name. GetAllModels is the base: an outer envelope appends the lists of the envelopes inside it,
 * down to plain arrays, and the split by stacking is taken from that flat list. A process-wide
 * table of types, filled through KeepOutOfOtherGameData, decides what OtherGameDataDTO leaves out,
 * so a type has to be registered before that envelope is read. PerformMigrations rewrites an
 * envelope in place and must run before GetAllModels if migrated records are to show in their own
 * collection.
 */
#include "data/data_envelopes.h"

#include <algorithm>

#include "data/model_extensions.h"

namespace Korvel::Models {

namespace {

using Shared::ModelBox;

Platform::Enumerable<ModelBox> From(std::vector<ModelBox> models) {
    return Platform::Enumerable<ModelBox>::From(std::move(models));
}

void Append(std::vector<ModelBox>& target, const Platform::Enumerable<ModelBox>& source) {
    // Each box is moved from as the walk yields it, so the boxes of this walk are spent once they
    // are in target.
    for (ModelBox& model : source) {
        target.push_back(std::move(model));
    }
}

// A null array (an envelope read from JSON without it) holds no records.
template <typename T>
void AppendAll(std::vector<ModelBox>& target, const Platform::Array<T>& records) {
    // The records are boxed as they are copied, in array order, behind what target already holds.
    target.insert(target.end(), records.begin(), records.end());
}

std::vector<Shared::ModelType>& KeptOutOfOtherGameData() {
    // A function-local static is built on first use, so registrations made by static initialisers
    // elsewhere find it ready whatever their order. It has no lock: registration must not overlap
    // with reads on another thread.
    static std::vector<Shared::ModelType> types;
    return types;
}

// Compared by exact type, not by base.
bool IsKeptOutOfOtherGameData(const Shared::IModel& model) {
    const auto& types = KeptOutOfOtherGameData();
    return std::find(types.begin(), types.end(), model.GetModelType()) != types.end();
}

}  // namespace

// The constant result lets a registration serve as the initialiser of a namespace-scope variable.
// Registering a type twice only stores it twice; the lookup gives the same answer.
bool Detail::KeepOutOfOtherGameData(Shared::ModelType exactType) {
    KeptOutOfOtherGameData().push_back(exactType);
    return true;
}

std::vector<Shared::Boxed<Shared::IStackableModel>> Detail::StackablesOf(
    const std::vector<ModelBox>& models) {
    std::vector<Shared::Boxed<Shared::IStackableModel>> stackables;
    for (const ModelBox& model : models) {
        const auto* stackable = dynamic_cast<const Shared::IStackableModel*>(&model.Model());
        // Implementing the contract is not enough, because a record can still answer false to
        // CanStack.
        if (stackable != nullptr && stackable->CanStack()) {
            stackables.push_back(Shared::Boxed<Shared::IStackableModel>::CopyOf(model.Model()));
        }
    }
    return stackables;
}

// The exact complement of StackablesOf. Of three models, one without the stacking contract, one
// whose CanStack is false and one whose CanStack is true, this returns the first two and
// StackablesOf the third. Keep both conditions in step, or a record lands in both lists or in
// neither.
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

// Works on lists taken out of the collections and assigns the members only at the end.
// MigratedData is replaced, not extended, so its earlier contents are gone after a call.
void AllPlayerDataDTO::PerformMigrations() {
    std::vector<Shared::Boxed<Shared::IVersionedModel>> migrated;
    std::vector<ModelBox> playerData = PlayerData.GetAllModels().ToList();
    std::vector<ModelBox> readOnlyData = PlayerReadOnlyData.GetAllModels().ToList();
    // Both calls add to the same migrated list, player data first, so MigratedData mixes records
    // from the two sources.
    Shared::MigrationExtensions::HandleMigrations(playerData, migrated);
    Shared::MigrationExtensions::HandleMigrations(readOnlyData, migrated);

    std::vector<ModelBox> keptPlayerData;
    for (const ModelBox& model : playerData) {
        // The collection built below holds boxes of IPlayerDataModel, so models without that
        // contract are dropped first. The list also contains the collection's own version record
        // when that was not the default, and it has to pass the same test.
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
    // Each rebuilt collection gets the version {0, "IModel"}, which is not the default value, so
    // GetAllModels emits it too. With 2 player records, 1 read-only record and none migrated,
    // GetAllModels then gives 3 + 2 + 1 = 6 models.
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

// Inventory records come first and are not filtered; the table of kept-out types applies to
// GameData alone. With 2 inventory records and 5 game data models, one of them of a registered
// type, the result has 2 + 4 = 6.
Platform::Enumerable<ModelBox> OtherGameDataDTO::GetAllModels() const {
    std::vector<ModelBox> models;
    Append(models, InventoryDto.GetAllModels());
    for (ModelBox& model : GameData.GetAllModels()) {
        if (!IsKeptOutOfOtherGameData(model.Model())) {
            models.push_back(std::move(model));
        }
    }
    return From(std::move(models));
}

// Starts from the filtered list, as GetNonStackableModels does, so a kept-out type appears in
// neither result.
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

// Carries no deletions: a caller has to fetch those through GetDeletedModels, as ForceUpsertDTO
// does.
Platform::Enumerable<ModelBox> DeletedModelsDTO::GetAllModels() const {
    std::vector<ModelBox> models;
    Detail::AppendIfNotDefault(models, DataVersion);
    return From(std::move(models));
}

Platform::Enumerable<Shared::DeletedModel> DeletedModelsDTO::GetDeletedModels() const {
    // A null array means no deletions and is answered before its vector is touched.
    if (DeletedModels.IsNull()) {
        return {};
    }
    return Platform::Enumerable<Shared::DeletedModel>::From(DeletedModels.Vector());
}

// Takes the full list of OtherGameDataDto, stackable records included, because a synchronisation
// overwrites and does not stack.
Platform::Enumerable<ModelBox> DataSynchronizationDTO::GetAllModels() const {
    std::vector<ModelBox> models;
    Append(models, OtherGameDataDto.GetAllModels());
    Append(models, AllPlayerDataDto.GetAllModels());
    Append(models, CatalogDto.GetAllModels());
    Detail::AppendIfNotDefault(models, Time);
    return From(std::move(models));
}

}  // namespace Korvel::Models

// Id and SemanticVersion are registered with a getter alone, as the envelope has no setter for
// them.
KORVEL_DEFINE_TYPE(Korvel::Models::AllPlayerDataDTO, "Korvel.Models.AllPlayerDataDTO", "Korvel.Models") {
    type.Implements<Korvel::Shared::IDataTransferObject>()
        .Field("PlayerData", &Self::PlayerData)
        .Field("PlayerReadOnlyData", &Self::PlayerReadOnlyData)
        .Field("MigratedData", &Self::MigratedData)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// Member order here is independent of GetAllModels, which emits Resources before Items.
KORVEL_DEFINE_TYPE(Korvel::Models::InventoryDTO, "Korvel.Models.InventoryDTO", "Korvel.Models") {
    type.Implements<Korvel::Shared::IDataTransferObject>()
        .Field("Items", &Self::Items)
        .Field("Resources", &Self::Resources)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_TYPE(Korvel::Models::OtherGameDataDTO, "Korvel.Models.OtherGameDataDTO", "Korvel.Models") {
    type.Implements<Korvel::Shared::IReadOnlyDataTransferObject>()
        .Field("InventoryDto", &Self::InventoryDto)
        .Field("GameData", &Self::GameData)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_TYPE(Korvel::Models::CatalogDTO, "Korvel.Models.CatalogDTO", "Korvel.Models") {
    type.Implements<Korvel::Shared::IDataTransferObject>()
        .Field("Products", &Self::Products)
        .Property("SemanticVersion", &Self::SemanticVersion)
        .Property("Id", &Self::Id);
}

KORVEL_DEFINE_TYPE(Korvel::Models::DeletedModelsDTO, "Korvel.Models.DeletedModelsDTO", "Korvel.Models") {
    type.Implements<Korvel::Shared::IDataTransferObject>()
        .Field("DataVersion", &Self::DataVersion)
        .Field("DeletedModels", &Self::DeletedModels)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// Uses the read-only contract, matching the base of the struct, as OtherGameDataDTO does.
KORVEL_DEFINE_TYPE(Korvel::Models::DataSynchronizationDTO, "Korvel.Models.DataSynchronizationDTO", "Korvel.Models") {
    type.Implements<Korvel::Shared::IReadOnlyDataTransferObject>()
        .Field("Time", &Self::Time)
        .Field("CatalogDto", &Self::CatalogDto)
        .Field("AllPlayerDataDto", &Self::AllPlayerDataDto)
        .Field("OtherGameDataDto", &Self::OtherGameDataDto)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
