/*
 * Implements the key, version and migration helpers of the record contracts, then describes those
 * contracts and two record types to the type registry. Composite keys join two ids with one
 * separator, and the model extension reuses the same constant. HandleMigrations moves upgraded
 * records from one list to the other. A deleted record's table goes out as type text and comes
 * back through DeletedModelType, which rejects names it cannot resolve to a record type.
 */
#include "data/model_contracts.h"

#include "data/model_extensions.h"

namespace Korvel::Shared {

Platform::String IGameDataModel::CreateCompositeKey(const Platform::String& configurationId,
                                                    const Platform::String& id) {
    return configurationId + ConfigurationSeparator + id;
}

// The first separator decides: "a+b+c" gives "a", so a configuration id can be recovered only if
// it contains no "+" itself. A key that starts with "+" gives an empty id and still returns true.
bool IGameDataModel::TryGetConfigurationId(const Platform::String& key, Platform::String& configurationId) {
    const std::size_t separator = key.Value().find(ConfigurationSeparator);
    if (key.IsNull() || separator == std::string::npos) {
        configurationId = nullptr;
        return false;
    }
    configurationId = Platform::String(key.Value().substr(0, separator));
    return true;
}

Shared::SemanticVersion IVersionedModel::CalculateModelVersion(int32_t modelVersion, int32_t timesModelTypeHasChanged) {
    Shared::SemanticVersion version;
    // Major skips 1: no change gives 0, one change gives 2. For example, (3, 1) gives 2.2.0 and
    // (3, 0) gives 0.2.0; running numbers 0 and 1 both give Minor 0.
    version.Major = timesModelTypeHasChanged == 0 ? 0 : timesModelTypeHasChanged + 1;
    version.Minor = modelVersion == 0 ? 0 : modelVersion - 1;
    version.Patch = 0;
    return version;
}

void MigrationExtensions::HandleMigrations(std::vector<ModelBox>& filteredModels,
                                           std::vector<Boxed<IVersionedModel>>& migratedModels) {
    // Going backwards keeps the indices still to visit valid after an erase. With [A, B, C] where
    // A and C migrate, filteredModels ends as [B] and migratedModels gains C, then A.
    for (std::size_t index = filteredModels.size(); index-- > 0;) {
        const auto* versioned = dynamic_cast<const IVersionedModel*>(&filteredModels[index].Model());
        if (versioned == nullptr) {
            continue;
        }
        // The versioned pointer refers to the record in the box at this index, so it must not be
        // used after the erase; result is a separate value that outlives it.
        MigratedModel result = versioned->Migrate(false);
        if (result.HasBeenMigrated) {
            filteredModels.erase(filteredModels.begin() + static_cast<std::ptrdiff_t>(index));
            migratedModels.push_back(std::move(result.Model));
        }
    }
}

}  // namespace Korvel::Shared

namespace Korvel::Models {

Platform::String ModelExtensions::CreateCompositeId(const Platform::String& id, const Platform::String& parentId) {
    return parentId + Shared::IGameDataModel::ConfigurationSeparator + id;
}

// With a change count of 0 the threshold's Major is 0: running number 3 compares against 0.2.0.
bool ModelExtensions::RequiresUpdateToVersion(const Shared::SemanticVersion& semanticVersion, int32_t runningNumber) {
    return semanticVersion.IsLowerThan(Shared::IVersionedModel::CalculateModelVersion(runningNumber, 0));
}

}  // namespace Korvel::Models

namespace Korvel::Shared {

ModelType DeletedModelType(const Platform::String& typeName) {
    if (typeName.IsNull()) {
        return nullptr;
    }
    const Platform::TypeInfo* type = Platform::TypeRegistry::Instance().Find(typeName.Value());
    if (type == nullptr) {
        throw Platform::JsonException("Type specified in JSON '" + typeName.Value() + "' was not resolved.");
    }
    // Being registered is not enough: plain values such as SemanticVersion are described to the
    // runtime too.
    if (!type->IsAssignableTo(Platform::TypeOf<IModel>())) {
        throw Platform::JsonException("Type specified in JSON '" + typeName.Value() +
                                      "' is not a record type.");
    }
    return type;
}

}  // namespace Korvel::Shared

