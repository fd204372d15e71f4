/*
 * Keeps mission progress as a list of models found by id, and registers the mission types and
 * their members under string names. Lookups scan from the front, so the first model with an id is
 * the one that is found and updated.
 */
#include "progression/mission_models.h"

namespace Korvel::Models {

// Returns a reference into the list. Copy the model before calling UpdateMissionModel or AddModel,
// as both change the list; use HasMissionModel first if the id may be absent, since this throws.
const MissionModel& MissionProgressModel::GetMissionModel(const Platform::String& id) const {
    for (const MissionModel& model : MissionModels) {
        if (model.Id() == id) {
            return model;
        }
    }
    throw Platform::InvalidOperationException("Sequence contains no matching element");
}

bool MissionProgressModel::HasMissionModel(const Platform::String& id) const {
    for (const MissionModel& model : MissionModels) {
        if (model.Id() == id) {
            return true;
        }
    }
    return false;
}

// The updated model moves to the end: updating B in A, B, C gives A, C, B. Code that relies on
// list order must allow for this.
void MissionProgressModel::UpdateMissionModel(const MissionModel& model) {
    for (auto it = MissionModels.begin(); it != MissionModels.end(); ++it) {
        if (it->Id() == model.Id()) {
            // Erasing invalidates the iterator, so the method must return after the append and not
            // continue the loop.
            MissionModels.erase(it);
            MissionModels.push_back(model);
            return;
        }
    }
    throw Platform::GeneralException("MissionModel with id " + model.Id().Value() + " not found.");
}

// Does not check for an existing id, so call HasMissionModel first to avoid a duplicate that
// lookups would never reach. The result is a copy; changes to it reach the list only through
// UpdateMissionModel.
MissionModel MissionProgressModel::AddModel(Platform::String missionId) {
    MissionModel model(std::move(missionId));
    MissionModels.push_back(model);
    return model;
}

}  // namespace Korvel::Models

KORVEL_DEFINE_MODEL(Korvel::Models::MissionModel, "Korvel.Models.MissionModel", "Korvel.Views.Engine") {
    type.Implements<Korvel::Shared::IModel>()
        .Field("IdField", &Self::IdField)
        .Field("Level", &Self::Level)
        .Field("InProgress", &Self::InProgress)
        .Field("MissionStartTime", &Self::MissionStartTime)
        .Field("MissionEndTime", &Self::MissionEndTime)
        .Property("Unlocked", &Self::Unlocked)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::MissionProgressModel, "Korvel.Models.MissionProgressModel",
             "Korvel.Views.Engine") {
    type.Implements<Korvel::Shared::IModel>()
        .Constant("PreferencesId", Self::PreferencesId)
        .Field("MissionModels", &Self::MissionModels)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_TYPE(Korvel::Models::MissionConfiguration, "Korvel.Models.MissionConfiguration",
            "Korvel.Views.Engine") {
    type.Field("Id", &Self::Id)
        .Field("Title", &Self::Title)
        .Field("Description", &Self::Description)
        .Field("UnlockMissionId", &Self::UnlockMissionId)
        .Field("UnlockMissionLevel", &Self::UnlockMissionLevel)
        .Field("IconSprite", &Self::IconSprite)
        .Field("DurationSeconds", &Self::DurationSeconds)
        .Field("DangerLevel", &Self::DangerLevel)
        .Field("DropTable", &Self::DropTable);
}

KORVEL_DEFINE_TYPE(Korvel::Models::Engine::MissionConfigurations, "Korvel.Models.Engine.MissionConfigurations",
            "Korvel.Views.Engine") {
    type.Base<Platform::ScriptableObject>().Field("AllMissions", &Self::AllMissions);
}

KORVEL_SCRIPTABLE(Korvel::Models::Engine::MissionConfigurations);
