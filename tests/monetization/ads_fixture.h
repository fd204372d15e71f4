/*
 * Sets up an advert service with everything it needs around it: logger, database, saving service,
 * analytics and a mediation SDK made current through a scope. Make builds the service; Ready also
 * initialises it and runs the clock until both advert types are loaded, which a test needs before
 * it shows one. Afterwards the helpers read back what was recorded: event fields, player
 * properties and log lines. The base is a template parameter, so the same set-up serves plain
 * frame tests and tests with a UI.
 */
#pragma once

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "content/saving_service.h"
#include "data/in_memory_database.h"
#include "monetization/engine_ads_service.h"
#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"
#include "platform/sdk/ads/mediation_sdk.h"
#include "support/capturing_logger.h"
#include "support/failing_analytics.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace Testing {

// The advert service over the mediation stand-in, on a manual clock: recording analytics, a saving
// service over a preference store in a temporary folder, an application that reports the internet.
// The stand-in answers loads after 100 ms and plays a watched advert in 1 s.
template <typename Base = FrameFixture>
class AdsFixtureOf : public Base {
protected:
    using Ads = Platform::Sdk::Ads::MediationSdk;
    using Format = Platform::Sdk::Ads::AdFormat;
    using ShowOutcome = Platform::Sdk::Ads::ShowOutcome;
    using LoadOutcome = Platform::Sdk::Ads::LoadOutcome;
    using ShowResult = Korvel::Services::Result<Korvel::Services::VideoAdShowResult>;

    // Returned by value, so a test can change single fields and pass its copy to Make or Ready.
    static Korvel::Services::AdConfiguration Enabled() {
        Korvel::Services::AdConfiguration configuration;
        configuration.AppId = "app-key";
        configuration.ENABLED = true;
        configuration.InterstitialAdUnitId = "unit/interstitial";
        configuration.RewardedAdUnitId = "unit/rewarded";
        configuration.AdInitializationTimeoutMs = 5000;
        configuration.AdLoadRetryCount = 1;
        configuration.KeepAdsLoadedIntervalSec = 5;
        return configuration;
    }

    // With no start-up delay and loads of 100 ms, the first adverts arrive well within the 300 ms
    // that Ready lets pass.
    static Platform::Sdk::Ads::MediationSettings FastSettings() {
        Platform::Sdk::Ads::MediationSettings settings;
        settings.LoadDelay = Platform::TimeSpan::FromMilliseconds(100);
        settings.InitializationDelay = Platform::TimeSpan();
        settings.AdvertLength = Platform::TimeSpan::FromSeconds(1);
        return settings;
    }

    // The order of these members matters. The store needs the folder's path, the application needs
    // the store, and each scope needs the object it makes current. Destruction runs backwards, so
    // a scope ends before its object and the folder outlives the store that uses it.
    TempFolder folder;
    Platform::PreferenceStore preferences{folder.Path()};
    Platform::PreferenceStore::Scope preferencesScope{preferences};
    // The base class depends on a template parameter, so its members are found only when written
    // with this->.
    Platform::Application application{Platform::ApplicationSettings{}, preferences, this->scheduler};
    Platform::Application::Scope applicationScope{application};
    std::shared_ptr<CapturingLogger> logger = std::make_shared<CapturingLogger>();
    std::shared_ptr<Korvel::Services::InMemoryDatabase> database =
        std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
    std::shared_ptr<Korvel::Services::ISavingService> saving =
        std::make_shared<Korvel::Services::Engine::SavingService>(database, logger, "Quellmark", preferences);
    std::shared_ptr<ThrowingPropertiesAnalytics> analytics = std::make_shared<ThrowingPropertiesAnalytics>();
    std::shared_ptr<Ads> sdk = Ads::Create(FastSettings());
    // Optional so that ResetSdk can end the scope by itself, before the SDK it refers to is
    // replaced.
    std::optional<Ads::Scope> sdkScope{std::in_place, *sdk};
    Platform::CancellationTokenSource life;
    // Null until Make or Ready has run.
    std::shared_ptr<Korvel::Services::Engine::EngineAdsService> ads;

    // The body runs before any member is destroyed, so work holding the token is told to stop
    // while the service, SDK and logger still exist.
    ~AdsFixtureOf() override { life.Cancel(); }

    // A failed case shows what the service logged.
    void TearDown() override {
        if (this->HasFailure()) {
            for (const std::string& line : logger->Lines()) {
                std::cerr << line << "\n";
            }
        }
        Base::TearDown();
    }

    // A fresh stand-in, as after a restart of the SDK.
    void ResetSdk() {
        // The old scope must end before its SDK is released, and the new one can only start once
        // the new SDK exists. A service made earlier stays in `ads` as it was.
        sdkScope.reset();
        sdk = Ads::Create(FastSettings());
        sdkScope.emplace(*sdk);
    }

    std::shared_ptr<Korvel::Services::Engine::EngineAdsService> Make(
        Korvel::Services::AdConfiguration configuration = Enabled()) {
        ads = std::make_shared<Korvel::Services::Engine::EngineAdsService>(logger, analytics, saving, configuration);
        return ads;
    }

    // Runs frames until the task completes or the limit is reached, then reads its result.
    template <typename T>
    T Await(const Platform::Task<T>& task, int maxFrames = 10'000) {
        this->RunUntilComplete(task, maxFrames);
        return task.Result();
    }

    // A service that initialised and holds one loaded advert of each type.
    void Ready(Korvel::Services::AdConfiguration configuration = Enabled()) {
        // ASSERT_TRUE returns from the function it stands in, so Ready has to stay void, and a
        // failed step here ends Ready without ending the test that called it.
        Make(configuration);
        ASSERT_TRUE(Await(ads->Initialize("analytics-id", life.Token())));
        this->RunFor(Platform::TimeSpan::FromMilliseconds(300));
        ASSERT_TRUE(ads->IsRewardedVideoAdReadyToShow());
        ASSERT_TRUE(ads->IsInterstitialVideoAdReadyToShow());
    }

    ShowResult ShowRewarded(const std::string& position = "Store") {
        return Await(ads->SafeShowRewardedVideoAd(position, life.Token()));
    }

    // The values one field of the recorded events of a name took, in order.
    template <typename T>
    std::vector<T> EventField(const std::string& name, const std::string& field) const {
        // Adds one value per event, with T{} where the field is absent or of another type, so
        // positions still match the events. Amounts of 3, none and 5 read as int32_t give {3, 0,
        // 5}.
        std::vector<T> values;
        for (const auto& parameters : analytics->EventsNamed(name)) {
            const auto* value = parameters.Find(field);
            values.push_back(value != nullptr && std::holds_alternative<T>(*value) ? std::get<T>(*value) : T{});
        }
        return values;
    }
    // The last value a player property was set to.
    template <typename T>
    T Property(const std::string& key) const {
        // Walks the whole history and lets later values overwrite earlier ones. The type must
        // match exactly: a property stored as int32_t but asked for as int64_t is passed over, and
        // T{} comes back.
        T last{};
        for (const auto& [name, value] : analytics->properties) {
            if (name == key && std::holds_alternative<T>(value)) {
                last = std::get<T>(value);
            }
        }
        return last;
    }
    // Counts log entries, not occurrences: an entry that has the fragment twice adds 1.
    int LinesContaining(const std::string& fragment) const {
        int count = 0;
        for (const auto& line : logger->Entries()) {
            count += line.Message.Value().find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

using AdsFixture = AdsFixtureOf<>;

}  // namespace Testing
