/*
 * Passes events and player properties on to a list of analytics back-ends. SendEvent is the gate
 * for events: it checks them, queues them until synchronisation, and afterwards sends them to the
 * back-ends if collection is allowed. SynchronizeWithServers connects the back-ends, stores the
 * analytics model, opens the gate, replays the queue and starts the minute ticker, whose events
 * pass through the same gate. The queue, counters and flags are plain members without a lock, so
 * calls must not overlap on different threads.
 */
#include "monetization/analytics_aggregation_service.h"

#include <cxxabi.h>

#include <cstdlib>

#include "foundation/is_null_or_default.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/serialization_extension.h"
#include "foundation/simple_type_name.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_joins.h"
#include "foundation/task_extension_retries.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/format.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/guid.h"
#include "services/masked_login_id.h"

namespace Korvel::Services {

namespace Log = KorvelLoggerExtensions;
namespace TaskExtension = Shared::TaskExtension;

// Forced collection starts the service as already synchronised, so its events skip the queue from
// the first call. Without it the flag stays false until SynchronizeWithServers sets it.
AnalyticsAggregationService::AnalyticsAggregationService(
    std::vector<std::shared_ptr<IAnalyticsService>> analyticsServices, Models::DeviceModel currentDevice,
    std::shared_ptr<Shared::IKorvelLogger> logger, std::shared_ptr<Shared::ISynchronousDatabase> database,
    std::shared_ptr<ISavingService> savingService, bool forceAlwaysCollectAnalytics)
    : analyticsServices_(std::move(analyticsServices)),
      currentDevice_(std::move(currentDevice)),
      database_(std::move(database)),
      forceAlwaysCollectAnalytics_(forceAlwaysCollectAnalytics),
      logger_(std::move(logger)),
      savingService_(std::move(savingService)),
      hasSynchronizedWithServer_(forceAlwaysCollectAnalytics),
      numberOfEventsSentTrackingTimeStart_(Platform::Clock::Current().UtcNow()) {
    // Refusing null entries here lets the later loops dereference the back-ends without a check.
    for (const auto& service : analyticsServices_) {
        if (!service) {
            throw Platform::ArgumentException("One of the analytics services is null");
        }
    }
}

Models::AnalyticsModel AnalyticsAggregationService::GetAnalyticsModel() const {
    return database_->GetSingletonOrDefault<Models::AnalyticsModel>("AnalyticsModel");
}

// A stored model that differs from a default one is what permits collection. It is read again on
// each call, so a model put back to its default stops the next event.
bool AnalyticsAggregationService::ShouldCollectAnalytics() const {
    return forceAlwaysCollectAnalytics_ || !(GetAnalyticsModel() == Models::AnalyticsModel());
}

// Counts sends by name, with one time window shared by all names. The count is raised before the
// comparison, so the 100th send of a name still passes and the 101st is reported.
bool AnalyticsAggregationService::TrackIsAnalyticsEventSpamming(const std::string& name) {
    const int count = ++numberOfEventsSentWithinTimeframe_[name];
    if (count > SpamThreshold) {
        return true;
    }
    const Platform::DateTime now = Platform::Clock::Current().UtcNow();
    if (now - numberOfEventsSentTrackingTimeStart_ > Platform::TimeSpan::FromMinutes(1)) {
        numberOfEventsSentTrackingTimeStart_ = now;
        numberOfEventsSentWithinTimeframe_.clear();
    }
    return false;
}

namespace {

// The C# full name of a back-end's class, for the failure lines: namespaces joined by dots.
std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The demangled text is allocated with malloc and belongs to the caller, hence the free after
    // copying; freeing null is harmless. If demangling fails, the raw type name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // The search resumes at the replaced spot, so Korvel::Services::Sample becomes
    // Korvel.Services.Sample in one pass.
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at)) {
        name.replace(at, 2, ".");
    }
    return name;
}

// One empty key, unset value or empty text rejects the whole set. An empty set is valid, and so
// are zero and false, because the test is for absence and not for a default value.
bool IsValidParameters(const AnalyticsParameters& parameters) {
    bool valid = true;
    parameters.ForEach([&](const std::string& key, const AnalyticsValue& value) {
        if (key.empty() || std::holds_alternative<std::monostate>(value)) {
            valid = false;
        } else if (const auto* text = std::get_if<std::string>(&value); text && text->empty()) {
            valid = false;
        }
    });
    return valid;
}

}  // namespace

