/*
 * Keeps analytics traffic in memory at two levels: one class stands in for a back-end and has
 * settable answers, the other for the aggregation service and accepts whatever it is given. Both
 * append to their own events and properties in call order, and nothing here clears those lists.
 * The two are not connected, so an event sent to one does not show up in the other.
 */
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "monetization/i_analytics_aggregation_service.h"
#include "monetization/i_analytics_service.h"

namespace Testing {

// An analytics back-end that records what reaches it and answers as scripted.
class FakeAnalyticsBackend : public Korvel::Services::IAnalyticsService {
public:
    // Read at the moment of each call, so a test can let one Connect fail and the next succeed.
    bool connectAnswer = true;
    bool sendAnswer = true;
    std::vector<Korvel::Services::AnalyticsEventEntry> events;
    std::vector<std::pair<std::string, Korvel::Services::AnalyticsValue>> properties;
    int connectCalls = 0;

    Platform::Task<bool> Connect() override {
        ++connectCalls;
        return Platform::FromResult(connectAnswer);
    }
    // The event is recorded before the answer is given, so a send that answers false still appears
    // in events.
    bool SendEvent(const std::string& name,
                   const Korvel::Services::AnalyticsParameters& parameters) override {
        events.emplace_back(name, parameters);
        return sendAnswer;
    }
    // Setting the same key twice leaves two entries, the later one last. The answer does not
    // depend on sendAnswer.
    bool SetUserProperty(const std::string& key, const Korvel::Services::AnalyticsValue& value) override {
        properties.emplace_back(key, value);
        return true;
    }
    using IAnalyticsService::SetUserProperty;

    // Repeated names are kept, so the result can be compared with an exact sequence of sends.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : events) {
            names.push_back(event.first);
        }
        return names;
    }
};

// The aggregation service as senders see it: records every event and property, sends at once.
class RecordingAnalyticsAggregationService : public Korvel::Services::IAnalyticsAggregationService {
public:
    std::deque<Korvel::Services::AnalyticsEventEntry> events;
    std::vector<std::pair<std::string, Korvel::Services::AnalyticsValue>> properties;

    // The task is already complete when returned, and none of the arguments is recorded.
    Platform::Task<bool> SynchronizeWithServers(Korvel::Models::AnalyticsModel, Platform::String, bool, bool,
                                                Platform::CancellationToken) override {
        return Platform::FromResult(true);
    }
    bool SendEvent(const Platform::String& name,
                   const Korvel::Services::AnalyticsParameters& parameters) override {
        events.emplace_back(name.Value(), parameters);
        return true;
    }
    using IAnalyticsAggregationService::SendEvent;
    // This is a reference to the live list, so later sends show up in it. Appending to a deque
    // invalidates its iterators; a caller that sends while iterating needs a copy.
    const std::deque<Korvel::Services::AnalyticsEventEntry>& GetRecentlySentEvents() const override {
        return events;
    }
    // The id is the same for each model; the acquisition source is the part that varies with the
    // caller.
    Platform::Task<Korvel::Models::AnalyticsModel> CreateAnalyticsModel(
        Korvel::Models::AcquisitionSourceModel source) override {
        Korvel::Models::AnalyticsModel model;
        model.PlayerAnalyticsId = "analytics-id";
        model.AcquisitionSourceModel = std::move(source);
        return Platform::FromResult(std::move(model));
    }
    bool SetPlayerProperty(const std::string& key, const Korvel::Services::AnalyticsValue& value) override {
        properties.emplace_back(key, value);
        return true;
    }
    using IAnalyticsAggregationService::SetPlayerProperty;

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : events) {
            names.push_back(event.first);
        }
        return names;
    }
    // The parameters of the events of one name, in order.
    std::vector<Korvel::Services::AnalyticsParameters> EventsNamed(const std::string& name) const {
        // Stays empty when no event has that name.
        std::vector<Korvel::Services::AnalyticsParameters> found;
        for (const auto& event : events) {
            if (event.first == name) {
                found.push_back(event.second);
            }
        }
        return found;
    }
};

}  // namespace Testing
