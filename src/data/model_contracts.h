#pragma once

#include <string>

#include "data/model.h"
#include "platform/runtime/enumerable.h"
#include "platform/runtime/nullable.h"

// The record kinds. A record states its kinds by the contracts it derives from; the database treats
// all kinds alike and keys every record by its run-time type and Id.
namespace Korvel::Shared {

struct MigratedModel;
class IStackableModel;
struct DeletedModel;
class IGameDataModel;

// The record split into flat records of one kind, in an order each record type fixes.
template <typename TModelInterface>
class IFlattenable : public virtual IModel {
public:
    virtual Platform::Enumerable<Boxed<TModelInterface>> Flatten() const = 0;
    bool operator==(const IFlattenable&) const = default;
};

// Configuration data from the backend's title data and catalog; read-only for the player.
class IGameDataModel : public virtual IFlattenable<IGameDataModel> {
public:
    static constexpr const char* ConfigurationSeparator = "+";
    // configurationId + "+" + id.
    static Platform::String CreateCompositeKey(const Platform::String& configurationId, const Platform::String& id);
    // The text before the first "+"; false and a null id when the key has none.
    static bool TryGetConfigurationId(const Platform::String& key, Platform::String& configurationId);
    bool operator==(const IGameDataModel&) const = default;
};

// Player data that the player's client writes.
class IPlayerDataModel : public virtual IFlattenable<IPlayerDataModel> {
public:
    bool operator==(const IPlayerDataModel&) const = default;
};

// Player data that only the server side writes.
class IPlayerReadOnlyDataModel : public virtual IFlattenable<IPlayerReadOnlyDataModel> {
public:
    bool operator==(const IPlayerReadOnlyDataModel&) const = default;
};

// One record of its type per database; its Id is the simple name of its type.
class ISingletonModel : public virtual IModel {
public:
    bool operator==(const ISingletonModel&) const = default;
};

// A singleton that switches a feature on or off.
class IFeatureFlag : public virtual ISingletonModel {
public:
    virtual bool FeatureFlag() const = 0;
    virtual void SetFeatureFlag(bool value) = 0;
    bool operator==(const IFeatureFlag&) const = default;
};

// A record that lives inside another record.
class INestedModel : public virtual IModel {
public:
    bool operator==(const INestedModel&) const = default;
};

// A configuration that expands into game-data records.
class IConfiguration : public virtual IModel {
public:
    virtual Platform::Enumerable<Boxed<IGameDataModel>> GetConfigurationModels() const = 0;
    bool operator==(const IConfiguration&) const = default;
};

// A record that can bring an older stored form up to date.
class IVersionedModel : public virtual IModel {
public:
    virtual MigratedModel Migrate(bool previousTypeHasBeenMigrated) const = 0;
    // Major = changes + 1 (0 when unchanged); Minor = running number - 1 (0 for 0).
    static Shared::SemanticVersion CalculateModelVersion(int32_t modelVersion, int32_t timesModelTypeHasChanged);
    bool operator==(const IVersionedModel&) const = default;
};

// A record that names the type of thing it counts.
class IHasType {
public:
    virtual ~IHasType() = default;
    virtual Platform::String TypeId() const = 0;
    bool operator==(const IHasType&) const = default;

protected:
    IHasType() = default;
    IHasType(const IHasType&) = default;
    IHasType& operator=(const IHasType&) = default;
};

// The record type a deleted-record reference names in JSON; null for null. JsonException naming the
// text when it names no registered record type: such a reference could only ever fail later.
ModelType DeletedModelType(const Platform::String& typeName);

// The reference to a record to delete or that was deleted: its table and its key.
struct DeletedModel final : ModelValue<DeletedModel> {
    ModelType Type = nullptr;

    DeletedModel() = default;
    DeletedModel(ModelType type, Platform::String id) : Type(type), id_(std::move(id)) {}

