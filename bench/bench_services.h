/*
 * Answers three service interfaces without contacting a server. Inventory requests get
 * default-constructed models or results, analytics calls report success and keep nothing, and
 * backend writes are forwarded to a database handed in by the caller. Because that database is
 * shared, a write made through the backend lands in the same store the rest of the screen reads.
 * The inventory and analytics classes hold no changing state, so their calls may come in any
 * order.
 */
#pragma once

// Services a benchmark's screen needs in its bundle but never calls on: the inventory, the backend
// (the board's writes stay on the device) and analytics.
#include <memory>

#include "backend/i_inventory_service.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "services/i_backend_database.h"

namespace BenchServices {

// The store and inventory are not on this screen.
class NoInventory final : public Korvel::Services::IInventoryService {
public:
    bool FeatureFlag() const override { return false; }
    Korvel::Models::StoreModel GetStore() const override { return {}; }
    Korvel::Models::ProductModel GetProduct(Platform::String) const override { return {}; }
    // Alias templates are transparent, so the overrides below still match the interface's own
    // return types exactly. It has to be declared ahead of them, because a return type is looked
    // up where it is written.
    template <typename T>
    using R = Platform::Task<Korvel::Services::Result<T>>;
    R<Korvel::Models::RewardDTO> ClaimReward(Platform::String, Platform::CancellationToken) override { return None<Korvel::Models::RewardDTO>(); }
    R<Korvel::Models::PurchaseRewardDTO> PurchaseProductWithInGameResource(Platform::String, Platform::CancellationToken) override {
        return None<Korvel::Models::PurchaseRewardDTO>();
    }
    R<Korvel::Models::InventoryItemModel> ConsumeItem(Korvel::Models::InventoryItemModel, Platform::CancellationToken) override {
        return None<Korvel::Models::InventoryItemModel>();
    }
    R<Korvel::Models::RewardDTO> AddResources(Korvel::Models::ResourceModel, Platform::CancellationToken) override {
        return None<Korvel::Models::RewardDTO>();
    }
    R<Korvel::Models::DeletedModelsDTO> DeleteItems(Platform::Array<Platform::String>, Platform::CancellationToken) override {
        return None<Korvel::Models::DeletedModelsDTO>();
    }
    R<Korvel::Models::InventoryDTO> GetInventory(Platform::CancellationToken) override { return None<Korvel::Models::InventoryDTO>(); }
    R<Korvel::Models::CatalogDTO> GetCatalog(Platform::CancellationToken) override { return None<Korvel::Models::CatalogDTO>(); }

private:
    // T appears in no parameter, so callers must name it. The result inside the task is
    // default-constructed, so what a caller sees as its value or error state is whatever Result's
    // default constructor sets.
    template <typename T>
    static R<T> None() {
        return Platform::FromResult(Korvel::Services::Result<T>());
    }
};

// The board's writes stay on the device.
class LocalOnlyBackendDatabase final : public Korvel::Services::IBackendDatabase {
public:
    // The pointer must not be null: both writes dereference it without a check.
    explicit LocalOnlyBackendDatabase(std::shared_ptr<Korvel::Shared::IAsynchronousDatabase> database)
        : database_(std::move(database)) {}
    // Goes through UpsertUnsafe, not a plain upsert, and hands back the database's own task, so
    // completion and failure reach the caller unchanged.
    Platform::Task<> Upsert(const Korvel::Shared::IModel& model, Platform::CancellationToken ct, Platform::String caller) override {
        return database_->UpsertUnsafe(model, std::move(ct), caller);
    }
    Platform::Task<> UpsertDTO(const Korvel::Shared::IDataTransferObject& dto, Platform::CancellationToken ct,
                               Platform::String caller) override {
        return database_->UpsertDTO(dto, std::move(ct), std::move(caller));
    }

private:
    // Shared ownership keeps the database alive for as long as this backend exists, even if the
    // creator drops its own pointer.
    std::shared_ptr<Korvel::Shared::IAsynchronousDatabase> database_;
};

// Success is the answer throughout, so callers follow their normal path and no retry or error
// handling enters a measurement.
class NoAnalytics final : public Korvel::Services::IAnalyticsAggregationService {
public:
    Platform::Task<bool> SynchronizeWithServers(Korvel::Models::AnalyticsModel, Platform::String, bool, bool,
                                                Platform::CancellationToken) override {
        return Platform::FromResult(true);
    }
    // Overriding one SendEvent hides the base's other overloads of that name; the using
    // declaration below makes them callable on this class again.
    bool SendEvent(const Platform::String&, const Korvel::Services::AnalyticsParameters&) override { return true; }
    using IAnalyticsAggregationService::SendEvent;
    // Returns a reference, so the list has to be a member and not a temporary. Nothing adds to it,
    // so callers see an empty history.
    const std::deque<Korvel::Services::AnalyticsEventEntry>& GetRecentlySentEvents() const override { return events_; }
    Platform::Task<Korvel::Models::AnalyticsModel> CreateAnalyticsModel(Korvel::Models::AcquisitionSourceModel) override {
        return Platform::FromResult(Korvel::Models::AnalyticsModel());
    }
    bool SetPlayerProperty(const std::string&, const Korvel::Services::AnalyticsValue&) override { return true; }

private:
    std::deque<Korvel::Services::AnalyticsEventEntry> events_;
};

}  // namespace BenchServices
