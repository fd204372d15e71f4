/*
 * Implements the album lookups over one shared album pointer. Loading fills the pointer and the
 * lookups read it through Album(); car progress is asked of the merge quest service on each count,
 * so none is stored here.
 */
#pragma once

#include <memory>

#include "content/i_asset_service.h"
#include "foundation/i_korvel_logger.h"
#include "progression/i_car_collection_service.h"
#include "progression/i_merge_quest_service.h"

namespace Korvel::Services {

class CarCollectionService final : public ICarCollectionService {
public:
    // The logger is held for later use and not called.
    CarCollectionService(std::shared_ptr<Engine::IAssetService> assetService,
                         std::shared_ptr<Shared::IKorvelLogger> logger,
                         std::shared_ptr<IMergeQuestService> mergeQuestService);

    Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) override;
    Platform::List<Models::CarCollectionConfiguration> GetAllCarCollectionConfigurations() override;
    Platform::Task<int32_t> GetCarCompleteCount(Models::CarCollectionConfiguration carCollectionConfiguration,
                                                Platform::CancellationToken ct) override;
    Shared::Option<Models::CarConfiguration> GetCarConfiguration(const Platform::String& id) override;

    // Whether the asset is present and not default.
    Platform::Task<bool> LoadConfigurations(Platform::CancellationToken ct);

    const std::shared_ptr<Engine::IAssetService> AssetService;
    const std::shared_ptr<Shared::IKorvelLogger> Logger;
    const std::shared_ptr<IMergeQuestService> MergeQuestService;
    // Null until a load succeeds. It has the same name as its type, so inside the class the type
    // needs its Models::Engine qualifier.
    std::shared_ptr<Models::Engine::AllCarCollectionsConfiguration> AllCarCollectionsConfiguration;

private:
    // The reference points into the held asset; do not keep it across a load, which may release
    // that asset.
    const Models::Engine::AllCarCollectionsConfiguration& Album() const;
};

}  // namespace Korvel::Services