    Platform::String Id() const override { return id_; }
    // The id without a copy.
    const Platform::String& IdValue() const { return id_; }
    void SetId(Platform::String id) { id_ = std::move(id); }
    // Both type and id absent: a change that deletes nothing.
    bool IsEmptyReference() const { return Type == nullptr && id_.IsNull(); }

    bool operator==(const DeletedModel&) const = default;

private:
    Platform::String id_;
};

// The result of one migration step; its Id and version are those of the migrated record.
struct MigratedModel final : IVersionedModel, ModelValue<MigratedModel> {
    Boxed<IVersionedModel> Model;
    bool HasBeenMigrated = false;

    MigratedModel() = default;
    MigratedModel(Boxed<IVersionedModel> model, bool hasBeenMigrated)
        : Model(std::move(model)), HasBeenMigrated(hasBeenMigrated) {}

    Platform::String Id() const override { return Model->Id(); }
    Shared::SemanticVersion SemanticVersion() const override { return Model->SemanticVersion(); }
    MigratedModel Migrate(bool previousTypeHasBeenMigrated) const override {
        return Model->Migrate(previousTypeHasBeenMigrated);
    }

    bool operator==(const MigratedModel&) const = default;
};

// An envelope of records exchanged with the backend or returned by a service operation. Every
// sequence is lazy and none changes the envelope.
class IDataTransferObject : public virtual IIdentifiable {
public:
    // Every record it carries.
    virtual Platform::Enumerable<ModelBox> GetAllModels() const = 0;
    // Counts to add to the stored ones.
    virtual Platform::Enumerable<Boxed<IStackableModel>> GetStackableModels() const = 0;
    // Records to write over the stored ones.
    virtual Platform::Enumerable<ModelBox> GetNonStackableModels() const = 0;
    // References of stored records to delete.
    virtual Platform::Enumerable<DeletedModel> GetDeletedModels() const = 0;
    bool operator==(const IDataTransferObject&) const = default;
};

// An envelope that names the kind of record it carries.
template <typename T>
class IDataTransferObjectOf : public virtual IDataTransferObject {
public:
    bool operator==(const IDataTransferObjectOf&) const = default;
};

// An envelope of data the client only receives and never writes back.
class IReadOnlyDataTransferObject : public virtual IDataTransferObject {
public:
    bool operator==(const IReadOnlyDataTransferObject&) const = default;
};

// A lazy sequence of one element: a copy of the record taken now; every walk yields that copy.
template <typename I, typename T>
Platform::Enumerable<Boxed<I>> FlattenSelf(const T& record) {
    return Platform::Enumerable<Boxed<I>>::From(std::vector<Boxed<I>>{Boxed<I>(record)});
}

}  // namespace Korvel::Shared

KORVEL_DECLARE_TYPE(Korvel::Shared::IGameDataModel);
KORVEL_DECLARE_TYPE(Korvel::Shared::IPlayerDataModel);
KORVEL_DECLARE_TYPE(Korvel::Shared::IPlayerReadOnlyDataModel);
KORVEL_DECLARE_TYPE(Korvel::Shared::ISingletonModel);
KORVEL_DECLARE_TYPE(Korvel::Shared::IFeatureFlag);
KORVEL_DECLARE_TYPE(Korvel::Shared::INestedModel);
KORVEL_DECLARE_TYPE(Korvel::Shared::IConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Shared::IVersionedModel);
KORVEL_DECLARE_TYPE(Korvel::Shared::IHasType);
KORVEL_DECLARE_TYPE(Korvel::Shared::IDataTransferObject);
KORVEL_DECLARE_TYPE(Korvel::Shared::IReadOnlyDataTransferObject);

// A deleted record's table travels as the "$type" text of its record type; only registered types
// can be named.
KORVEL_DECLARE_TYPE(Korvel::Shared::DeletedModel);
KORVEL_DECLARE_TYPE(Korvel::Shared::MigratedModel);
