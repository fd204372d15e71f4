/*
 * Plays rewarded adverts over a game screen and checks what the player sees, where taps land and
 * what the request answers. Each test calls Ready, starts a show request without waiting for it,
 * and runs a few frames so the advert screen appears. It then lets time pass and closes the screen
 * by its button or with Escape, and only after that awaits the request. The last test adds the
 * player and streak services on top, to follow the reward into the stored resources.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/account_models.h"
#include "platform/presenter/presenter.h"
#include "progression/progression_fixture.h"
#include "platform/sdk/ads/advert_screen.h"
#include "platform/ui/selectable.h"
#include "support/ui_fixture.h"
#include "monetization/ads_fixture.h"

namespace {

using Korvel::Shared::ResultType;
using Platform::Sdk::Ads::AdvertScreen;
using Platform::TimeSpan;

// A player meets a rewarded advert the game asked for: a full-screen screen over the game that
// counts down, then offers its close button.
class AdvertScreenTest : public Testing::AdsFixtureOf<Testing::UiFixture> {
protected:
    Platform::Presentation::Presenter presenter{Platform::Presentation::PresenterSettings{
        Platform::Presentation::PresenterMode::Offscreen, ScreenWidth, ScreenHeight}};
    // Raised by the game's button under the advert, so it tells whether a tap got through.
    int gamePresses = 0;

    void SetUp() override {
        // The game's screen underneath: one big button that counts presses.
        auto canvas = MakeCanvas("Game");
        // Covers the whole 1080 x 1920 screen, so a tap at any point that the advert lets through
        // is counted.
        auto button = MakeGraphic("GameButton", canvas->SceneObjectRef(), {540, 960}, {1080, 1920});
        button->Color = Platform::Color(0.3f, 0.6f, 0.3f, 1);
        button->GetSceneObject().AddComponent<Platform::Ui::Button>()->OnClick.AddListener([this] { ++gamePresses; });
        // Replaces the one second of the shared settings, which would leave too little countdown
        // to look at. It has to be set before an advert is shown.
        sdk->Settings.AdvertLength = TimeSpan::FromSeconds(5);
    }

    void Screenshot(const std::string& name) {
        presenter.Draw(scene);
        const std::filesystem::path folder = KORVEL_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(presenter.SaveScreenshot(folder / name));
    }

    // Null while no advert is on show. The tests ask again each time instead of keeping the
    // pointer, because the screen goes away when the advert closes.
    AdvertScreen* Screen() const { return sdk->ScreenOnShow(); }
};

TEST_F(AdvertScreenTest, RewardedAdvertCountsDownThenPaysWhenClosed) {
    Ready();
    // Kept and not awaited: the request completes only once the screen has been closed further
    // down.
    const auto request = ads->SafeShowRewardedVideoAd("ItemCooldownSkip", life.Token());
    RunFrames(3);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->SecondsLeft(), 5);
    Screenshot("advert_screen_countdown.png");

    // Nothing underneath hears a tap, and the close button is not there yet.
    driver.Tap({540, 960});
    driver.Tap({910, 1810});
    EXPECT_EQ(gamePresses, 0);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_FALSE(request.IsCompleted());

    RunFor(TimeSpan::FromSeconds(5));
    ASSERT_TRUE(Screen()->CanClose());
    Screenshot("advert_screen_close.png");
    driver.TapOn(AdvertScreen::CloseButtonName);
    const auto result = Await(request);
    EXPECT_EQ(result.ResultType, ResultType::Succeeded);
    EXPECT_EQ(result.Model.AdPosition, "ItemCooldownSkip");
    EXPECT_EQ(LinesContaining("closed before its end"), 0) << "the close after the reward is no early close";
    EXPECT_EQ(Screen(), nullptr);
    // The frames let the closed screen go before the next tap. A count of exactly 1 then shows two
    // things: the game hears taps again, and the two taps made during the advert were not
    // delivered late.
    RunFrames(2);
    driver.Tap({540, 960});
    EXPECT_EQ(gamePresses, 1);
}

TEST_F(AdvertScreenTest, BackDuringTheCountdownClosesItUnpaid) {
    Ready();
    const auto request = ads->SafeShowRewardedVideoAd("StoreAdStreak_QmGemAdStreak", life.Token());
    RunFrames(3);
    ASSERT_NE(Screen(), nullptr);
    // Two of the five seconds have passed, so the advert is still counting down when Escape is
    // pressed.
    RunFor(TimeSpan::FromSeconds(2));
    driver.KeyDown(Platform::KeyCode::Escape);
    driver.KeyUp(Platform::KeyCode::Escape);
    const auto result = Await(request);
    // Closing early is reported as an error that carries the outcome's name, not as a cancellation
    // by the user.
    EXPECT_EQ(result.ResultType, ResultType::GenericError);
    EXPECT_EQ(result.DeveloperErrorMessage, "Unable to show rewarded ad ClosedEarly");
    EXPECT_EQ(Screen(), nullptr);
}

TEST_F(AdvertScreenTest, StoreStreakSlotShowsTheAdvertAndPaysOnlyAfterIt) {
    Ready();
    // The clock is set first because the time record stored below takes both of its values from
    // it, and the services are synchronised after that.
    clock.SetUtcNow(Testing::Utc(2024, 3, 10, 4));
    auto assets = std::make_shared<Testing::FakeAssetService>();
    auto configuration = std::make_shared<Korvel::Models::Engine::PlayerConfiguration>();
    configuration->Configuration = Testing::TestConfiguration();
    assets->Assets["PlayerConfiguration"] = configuration;
    Await(database->Upsert(Korvel::Models::TimeModel(clock.UtcNow(), clock.UtcNow()), life.Token(), "test"));
    // The streak service takes the player service, so the player is built and synchronised first.
    auto player = std::make_shared<Korvel::Services::PlayerService>(assets, saving, logger, analytics, database, ads);
    auto streaks = std::make_shared<Korvel::Services::AdStreakService>(assets, saving, logger, database, ads, player);
    ASSERT_TRUE(Await(player->SynchronizeWithServers(life.Token())));
    ASSERT_TRUE(Await(streaks->SynchronizeWithServers(life.Token())));
    // Reads the stored player afresh on each call, so it gives the amount at that moment; a player
    // without the resource counts as 0.
    const auto gems = [&] {
        for (const auto& resource : database->GetOrDefault<Korvel::Models::PlayerModel>("PlayerModel", "test").Resources) {
            if (resource.ID == "QmGems") {
                return resource.Amount;
            }
        }
        return 0;
    };
    const int before = gems();

    const auto press = streaks->TryStartOrContinueStreak("QmGemAdStreak", life.Token());
    RunFrames(3);
    ASSERT_NE(Screen(), nullptr);
    Screenshot("advert_screen_store_streak.png");
    // Still the old amount while the advert runs. The 10 gems must come after the close, not with
    // the press.
    EXPECT_EQ(gems(), before);
    RunFor(TimeSpan::FromSeconds(5));
    driver.TapOn(AdvertScreen::CloseButtonName);
    EXPECT_TRUE(Await(press));
    EXPECT_EQ(gems(), before + 10);
    EXPECT_EQ(Property<int32_t>("TotalRewardedAdsShown"), 1);
}

}  // namespace
