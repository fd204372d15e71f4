#include "meta/meta_screen_fixture.h"
#include "monetization/ad_configuration.h"
#include "monetization/engine_ads_service.h"
#include "platform/sdk/ads/advert_screen.h"
#include "platform/sdk/ads/mediation_sdk.h"
#include "progression/ad_streak_models.h"
#include "windows/qm_store_window.h"

namespace {

using Korvel::Views::MetaWindowIds::QmStore;
using Platform::Sdk::Ads::AdvertScreen;
using Platform::Sdk::Ads::MediationSdk;
using Platform::TimeSpan;

// The meta menu over the game's own advert service and the mediation stand-in with its default
// timings (a five-second advert, a one-second load), the advert configuration the game ships.
class AdvertFromStoreTest : public Testing::MetaScreen {
protected:
    ~AdvertFromStoreTest() override {
        // The advert service lets go of the SDK's notifications while the SDK still exists.
        Stop();
        ads = nullptr;
    }

    std::shared_ptr<Korvel::Services::IAdService> MakeAdverts() override {
        const auto shipped =
            Await(assets->LoadAsset<Korvel::Services::AdConfigurationAsset>("Configuration/AdConfiguration", {}, true));
        EXPECT_NE(shipped, nullptr);
        return std::make_shared<Korvel::Services::Engine::EngineAdsService>(
            logger, analytics, saving, shipped ? shipped->Configuration : Korvel::Services::AdConfiguration{});
    }

    // The menu shown and the adverts initialised and loaded, as after the game's start.
    void StartWithAdverts() {
        Start();
        ASSERT_TRUE(Await(ads->Initialize(Platform::String("analytics-id"), lifetime.Token())));
        RunFor(TimeSpan::FromSeconds(2));
        ASSERT_TRUE(ads->IsRewardedVideoAdReadyToShow());
    }

    Korvel::Views::Engine::QmStoreWindow& StoreView() const {
        const auto store = std::dynamic_pointer_cast<Korvel::Views::Engine::QmStoreWindowController>(
            menu->WindowController(Platform::String(QmStore)));
        return *store->GetView().As<Korvel::Views::Engine::QmStoreWindow>();
    }
    Platform::Vector2 SlotButtonPoint(int row, int slot) const {
        const auto& frame = *StoreView().AdStreakSectionFrameField->AdStreakRowFramesField[row]->AdStreakSlotFrames[slot];
        return Testing::InputDriver::CenterOf(frame.AdSlotButtonField->GetSceneObject());
    }
    int StreakProgress(const char* id) const {
        return database->GetOrDefault<Korvel::Models::AdStreakModel>(Platform::String(id), "Test").Progress;
    }
    // The advert screen's part by name, as drawn.
    static Platform::Ref<Platform::SceneObject> ScreenPart(const AdvertScreen& screen, const std::string& name) {
        const Platform::Ref<Platform::Transform> part = screen.GetSceneObject().GetTransform().Find(name);
        return part ? part->SceneObjectRef() : Platform::Ref<Platform::SceneObject>();
    }

    std::shared_ptr<MediationSdk> sdk = MediationSdk::Create();
    MediationSdk::Scope sdkScope{*sdk};
};

// A player in the store taps the cash streak's first slot: the advert covers the menu, counts
// down, then offers its close button. Watched to its end and closed, it pays the step into the
// player's cash and the header's bar; the back key during the countdown closes it unpaid.
TEST_F(AdvertFromStoreTest, StreakSlotShowsTheAdvertScreenAndPaysOnlyWhenWatchedToItsEnd) {
    StartWithAdverts();
    TapFooter(QmStore);
    RunFrames(60);
    ASSERT_EQ(Active(), QmStore);

    struct Case {
        const char* name;
        bool watched;
        int32_t paid;
        int progress;
    };
    int shows = 0;
    for (const Case c : {Case{"closed early", false, 0, 0}, Case{"watched", true, 25, 1}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ads->IsRewardedVideoAdReadyToShow()) << "loaded again after the last show";
        const int32_t cash = Resource("QmCash");
        driver.Tap(SlotButtonPoint(1, 0));
        RunFrames(3);
        AdvertScreen* screen = sdk->ScreenOnShow();
        ASSERT_NE(screen, nullptr) << "the slot's tap shows the advert";
        EXPECT_EQ(sdk->CallCount("Show(Rewarded)"), ++shows);
        EXPECT_EQ(screen->SecondsLeft(), 5);
        EXPECT_FALSE(ScreenPart(*screen, AdvertScreen::CloseButtonName)->ActiveSelf()) << "no close during the countdown";
        // The screen covers the store: a second tap on the slot reaches nothing.
        driver.Tap(SlotButtonPoint(1, 0));
        EXPECT_EQ(sdk->CallCount("Show(Rewarded)"), shows);
        if (c.watched) {
            Shoot("advert_from_store");
            ASSERT_EQ(sdk->ScreenOnShow(), screen);
            RunFor(TimeSpan::FromSeconds(5));
            ASSERT_TRUE(screen->CanClose());
            EXPECT_EQ(Resource("QmCash"), cash) << "nothing is paid before the close";
            const auto close = ScreenPart(*screen, AdvertScreen::CloseButtonName);
            ASSERT_TRUE(close->ActiveSelf());
            driver.Tap(Testing::InputDriver::CenterOf(*close));
        } else {
            RunFor(TimeSpan::FromSeconds(2));
            driver.KeyDown(Platform::KeyCode::Escape);
            driver.KeyUp(Platform::KeyCode::Escape);
        }
        RunFrames(30);
        EXPECT_EQ(sdk->ScreenOnShow(), nullptr);
        EXPECT_EQ(Resource("QmCash"), cash + c.paid);
        EXPECT_EQ(BarText("QmCash"), std::to_string(Resource("QmCash")));
        EXPECT_EQ(StreakProgress(Korvel::Models::AdStreakModel::CashAdStreak), c.progress);
        EXPECT_EQ(Active(), QmStore) << "the player is back in the store";
        // The next advert loads once this one has ended.
        RunFor(TimeSpan::FromSeconds(2));
    }
    // Only the early close is reported, once; the watched advert's own close is no failure.
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error),
              std::vector<std::string>{"[OnAdStreakButtonClicked]: Starting or continuing ad streak failed: QmCashAdStreak"});
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Warning),
              std::vector<std::string>{"[Show]: Show closed before its end, nothing earned - AdType: \"Rewarded\" and "
                                       "AdPosition \"StoreAdStreak_QmCashAdStreak\" and AdUnit: "
                                       "\"ca-app-pub-3940256099942544/5224354917\"."});
}

}  // namespace
