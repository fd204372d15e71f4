#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/i_saving_service.h"
#include "data/i_database.h"
#include "foundation/i_korvel_logger.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "monetization/i_analytics_service.h"
#include "platform/runtime/date_time.h"

namespace Korvel::Services {

class AnalyticsAggregationService final : public IAnalyticsAggregationService {
public:
    static constexpr int MaxRecentlySentEvents = 50;
    // More sends of one name than this within a minute are reported as spam (and still sent).
    static constexpr int SpamThreshold = 100;
    // Events held back until synchronisation; later ones are dropped, so a session that never
    // synchronises (no consent) does not grow for ever. The first of a start-up are the ones kept.
    static constexpr int MaxQueuedEvents = 1000;

    // Whole minutes played over the life of the install; kept only on the device.
    struct MinutesPlayedModel final : Shared::ModelValue<MinutesPlayedModel> {
        int32_t MinutesPlayed = 0;
        int32_t SecondsPlayedThisMinute = 0;

        Platform::String Id() const override { return "MinutesPlayedModel"; }
        bool operator==(const MinutesPlayedModel&) const = default;
    };

    // The back-ends in fan-out order; an absent entry throws ArgumentException.
    AnalyticsAggregationService(std::vector<std::shared_ptr<IAnalyticsService>> analyticsServices,
                                Models::DeviceModel currentDevice,
                                std::shared_ptr<Shared::IKorvelLogger> logger,
                                std::shared_ptr<Shared::ISynchronousDatabase> database,
                                std::shared_ptr<ISavingService> savingService,
                                bool forceAlwaysCollectAnalytics);

    Platform::Task<bool> SynchronizeWithServers(Models::AnalyticsModel analyticsModel,
                                                Platform::String productId, bool isNewAccount,
                                                bool shouldSetAcquisitionDetails,
                                                Platform::CancellationToken ct) override;
    bool SendEvent(const Platform::String& name, const AnalyticsParameters& parameters) override;
    using IAnalyticsAggregationService::SendEvent;
    const std::deque<AnalyticsEventEntry>& GetRecentlySentEvents() const override {
        return recentlySentEvents_;
    }
    Platform::Task<Models::AnalyticsModel> CreateAnalyticsModel(
        Models::AcquisitionSourceModel acquisitionSourceModel) override;
    bool SetPlayerProperty(const std::string& key, const AnalyticsValue& value) override;
    using IAnalyticsAggregationService::SetPlayerProperty;

    const std::vector<std::shared_ptr<IAnalyticsService>>& AnalyticsServices() const {
        return analyticsServices_;
    }
    bool HasSynchronizedWithServer() const { return hasSynchronizedWithServer_; }
    const std::deque<AnalyticsEventEntry>& QueuedEvents() const { return queuedEvents_; }

private:
    Models::AnalyticsModel GetAnalyticsModel() const;
    bool ShouldCollectAnalytics() const;
    bool TrackIsAnalyticsEventSpamming(const std::string& name);
    void SetAcquisitionPlayerProperties(const Models::AnalyticsModel& analyticsModel,
                                        const Platform::String& undefinedValue);
    // Runs until the token is cancelled; the service outlives it (weakly held).
    static Platform::Task<> TrackMinutesPlayed(std::weak_ptr<int> alive, AnalyticsAggregationService* self,
                                               MinutesPlayedModel record, Platform::CancellationToken ct);

    std::vector<std::shared_ptr<IAnalyticsService>> analyticsServices_;
    Models::DeviceModel currentDevice_;
    std::shared_ptr<Shared::ISynchronousDatabase> database_;
    bool forceAlwaysCollectAnalytics_;
    std::shared_ptr<Shared::IKorvelLogger> logger_;
    std::unordered_map<std::string, int> numberOfEventsSentWithinTimeframe_;
    std::deque<AnalyticsEventEntry> queuedEvents_;
    bool queueFullReported_ = false;
    std::deque<AnalyticsEventEntry> recentlySentEvents_;
    std::shared_ptr<ISavingService> savingService_;
    bool hasSynchronizedWithServer_;
    Platform::DateTime numberOfEventsSentTrackingTimeStart_;
    // Expires with the service, so a ticker still running never touches a destroyed one.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Korvel::Services

KORVEL_DECLARE_TYPE(Korvel::Services::AnalyticsAggregationService::MinutesPlayedModel);