// IModel is named directly; the IFlattenable base is not part of the description.
KORVEL_DEFINE_INTERFACE(Korvel::Shared::IGameDataModel, "Korvel.Shared.IGameDataModel", "Korvel.Shared") {
    type.Implements<Korvel::Shared::IModel>();
}

KORVEL_DEFINE_INTERFACE(Korvel::Shared::IPlayerDataModel, "Korvel.Shared.IPlayerDataModel", "Korvel.Shared") {
    type.Implements<Korvel::Shared::IModel>();
}

KORVEL_DEFINE_INTERFACE(Korvel::Shared::IPlayerReadOnlyDataModel, "Korvel.Shared.IPlayerReadOnlyDataModel", "Korvel.Shared") {
    type.Implements<Korvel::Shared::IModel>();
}

KORVEL_DEFINE_INTERFACE(Korvel::Shared::ISingletonModel, "Korvel.Shared.ISingletonModel", "Korvel.Shared") {
    type.Implements<Korvel::Shared::IModel>();
}

KORVEL_DEFINE_INTERFACE(Korvel::Shared::IFeatureFlag, "Korvel.Shared.IFeatureFlag", "Korvel.Shared") {
    type.Implements<Korvel::Shared::ISingletonModel>();
}

KORVEL_DEFINE_INTERFACE(Korvel::Shared::INestedModel, "Korvel.Shared.INestedModel", "Korvel.Shared") {
    type.Implements<Korvel::Shared::IModel>();
}

KORVEL_DEFINE_INTERFACE(Korvel::Shared::IConfiguration, "Korvel.Shared.IConfiguration", "Korvel.Shared") {
    type.Implements<Korvel::Shared::IModel>();
}

KORVEL_DEFINE_INTERFACE(Korvel::Shared::IVersionedModel, "Korvel.Shared.IVersionedModel", "Korvel.Shared") {
    type.Implements<Korvel::Shared::IModel>();
}

KORVEL_DEFINE_INTERFACE(Korvel::Shared::IHasType, "Korvel.Shared.IHasType", "Korvel.Shared") {}

KORVEL_DEFINE_INTERFACE(Korvel::Shared::IDataTransferObject, "Korvel.Shared.IDataTransferObject", "Korvel.Shared") {
    type.Implements<Korvel::Shared::IIdentifiable>();
}

KORVEL_DEFINE_INTERFACE(Korvel::Shared::IReadOnlyDataTransferObject, "Korvel.Shared.IReadOnlyDataTransferObject",
                 "Korvel.Shared") {
    type.Implements<Korvel::Shared::IDataTransferObject>();
}

// The macro also registers the cast that ModelOf needs, under "Korvel.Shared.DeletedModel,
// Korvel.Shared".
KORVEL_DEFINE_MODEL(Korvel::Shared::DeletedModel, "Korvel.Shared.DeletedModel", "Korvel.Shared") {
    type.Implements<Korvel::Shared::IModel>()
        .Property(
            "Type",
            [](const Self& model) {
                return model.Type == nullptr ? Platform::String() : Platform::String(model.Type->TypeName());
            },
            [](Self& model, const Platform::String& name) {
                model.Type = Korvel::Shared::DeletedModelType(name);
            })
        .Property("Id", &Self::Id, &Self::SetId)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// Id and SemanticVersion forward to Model and throw NullReferenceException while it is empty, as
// after default construction.
KORVEL_DEFINE_MODEL(Korvel::Shared::MigratedModel, "Korvel.Shared.MigratedModel", "Korvel.Shared") {
    type.Implements<Korvel::Shared::IVersionedModel>()
        .Field("Model", &Self::Model)
        .Field("HasBeenMigrated", &Self::HasBeenMigrated)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