// True means that every back-end accepted the event. False also covers an event that was queued
// for later, so a caller must not take it as lost and send it again.
bool AnalyticsAggregationService::SendEvent(const Platform::String& name,
                                            const AnalyticsParameters& parameters) {
    if (name.IsNullOrEmpty()) {
        return false;
    }
    // Counting comes before the parameter check, so rejected events count as well. A queued event
    // is counted when it is queued and again when it is replayed.
    if (TrackIsAnalyticsEventSpamming(name.Value())) {
        Log::LogError(logger_,
                      "Analytics event with name \"" + name.Value() +
                          "\" is suspectedly spamming - please review and test the event",
                      "SendEvent");
    }
    if (!IsValidParameters(parameters)) {
        return false;
    }
    if (!hasSynchronizedWithServer_) {
        if (static_cast<int>(queuedEvents_.size()) >= MaxQueuedEvents) {
            // The flag is not reset, so a full queue gives one warning for the life of the service
            // and not one for each dropped event.
            if (!queueFullReported_) {
                queueFullReported_ = true;
                Log::LogWarning(logger_,
                                Platform::Format("The analytics queue holds {0} events before synchronisation; "
                                                 "dropping later events, starting with {1}",
                                                 MaxQueuedEvents, name),
                                "SendEvent");
            }
            return false;
        }
        // A copy: the caller may reuse its map before the queue is replayed.
        queuedEvents_.emplace_back(name.Value(), parameters);
        return false;
    }
    if (!ShouldCollectAnalytics()) {
        return false;
    }
    // Keeps the newest 50 by dropping the oldest first. The entry is added before the back-ends
    // are called, so the history also holds events that a back-end refused.
    if (static_cast<int>(recentlySentEvents_.size()) >= MaxRecentlySentEvents) {
        recentlySentEvents_.pop_front();
    }
    recentlySentEvents_.emplace_back(name.Value(), parameters);

    bool allSent = true;
    for (const auto& service : analyticsServices_) {
        // A refusal is noted and the loop goes on, so one failing back-end does not keep the event
        // from those after it.
        if (!service->SendEvent(name.Value(), parameters)) {
            Log::LogWarning(
                logger_,
                Platform::Format("{0} Failed to send an event {1}", FullTypeName(typeid(*service)), name),
                "SendEvent");
            allSent = false;
        }
    }
    return allSent;
}

// Properties bypass the event gate: they are neither queued nor checked for permission, and the
// back-ends' answers do not affect the result.
bool AnalyticsAggregationService::SetPlayerProperty(const std::string& key, const AnalyticsValue& value) {
    for (const auto& service : analyticsServices_) {
        service->SetUserProperty(key, value);
    }
    return true;
}

// Each call makes a new player id and stores nothing; the model is kept once it is passed to
// SynchronizeWithServers. The work is done at once, so the returned task is already complete.
Platform::Task<Models::AnalyticsModel> AnalyticsAggregationService::CreateAnalyticsModel(
    Models::AcquisitionSourceModel acquisitionSourceModel) {
    Models::AnalyticsModel model;
    model.PlayerAnalyticsId = Platform::Guid::NewGuid().ToString();
    model.AcquisitionSourceModel = std::move(acquisitionSourceModel);
    model.DeviceInfo = Platform::Array<Models::DeviceModel>{currentDevice_};
    return Platform::FromResult(std::move(model));
}

