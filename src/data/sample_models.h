/*
 * Declares plain value records over the data-model interfaces, each comparable by value and
 * flattened through FlattenSelf. MigrationTestModel keeps the fields of all its stored forms side
 * by side, Version tells which form a record is in, and its Migrate ends in a
 * MigrationTestModel_v2. The other records hold just an id. The types are declared to the type
 * system at the end, and their members are registered in the matching .cpp.
 */
#pragma once

#include "data/model_contracts.h"
#include "data/model_extensions.h"

// Sample records: one of each kind, and a record whose stored form changed twice and whose type was
// then replaced, showing the migration contract.
namespace Korvel::Models {

struct MigrationTestModel_v2;

// One struct serves three forms. Create leaves SomeMoreText and EvenMoreText unset, and
// CreateSecondVersion leaves EvenMoreText unset.
struct MigrationTestModel final : Shared::IPlayerReadOnlyDataModel,
                                  Shared::IVersionedModel,
                                  Shared::ModelValue<MigrationTestModel> {
    static constexpr const char* FirstVersionText = "Alpha";
    // Fills SomeMoreText in the step to the second form, replacing whatever the field held.
    static constexpr const char* SecondVersionText = "Beta";
    // Fills EvenMoreText in the step to the third form.
    static constexpr const char* ThirdVersionText = "Omega";

    // Starts at 0.0.0, which is also what the first form carries, since Create does not set it.
    Shared::SemanticVersion Version;
    Platform::String SomeText;
    Platform::String SomeMoreText;
    Platform::String EvenMoreText;

    static MigrationTestModel Create(Platform::String someText);
    static MigrationTestModel CreateSecondVersion(Platform::String someText, Platform::String moreText);
    static MigrationTestModel CreateThirdVersion(Platform::String someText, Platform::String moreText,
                                                 Platform::String evenMoreText);
    // Leaves this record unchanged and returns a boxed result with a flag that says whether the
    // step ran.
    Shared::MigratedModel MigrateToSecondVersion() const;
    // Calls the second step itself, so it can be used directly on a first-form record.
    Shared::MigratedModel MigrateToThirdVersion() const;
    // Both steps, then hands over to MigrationTestModel_v2.
    Shared::MigratedModel Migrate(bool previousTypeHasBeenMigrated) const override;

    Platform::String Id() const override { return "MigrationTestModel"; }
    Shared::SemanticVersion SemanticVersion() const override { return Version; }
    // Changes the number alone. The migration steps go by Version, so setting it decides which of
    // them run, whatever the text fields hold.
    void SetSemanticVersion(Shared::SemanticVersion version) { Version = version; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    // Version takes part in the comparison, so two records with the same texts at different
    // versions are not equal.
    bool operator==(const MigrationTestModel&) const = default;
};

// The end of the chain: it has one text field and no steps of its own.
struct MigrationTestModel_v2 final : Shared::IPlayerReadOnlyDataModel,
                                     Shared::IVersionedModel,
                                     Shared::ModelValue<MigrationTestModel_v2> {
    Shared::SemanticVersion Version;
    Platform::String SimplifiedText;

    // Version 2.0.0.
    static MigrationTestModel_v2 Create(Platform::String simplifiedText);
    // Passes the flag on, so the caller still learns whether a step ran on the earlier type.
    Shared::MigratedModel Migrate(bool previousTypeHasBeenMigrated) const override {
        return Shared::MigratedModel(*this, previousTypeHasBeenMigrated);
    }

    // Returns the same Id as MigrationTestModel, not its own type name, so the record keeps its Id
    // when its type is replaced. Changing one of the two strings means changing the other.
    Platform::String Id() const override { return "MigrationTestModel"; }
    Shared::SemanticVersion SemanticVersion() const override { return Version; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    bool operator==(const MigrationTestModel_v2&) const = default;
};

// Declares no SemanticVersion, so the one registered for it is inherited; the same holds for the
// two records below.
struct TestGameDataModel final : Shared::IGameDataModel, Shared::ModelValue<TestGameDataModel> {
    TestGameDataModel() = default;
    explicit TestGameDataModel(Platform::String id) : id_(std::move(id)) {}
    Platform::String Id() const override { return id_; }
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IGameDataModel>(*this);
    }
    bool operator==(const TestGameDataModel&) const = default;

private:
    Platform::String id_;
};

struct TestPlayerDataModel final : Shared::IPlayerDataModel, Shared::ModelValue<TestPlayerDataModel> {
    TestPlayerDataModel() = default;
    explicit TestPlayerDataModel(Platform::String id) : id_(std::move(id)) {}
    Platform::String Id() const override { return id_; }
    // Lets the id change after construction, and is registered as the setter of the Id property.
    void SetId(Platform::String id) { id_ = std::move(id); }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerDataModel>(*this);
    }
    bool operator==(const TestPlayerDataModel&) const = default;

private:
    Platform::String id_;
};

// Has no SetId: the id is given through the constructor.
struct TestPlayerReadOnlyDataModel final : Shared::IPlayerReadOnlyDataModel,
                                           Shared::ModelValue<TestPlayerReadOnlyDataModel> {
    TestPlayerReadOnlyDataModel() = default;
    explicit TestPlayerReadOnlyDataModel(Platform::String id) : id_(std::move(id)) {}
    Platform::String Id() const override { return id_; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    bool operator==(const TestPlayerReadOnlyDataModel&) const = default;

private:
    Platform::String id_;
};

}  // namespace Korvel::Models

// These stand at global scope with full names, and each has its KORVEL_DEFINE_MODEL block in the
// .cpp.
KORVEL_DECLARE_TYPE(Korvel::Models::MigrationTestModel);
KORVEL_DECLARE_TYPE(Korvel::Models::MigrationTestModel_v2);
KORVEL_DECLARE_TYPE(Korvel::Models::TestGameDataModel);
KORVEL_DECLARE_TYPE(Korvel::Models::TestPlayerDataModel);
KORVEL_DECLARE_TYPE(Korvel::Models::TestPlayerReadOnlyDataModel);
