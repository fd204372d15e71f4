#include "progression/mission_models.h"

namespace Korvel::Models {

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

void MissionProgressModel::UpdateMissionModel(const MissionModel& model) {
    for (auto it = MissionModels.begin(); it != MissionModels.end(); ++it) {
        if (it->Id() == model.Id()) {
            MissionModels.erase(it);
            MissionModels.push_back(model);
            return;
        }
    }
    throw Platform::GeneralException("MissionModel with id " + model.Id().Value() + " not found.");
}

MissionModel MissionProgressModel::AddModel(Platform::String missionId) {
    MissionModel model(std::move(missionId));
    MissionModels.push_back(model);
    return model;
}

}  // namespace Korvel::Models
