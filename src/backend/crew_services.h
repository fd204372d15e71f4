#pragma once

#include <memory>

#include "content/i_saving_service.h"
#include "data/crew_models.h"
#include "foundation/option.h"
#include "services/split_service.h"

// A prototype of the split client/backend design: starting a crew's mission puts it on cooldown and
// its experience reward raises the player's level. Nothing registers these services.
namespace Korvel::Services {

struct StartMissionDTO final : Shared::IIdentifiable {
    int32_t GainedExperience = 0;
    Models::PPlayerModel Player;
    Models::PCrewModel Crew;

    Platform::String Id() const override { return "StartMissionDTO"; }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const StartMissionDTO&) const = default;
};

class IPCrewService {
public:
    virtual ~IPCrewService() = default;
    virtual Platform::Task<bool> SynchronizeWithServer(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<StartMissionDTO>> StartMission(Platform::String missionId,
                                                                 Platform::CancellationToken ct) = 0;
};

// The rules, over the database it is given (the player's records and the crew's configuration).
class PCrewBackendService : public BackendService, public IPCrewService {
public:
    PCrewBackendService(std::shared_ptr<ServiceDependencies> dependencies,
                        std::shared_ptr<Shared::IAsynchronousDatabase> asynchronousDatabase);

    Platform::Task<bool> SynchronizeWithServer(Platform::CancellationToken ct) override;
    Platform::Task<Result<StartMissionDTO>> StartMission(Platform::String missionId,
                                                         Platform::CancellationToken ct) override;
    // The mission rule on loaded aggregates. A mission still cooling down is refused: starting it
    // again would reset its cooldown and pay its reward once more.
    Platform::Task<Result<StartMissionDTO>> StartMission(std::shared_ptr<Models::PCrew> crew,
                                                         std::shared_ptr<Models::PPlayer> player,
                                                         Platform::String missionId,
                                                         Platform::CancellationToken ct);

    Platform::Task<Shared::Option<std::shared_ptr<Models::PCrew>>> GetCrew(Platform::CancellationToken ct);
    Platform::Task<Shared::Option<std::shared_ptr<Models::PPlayer>>> GetPlayer(
        Platform::CancellationToken ct);
    static Platform::Array<Models::PMissionModel> CreateCrewModel(
        const Platform::Array<Models::PMissionConfiguration>& missionConfigs);
    static Platform::Array<Models::PMissionModel> CreateMissionModels(
        const Platform::Array<Models::PMissionConfiguration>& missionConfigs);
};

// The device side: sends the operation over the network, or runs the development backend in the
// app, and writes the answer into the local database.
class PCrewClientService : public ClientService, public IPCrewService {
public:
    PCrewClientService(std::shared_ptr<ServiceDependencies> dependencies,
                       std::shared_ptr<ISavingService> savingService,
                       std::shared_ptr<INetworkingService> networkingService,
                       Shared::Option<std::shared_ptr<PCrewBackendService>> developmentBackedService);

    // Not built: always NotImplementedException.
    Platform::Task<bool> SynchronizeWithServer(Platform::CancellationToken ct) override;
    Platform::Task<Result<StartMissionDTO>> StartMission(Platform::String missionId,
                                                         Platform::CancellationToken ct) override;

    const Shared::Option<std::shared_ptr<PCrewBackendService>> DevelopmentBackedService;
};

}  // namespace Korvel::Services

KORVEL_DECLARE_TYPE(Korvel::Services::StartMissionDTO);
