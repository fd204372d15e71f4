/*
 * Starts a crew mission on the backend and brings the outcome to the device. The backend loads the
 * crew and player aggregates, checks the mission's cooldown, changes both in memory, then stores
 * their models and returns the same models in a StartMissionDTO. The client gets that DTO over the
 * network or from an in-process backend and writes its records to the local database, so both
 * sides hold the same state. Configurations are read here but not written back by the mission
 * rule.
 */
#include "backend/crew_services.h"

#include "data/in_memory_database.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension_retries.h"
#include "platform/runtime/format.h"
#include "services/result_task.h"

namespace Korvel::Services {

namespace {

using Shared::TaskExtension::WithCancel;
using Shared::TaskExtension::WithExceptionCatching;

// The answer when the crew or player could not be loaded. It carries no text of its own, because
// the cause was already logged where the load failed.
Result<StartMissionDTO> NoAggregate() {
    return Result<StartMissionDTO>::Failure("", "", Shared::ResultType::GenericError);
}

}  // namespace

// The base class takes the database first, the reverse of the parameter order here.
PCrewBackendService::PCrewBackendService(std::shared_ptr<ServiceDependencies> dependencies,
                                         std::shared_ptr<Shared::IAsynchronousDatabase> asynchronousDatabase)
    : BackendService(std::move(asynchronousDatabase), std::move(dependencies)) {}

Platform::Task<bool> PCrewBackendService::SynchronizeWithServer(Platform::CancellationToken ct) {
    (void)ct;
    return Platform::FromResult(true);
}

// Builds a new crew from its stored model and configuration, or gives None when either is missing.
// Changes made to the result stay in memory until StartMission upserts its model.
Platform::Task<Shared::Option<std::shared_ptr<Models::PCrew>>> PCrewBackendService::GetCrew(
    Platform::CancellationToken ct) {
    const Platform::String caller("GetCrew");
    // Both reads are under way before either is awaited.
    Platform::Task<Models::PCrewModel> modelRead =
        AsynchronousDatabase->GetOrDefault<Models::PCrewModel>("PCrew", ct, caller);
    // Model and configuration share the key "PCrew"; the type argument tells the two reads apart.
    Platform::Task<Models::PCrewConfiguration> configRead =
        AsynchronousDatabase->GetOrDefault<Models::PCrewConfiguration>("PCrew", ct, caller);
    Models::PCrewModel model = co_await WithCancel(modelRead, ct, caller);
    Models::PCrewConfiguration config = co_await WithCancel(configRead, ct, caller);
    // A missing record arrives as a default value rather than an exception, so it has to be tested
    // before an aggregate is built on it.
    if (Shared::SharedExtensions::IsNullOrDefault(model) ||
        Shared::SharedExtensions::IsNullOrDefault(config)) {
        KorvelLoggerExtensions::LogError(Logger(), "Unable to get crew model or config.", caller);
        co_return Shared::Option<std::shared_ptr<Models::PCrew>>::None();
    }
    co_return Shared::Option<std::shared_ptr<Models::PCrew>>(std::make_shared<Models::PCrew>(model, config));
}

// Works like GetCrew with the key "Player", but the player reads its records from a cache that is
// filled here first.
Platform::Task<Shared::Option<std::shared_ptr<Models::PPlayer>>> PCrewBackendService::GetPlayer(
    Platform::CancellationToken ct) {
    const Platform::String caller("GetPlayer");
    Platform::Task<Models::PPlayerModel> modelRead =
        AsynchronousDatabase->GetOrDefault<Models::PPlayerModel>("Player", ct, caller);
    Platform::Task<Models::PPlayerConfiguration> configRead =
        AsynchronousDatabase->GetOrDefault<Models::PPlayerConfiguration>("Player", ct, caller);
    Models::PPlayerModel model = co_await WithCancel(modelRead, ct, caller);
    Models::PPlayerConfiguration config = co_await WithCancel(configRead, ct, caller);
    if (Shared::SharedExtensions::IsNullOrDefault(model) ||
        Shared::SharedExtensions::IsNullOrDefault(config)) {
        KorvelLoggerExtensions::LogError(Logger(), "Unable to get player model or config.", caller);
        co_return Shared::Option<std::shared_ptr<Models::PPlayer>>::None();
    }
    // A new cache for each call, so the records of one loaded player do not mix with those of
    // another call.
    auto modelCache = std::make_shared<InMemoryDatabase>(Logger());
    // ModelBox lets the flattened records of the model and of the configuration share one list and
    // one upsert loop.
    std::vector<Shared::ModelBox> records;
    for (const auto& record : model.Flatten()) {
        records.emplace_back(record);
    }
    for (const auto& record : config.Flatten()) {
        records.emplace_back(record);
    }
    // Selects the IModelCache form of UpsertUnsafe, which takes just the record; the
    // IAsynchronousDatabase form also takes a token and caller and is awaited.
    Shared::IModelCache& cache = *modelCache;
    for (const auto& record : records) {
        cache.UpsertUnsafe(record.Model());
    }
    // The configuration is passed directly as well, but the model reaches the player only through
    // the cache, so the cache must be filled before this point.
    co_return Shared::Option<std::shared_ptr<Models::PPlayer>>(
        std::make_shared<Models::PPlayer>(config, modelCache, Logger()));
}

// Loads the crew, then the player, and hands both to the overload that holds the mission rule. The
// player is not read when the crew is missing.
ResultTask<StartMissionDTO> PCrewBackendService::StartMission(Platform::String missionId,
                                                              Platform::CancellationToken ct) {
    const Platform::String caller("StartMission");
    // A step that throws is logged and counts as that step's failure.
    const Shared::Option<std::shared_ptr<Models::PCrew>> crew =
        co_await WithCancel(WithExceptionCatching(GetCrew(ct), Logger(), ct, caller), ct, caller);
    if (!crew.HasValue()) {
        co_return NoAggregate();
    }
    const Shared::Option<std::shared_ptr<Models::PPlayer>> player =
        co_await WithCancel(WithExceptionCatching(GetPlayer(ct), Logger(), ct, caller), ct, caller);
    if (!player.HasValue()) {
        co_return NoAggregate();
    }
    Result<StartMissionDTO> started =
        co_await WithCancel(WithExceptionCatching(StartMission(crew.Value(), player.Value(), missionId, ct),
                                                  Logger(), ct, caller),
                            ct, caller);
    // Filled by TryHandleErrorResult when it returns true; otherwise the original result goes back
    // unchanged.
    Result<StartMissionDTO> handled;
    if (ServiceExtensions::TryHandleErrorResult(started, Logger(), handled, caller)) {
        co_return handled;
    }
    co_return started;
}

ResultTask<StartMissionDTO> PCrewBackendService::StartMission(std::shared_ptr<Models::PCrew> crew,
                                                              std::shared_ptr<Models::PPlayer> player,
                                                              Platform::String missionId,
                                                              Platform::CancellationToken ct) {
    const Platform::String caller("StartMission");
    // Must stay a reference: the cooldown set below has to land in the crew that GetModel reads.
    Models::PMission& mission = crew->GetMission(missionId);
    // One clock reading serves both the check and the new cooldown, so the cooldown runs from the
    // moment that was checked.
    const Platform::DateTime now = Platform::DateTime::UtcNow();
    // One tick remaining still refuses the mission, while exactly zero lets it start. The refusal
    // comes before any change, so nothing has to be undone.
    if (mission.Cooldown().RemainingCooldownTime(now).Ticks > 0) {
        co_return Result<StartMissionDTO>::Failure(
            "Mission " + missionId + " is on cooldown until " +
                Platform::Format("{0}", mission.Cooldown().CooldownCompleted()),
            ResultKeys::InvalidAction, Shared::ResultType::GenericError);
    }
    mission.Cooldown().SetCooldown(now);
    const int32_t levelsGained = player->Level().GainExperience(mission.ExpReward());
    // Both models are taken after the cooldown and the experience have changed. Taken earlier,
    // they would store and return the old state.
    const Models::PCrewModel crewModel = crew->GetModel();
    const Models::PPlayerModel playerModel = player->GetLazyModel();
    // The crew's write has finished before the player's begins.
    co_await WithCancel(AsynchronousDatabase->UpsertUnsafe(crewModel, ct, caller), ct);
    co_await WithCancel(AsynchronousDatabase->UpsertUnsafe(playerModel, ct, caller), ct);
    StartMissionDTO dto;
    dto.GainedExperience = levelsGained;
    dto.Player = playerModel;
    dto.Crew = crewModel;
    co_return ServiceExtensions::ToResult(std::move(dto));
}

// Makes one mission model per configuration, in the same order: three configurations give three
// models. A null array gives an empty array, not a null one.
Platform::Array<Models::PMissionModel> PCrewBackendService::CreateMissionModels(
    const Platform::Array<Models::PMissionConfiguration>& missionConfigs) {
    std::vector<Models::PMissionModel> missions;
    if (!missionConfigs.IsNull()) {
        for (const auto& config : missionConfigs) {
            missions.emplace_back(config);
        }
    }
    return Platform::Array<Models::PMissionModel>(std::move(missions));
}

Platform::Array<Models::PMissionModel> PCrewBackendService::CreateCrewModel(
    const Platform::Array<Models::PMissionConfiguration>& missionConfigs) {
    return CreateMissionModels(missionConfigs);
}

// The development backend may be None; StartMission then depends on the network alone.
PCrewClientService::PCrewClientService(
    std::shared_ptr<ServiceDependencies> dependencies, std::shared_ptr<ISavingService> savingService,
    std::shared_ptr<INetworkingService> networkingService,
    Shared::Option<std::shared_ptr<PCrewBackendService>> developmentBackedService)
    : ClientService(std::move(dependencies), std::move(networkingService), std::move(savingService)),
      DevelopmentBackedService(std::move(developmentBackedService)) {}

// This is not a coroutine, so the exception leaves the call itself rather than waiting in a task
// for co_await.
Platform::Task<bool> PCrewClientService::SynchronizeWithServer(Platform::CancellationToken ct) {
    (void)ct;
    throw Platform::NotImplementedException("");
}

ResultTask<StartMissionDTO> PCrewClientService::StartMission(Platform::String missionId,
                                                             Platform::CancellationToken ct) {
    const Platform::String caller("StartMission");
    Result<StartMissionDTO> answer;
    // The null check comes first, so the request test runs only with a networking service present.
    // The development backend also serves when that service exists but the test declines.
    if (NetworkingService() && ShouldSendNetworkedRequest(caller)) {
        answer = co_await WithCancel(NetworkingExtensions::SendRequest<StartMissionDTO>(
                                         *this, &PCrewClientService::StartMission, missionId, ct, caller),
                                     ct, caller);
    } else if (DevelopmentBackedService.HasValue()) {
        answer =
            co_await WithCancel(DevelopmentBackedService.Value()->StartMission(missionId, ct), ct, caller);
    } else {
        co_return CreateClientUnableToExecuteMethodErrorResult<StartMissionDTO>(caller);
    }
    // Error answers leave here, before the database is touched, so the model is read only from a
    // successful answer.
    Result<StartMissionDTO> handled;
    if (ServiceExtensions::TryHandleErrorResult(answer, Logger(), handled, caller)) {
        co_return handled;
    }
    auto& database = static_cast<Shared::IAsynchronousDatabase&>(*SynchronousDatabase());
    // Stored record by record, each write awaited before the next, with the player's records ahead
    // of the crew's.
    for (const auto& record : answer.Model.Player.Flatten()) {
        co_await WithCancel(database.UpsertUnsafe(record.Model(), ct, caller), ct);
    }
    for (const auto& record : answer.Model.Crew.Flatten()) {
        co_await WithCancel(database.UpsertUnsafe(record.Model(), ct, caller), ct);
    }
    // Returned after the last write, so a caller that reads the local database next finds the new
    // state.
    co_return answer;
}

}  // namespace Korvel::Services

// Id and SemanticVersion are registered as properties because functions compute them; the other
// three are stored data. A new member of the DTO needs its own entry here to be part of the type
// description.
KORVEL_DEFINE_TYPE(Korvel::Services::StartMissionDTO, "Korvel.Services.StartMissionDTO", "Korvel.Services") {
    type.Field("GainedExperience", &Self::GainedExperience)
        .Field("Player", &Self::Player)
        .Field("Crew", &Self::Crew)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
