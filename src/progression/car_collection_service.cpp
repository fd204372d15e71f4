/*
 * Answers questions about the car album from one loaded asset held in a member. A load has to run
 * first; the lookups then read the asset through Album(), which throws while it is null. Counting
 * restored cars does not touch that member: it works on the collection it is given and asks the
 * merge quest service about its cars.
 */
#include "progression/car_collection_service.h"

#include "foundation/task_extension.h"

namespace Korvel::Services {

using Models::CarCollectionConfiguration;
using Models::CarConfiguration;
using Shared::TaskExtension::WithCancel;

CarCollectionService::CarCollectionService(std::shared_ptr<Engine::IAssetService> assetService,
                                           std::shared_ptr<Shared::IKorvelLogger> logger,
                                           std::shared_ptr<IMergeQuestService> mergeQuestService)
    : AssetService(std::move(assetService)),
      Logger(std::move(logger)),
      MergeQuestService(std::move(mergeQuestService)) {}

const Models::Engine::AllCarCollectionsConfiguration& CarCollectionService::Album() const {
    if (!AllCarCollectionsConfiguration) {
        throw Platform::InvalidOperationException("The car collections are not loaded.");
    }
    return *AllCarCollectionsConfiguration;
}

Platform::Task<bool> CarCollectionService::LoadConfigurations(Platform::CancellationToken ct) {
    // The member is replaced before the result is checked, so a load that yields null also drops
    // the album held before, and Album() throws from then on.
    AllCarCollectionsConfiguration =
        co_await WithCancel(AssetService->LoadAsset<Models::Engine::AllCarCollectionsConfiguration>(
                                Models::Engine::AllCarCollectionsConfiguration::AssetId, ct, true),
                            ct, Platform::String("LoadConfigurations"));
    co_return AllCarCollectionsConfiguration != nullptr &&
        !AllCarCollectionsConfiguration->CarCollectionConfigurations.IsNull();
}

Platform::Task<bool> CarCollectionService::SynchronizeWithServers(Platform::CancellationToken ct) {
    co_await WithCancel(LoadConfigurations(ct), ct, Platform::String("SynchronizeWithServers"));
    co_return true;
}

Platform::List<CarCollectionConfiguration> CarCollectionService::GetAllCarCollectionConfigurations() {
    return Album().CarCollectionConfigurations;
}

// The collection is taken by value so that the coroutine owns it: the loop's references stay valid
// while it is suspended. With answers true, false, true for three cars the count is 2.
Platform::Task<int32_t> CarCollectionService::GetCarCompleteCount(
    CarCollectionConfiguration carCollectionConfiguration, Platform::CancellationToken ct) {
    int32_t count = 0;
    for (const CarConfiguration& car : carCollectionConfiguration.CarCollections) {
        if (co_await WithCancel(MergeQuestService->AreQuestsWithCarIdCompleted(car.Id, ct), ct,
                                Platform::String("GetCarCompleteCount"))) {
            ++count;
        }
    }
    co_return count;
}

// An unknown id gives an empty option, while an album that is not loaded throws from Album().
Shared::Option<CarConfiguration> CarCollectionService::GetCarConfiguration(const Platform::String& id) {
    for (const CarCollectionConfiguration& collection : Album().CarCollectionConfigurations) {
        for (const CarConfiguration& car : collection.CarCollections) {
            if (car.Id == id) {
                return Shared::Option<CarConfiguration>(car);
            }
        }
    }
    return Shared::Option<CarConfiguration>::None();
}

}  // namespace Korvel::Services
