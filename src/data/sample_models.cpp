/*
 * Builds the sample migrating record in its successive stored forms and carries an older form up
 * to MigrationTestModel_v2. The later Create functions of MigrationTestModel build on the one
 * before and then stamp their own Version, which the migration steps test to decide whether they
 * have work to do. Migrate runs the second step, then the third, and passes the text that is kept
 * to the replacement type. The blocks at the end register the names, interfaces and members of the
 * sample records.
 */
#include "data/sample_models.h"

namespace Korvel::Models {

using Shared::IVersionedModel;
using Shared::MigratedModel;

MigrationTestModel MigrationTestModel::Create(Platform::String someText) {
    MigrationTestModel model;
    model.SomeText = std::move(someText);
    return model;
}

MigrationTestModel MigrationTestModel::CreateSecondVersion(Platform::String someText, Platform::String moreText) {
    MigrationTestModel model = Create(std::move(someText));
    model.SomeMoreText = std::move(moreText);
    // Stamped after Create, which leaves Version at its default of 0.0.0.
    model.Version = IVersionedModel::CalculateModelVersion(2, 0);
    return model;
}

MigrationTestModel MigrationTestModel::CreateThirdVersion(Platform::String someText, Platform::String moreText,
                                                          Platform::String evenMoreText) {
    MigrationTestModel model = CreateSecondVersion(std::move(someText), std::move(moreText));
    model.EvenMoreText = std::move(evenMoreText);
    model.Version = IVersionedModel::CalculateModelVersion(3, 0);
    return model;
}

MigratedModel MigrationTestModel::MigrateToSecondVersion() const {
    if (!ModelExtensions::RequiresUpdateToVersion(Version, 2)) {
        return MigratedModel(*this, false);
    }
    // SomeText is kept and SomeMoreText comes from the constant, so a first-form record with "a"
    // becomes "a", "Beta".
    return MigratedModel(CreateSecondVersion(SomeText, SecondVersionText), true);
}

MigratedModel MigrationTestModel::MigrateToThirdVersion() const {
    // Running the second step first means SomeMoreText is filled whichever form the call starts
    // from. When no third step is due, that result and its flag are returned as they are.
    MigratedModel second = MigrateToSecondVersion();
    if (!ModelExtensions::RequiresUpdateToVersion(Version, 3)) {
        return second;
    }
    const auto result = second.Model.Unbox<MigrationTestModel>();
    return MigratedModel(CreateThirdVersion(result.SomeText, result.SomeMoreText, ThirdVersionText), true);
}

MigratedModel MigrationTestModel::Migrate(bool previousTypeHasBeenMigrated) const {
    (void)previousTypeHasBeenMigrated;
    const MigratedModel second = MigrateToSecondVersion();
    const MigratedModel third = second.Model.Unbox<MigrationTestModel>().MigrateToThirdVersion();
    const auto result = third.Model.Unbox<MigrationTestModel>();
    // Only SomeText passes into the new type: "a", "Beta", "Omega" ends as SimplifiedText "a". The
    // flag of the third step goes along and comes back unchanged from the new type's Migrate.
    return MigrationTestModel_v2::Create(result.SomeText).Migrate(third.HasBeenMigrated);
}

MigrationTestModel_v2 MigrationTestModel_v2::Create(Platform::String simplifiedText) {
    MigrationTestModel_v2 model;
    model.SimplifiedText = std::move(simplifiedText);
    model.Version = IVersionedModel::CalculateModelVersion(0, 1);
    return model;
}

}  // namespace Korvel::Models

// Version is not listed under its own name; it is reached through the SemanticVersion getter and
// setter.
KORVEL_DEFINE_MODEL(Korvel::Models::MigrationTestModel, "Korvel.Models.MigrationTestModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Implements<Korvel::Shared::IVersionedModel>()
        .Field("SomeText", &Self::SomeText)
        .Field("SomeMoreText", &Self::SomeMoreText)
        .Field("EvenMoreText", &Self::EvenMoreText)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion, &Self::SetSemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::MigrationTestModel_v2, "Korvel.Models.MigrationTestModel_v2", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Implements<Korvel::Shared::IVersionedModel>()
        .Field("SimplifiedText", &Self::SimplifiedText)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::TestGameDataModel, "Korvel.Models.TestGameDataModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IGameDataModel>().Property("Id", &Self::Id).Property("SemanticVersion",
                                                                                       &Self::SemanticVersion);
}

// Among the three id-only records, this one alone registers a setter for Id.
KORVEL_DEFINE_MODEL(Korvel::Models::TestPlayerDataModel, "Korvel.Models.TestPlayerDataModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerDataModel>()
        .Property("Id", &Self::Id, &Self::SetId)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::TestPlayerReadOnlyDataModel, "Korvel.Models.TestPlayerReadOnlyDataModel",
             "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>().Property("Id", &Self::Id).Property(
        "SemanticVersion", &Self::SemanticVersion);
}
