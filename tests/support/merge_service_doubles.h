#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/i_database.h"
#include "services/i_backend_database.h"
#include "support/fake_analytics.h"

namespace Testing {

// Keeps every event it is sent; answers true. EventsOf rebuilds the records of one event type
// whose one parameter is a text.
class RecordingAnalyticsService : public RecordingAnalyticsAggregationService {
public:
    template <typename T>
    std::vector<T> EventsOf() const {
        std::vector<T> found;
        for (const auto& [name, parameters] : events) {
            if (name != T::EventName) {
                continue;
            }
            std::string text;
            parameters.ForEach([&text](const std::string&, const Korvel::Services::AnalyticsValue& value) {
                if (const auto* held = std::get_if<std::string>(&value)) {
                    text = *held;
                }
            });
            found.push_back(T(Platform::String(text)));
        }
        return found;
    }
};

// A backend database that keeps nothing remote: it notes each write's caller and applies the write
// to the local database, as the real one does after its remote write.
class LocalBackendDatabase : public Korvel::Services::IBackendDatabase {
public:
    explicit LocalBackendDatabase(std::shared_ptr<Korvel::Shared::IAsynchronousDatabase> database)
        : database_(std::move(database)) {}

    Platform::Task<> Upsert(const Korvel::Shared::IModel& model, Platform::CancellationToken ct,
                            Platform::String caller) override {
        callers.push_back(caller.Value());
        return database_->UpsertUnsafe(model, std::move(ct), caller);
    }
    Platform::Task<> UpsertDTO(const Korvel::Shared::IDataTransferObject& dto, Platform::CancellationToken ct,
                               Platform::String caller) override {
        callers.push_back(caller.Value());
        return database_->UpsertDTO(dto, std::move(ct), std::move(caller));
    }

    std::vector<std::string> callers;

private:
    std::shared_ptr<Korvel::Shared::IAsynchronousDatabase> database_;
};

}  // namespace Testing