void AnalyticsAggregationService::SetAcquisitionPlayerProperties(const Models::AnalyticsModel& analyticsModel,
                                                                 const Platform::String& undefinedValue) {
    // The device id is a login credential: the line shows it masked, as the account service does.
    Models::AnalyticsModel shown = analyticsModel;
    if (!shown.DeviceInfo.IsNull()) {
        // The devices go into a new vector and then a new array, so masking the copy cannot change
        // the ids in analyticsModel. A null array stays null.
        std::vector<Models::DeviceModel> devices(shown.DeviceInfo.begin(), shown.DeviceInfo.end());
        for (auto& device : devices) {
            device.DeviceId = MaskedLoginId{device.DeviceId}.ToString();
        }
        shown.DeviceInfo = Platform::Array<Models::DeviceModel>(std::move(devices));
    }
    Log::LogMessageGreen(logger_, "Setting player properties: " + Shared::SerializationExtension::ToJson(shown),
                         "SetAcquisitionPlayerProperties");
    // Empty details are sent as a marker and not as empty text: for product "abc" the caller
    // passes "abc_ud", so an unknown campaign is reported as "abc_ud".
    const auto orUndefined = [&](const Platform::String& text) {
        return text.IsNullOrEmpty() ? undefinedValue : text;
    };
    const Models::AcquisitionSourceModel& source = analyticsModel.AcquisitionSourceModel;
    SetPlayerProperty(AnalyticsProperty::PlayerAnalyticsId(orUndefined(analyticsModel.PlayerAnalyticsId)));
    SetPlayerProperty(AnalyticsProperty::AcquisitionPlatform(orUndefined(source.AcquisitionPlatform)));
    SetPlayerProperty(AnalyticsProperty::CampaignId(orUndefined(source.CampaignId)));
    SetPlayerProperty(AnalyticsProperty::AdSetId(orUndefined(source.AdSetId)));
    SetPlayerProperty(AnalyticsProperty::AdId(orUndefined(source.AdId)));
    SetPlayerProperty(AnalyticsProperty::InstallVersion(orUndefined(source.InstallVersion)));
}

// The result is false when collection is not allowed or no back-end exists, and otherwise tells
// whether all of them connected. A failed connection does not stop the later steps.
Platform::Task<bool> AnalyticsAggregationService::SynchronizeWithServers(
    Models::AnalyticsModel analyticsModel, Platform::String productId, bool isNewAccount,
    bool shouldSetAcquisitionDetails, Platform::CancellationToken ct) {
    bool allSucceeded = false;
    if (analyticsServices_.empty()) {
        Log::LogMessage(logger_, "Did not initialize any IAnalyticsService because none were defined");
    } else {
        // All connections are started before the first wait, so they can progress side by side.
        // They keep the order of analyticsServices_, which the loop below relies on to pair them
        // by index.
        std::vector<Platform::Task<bool>> connections;
        connections.reserve(analyticsServices_.size());
        for (const auto& service : analyticsServices_) {
            connections.push_back(service->Connect());
        }
        std::vector<Platform::UntypedTask> joined(connections.begin(), connections.end());
        // A failed joint wait gives a warning and no early return; the connections are then judged
        // one by one.
        const bool joinedWell = co_await TaskExtension::WithExceptionCatching(
            TaskExtension::WhenAll(ct, joined), logger_, "SynchronizeWithServers");
        if (!joinedWell) {
            Log::LogWarning(logger_, "Unable to initialize some of the analytics services");
        }
        allSucceeded = true;
        for (std::size_t i = 0; i < analyticsServices_.size(); ++i) {
            const Platform::Task<bool>& connection = connections[i];
            const std::string name = Shared::Detail::SimpleTypeName(typeid(*analyticsServices_[i]));
            bool connected = false;
            // The order of these tests matters: Result is read last, when the task is known to
            // have finished without a fault or cancellation.
            if (connection.IsFaulted()) {
                Log::LogError(logger_,
                              Platform::Format("{0} failed to initialize because of an exception {1}", name,
                                               connection.Exception()->ToString()));
            } else if (!connection.IsCompleted() || connection.IsCanceled()) {
                // Still connecting when the joint wait ended: not connected for this start.
            } else if (!(connected = connection.Result())) {
                Log::LogWarning(logger_, name + " failed to initialize - this can be intended behavior");
            }
            allSucceeded = allSucceeded && connected;
        }
    }

    // The model must be stored before ShouldCollectAnalytics is asked, since that reads it back
    // from the database. On a first start the check would otherwise find a default model and end
    // here.
    co_await TaskExtension::WithCancel(database_->Upsert(analyticsModel, ct, "SynchronizeWithServers"), ct);
    if (shouldSetAcquisitionDetails) {
        SetAcquisitionPlayerProperties(analyticsModel, productId + "_ud");
    }
    if (!ShouldCollectAnalytics()) {
        co_return false;
    }

    // Set before the replay, or SendEvent would put the events straight back into the queue.
    hasSynchronizedWithServer_ = true;
    std::deque<AnalyticsEventEntry> queued;
    // Swapping leaves the member empty and gives the loop a deque of its own, which SendEvent
    // cannot change while it is being walked. Events are replayed in the order they came in.
    queued.swap(queuedEvents_);
    for (const auto& [name, parameters] : queued) {
        SendEvent(Platform::String(name), parameters);
    }

    MinutesPlayedModel record;
    // A new account starts from zero and saves that record at once, so the next start finds an
    // entry to read.
    if (isNewAccount) {
        SetPlayerProperty(AnalyticsProperty::TotalMinutesPlayed(0));
        SendEvent(AnalyticsEvent::MinutesPlayed(0));
        co_await TaskExtension::WithCancel(savingService_->SaveData(record, ct, true), ct);
    } else {
        const Shared::Option<MinutesPlayedModel> saved =
            co_await savingService_->GetSavedData<MinutesPlayedModel>("MinutesPlayedModel", ct);
        // A saved record equal to a default one is treated like an absent one, and counting then
        // starts from zero.
        if (saved.HasValue() && !(saved.Value() == MinutesPlayedModel())) {
            record = saved.Value();
        } else {
            Log::LogWarning(
                logger_,
                "Existing account did not have minutes played saved locally - this should not happen "
                "because it skews minute retention - consider adding minutes played to backend");
            SendEvent(AnalyticsEvent::MinutesPlayed(0));
        }
    }
    // Not awaited: it ends with the game instance's token.
    TaskExtension::WithCancel(TrackMinutesPlayed(alive_, this, record, ct), ct);
    // The answer concerns the connections alone; the ticker has been started and goes on after
    // this return.
    co_return allSucceeded;
}

// Static, with its arguments taken by value, so the coroutine frame owns them and does not depend
// on the caller's variables. The service is reached through self, which may be used after an await
// just when alive has not expired.
Platform::Task<> AnalyticsAggregationService::TrackMinutesPlayed(std::weak_ptr<int> alive,
                                                                 AnalyticsAggregationService* self,
                                                                 MinutesPlayedModel record,
                                                                 Platform::CancellationToken ct) {
    Log::LogMessage(
        self->logger_,
        "Starting to track minutes played starting from " + Shared::SerializationExtension::ToJson(record),
        "TrackMinutesPlayed");
    while (!ct.IsCancellationRequested()) {
        // A resumed record finishes its started minute: with 45 seconds saved, 15 more ticks
        // complete it. The time taken by saving comes on top of the one-second delay.
        while (record.SecondsPlayedThisMinute < 60) {
            co_await Platform::Delay(Platform::TimeSpan::FromMilliseconds(1000), ct);
            // The service may have been destroyed during the delay, so this comes before self is
            // used again; the same test follows the saves.
            if (alive.expired()) {
                co_return;
            }
            ++record.SecondsPlayedThisMinute;
            // Saving at every tick lets a partly played minute carry over to the next start.
            co_await TaskExtension::WithCancel(self->savingService_->SaveData(record, ct, false), ct);
            if (alive.expired()) {
                co_return;
            }
        }
        // Both counters change before anything is sent or saved: 12 minutes and 60 seconds become
        // 13 and 0, and 13 is what the event and the property report.
        ++record.MinutesPlayed;
        record.SecondsPlayedThisMinute = 0;
        self->SendEvent(AnalyticsEvent::MinutesPlayed(record.MinutesPlayed));
        self->SetPlayerProperty(AnalyticsProperty::TotalMinutesPlayed(record.MinutesPlayed));
        co_await TaskExtension::WithCancel(self->savingService_->SaveData(record, ct, false), ct);
        if (alive.expired()) {
            co_return;
        }
    }
}

}  // namespace Korvel::Services

// The plus sign marks a nested class in C# type names. SemanticVersion is not declared in the
// struct itself and comes from its ModelValue base.
KORVEL_DEFINE_MODEL(Korvel::Services::AnalyticsAggregationService::MinutesPlayedModel,
             "Korvel.Services.AnalyticsAggregationService+MinutesPlayedModel", "Korvel.Services") {
    type.Implements<Korvel::Shared::IModel>()
        .Field("MinutesPlayed", &Self::MinutesPlayed)
        .Field("SecondsPlayedThisMinute", &Self::SecondsPlayedThisMinute)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
