// A game ended without a word (the system reclaiming it, a crash, a power cut) leaves its data
// folder as it is on disk at that moment. Here that moment is a copy of the folder taken between two
// frames of the running game; the next start runs on the copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/i_database.h"
#include "meta/qm_meta_footer_controller.h"
#include "meta/qm_meta_game_menu_controller.h"
#include "meta/qm_meta_merge_window_controller.h"
#include "platform/sdk/ads/advert_screen.h"
#include "platform/sdk/ads/mediation_sdk.h"
#include "progression/ad_streak_models.h"
#include "progression/player_models.h"
#include "support/game_session.h"
#include "support/temp_folder.h"
#include "views/meta_window_controller.h"
#include "windows/qm_store_window.h"

namespace {

using Korvel::Models::AdStreakModel;
using Platform::Sdk::Ads::AdvertScreen;
using Platform::Sdk::Ads::MediationSdk;

class KilledGame : public ::testing::Test {
protected:
    // A player past the first-time tutorial on a device that counts as migrated, as after a first
    // play; later starts find both on disk.
    void StartOn(const std::filesystem::path& data, bool firstStart) {
        game = std::make_unique<Testing::GameSession>(data, start);
        if (firstStart) {
            game->Preferences().SetInt("ftuecompleted", 1);
            game->Preferences().SetString("PlayerDataMigration", game->App().Version());
        }
        ASSERT_TRUE(game->Boot());
        // The first adverts load.
        game->Frames(120);
    }
    // Takes the copy before the first frame at which `done` holds: what a kill then would leave.
    void CopyWhen(std::function<bool()> done, const std::filesystem::path& to) {
        copied = false;
        game->SetBeforeFrame([this, done = std::move(done), to] {
            if (!copied && done()) {
                std::filesystem::remove_all(to);
                std::filesystem::copy(folder.Path(), to, std::filesystem::copy_options::recursive);
                copied = true;
            }
        });
    }
    // Ends the running game; the next start is at the moment it ended.
    void Kill() {
        game->SetBeforeFrame({});
        start = game->UtcNow();
        game.reset();
    }

    std::shared_ptr<Korvel::Views::Engine::QmMetaGameMenuController> Menu() const {
        return std::dynamic_pointer_cast<Korvel::Views::Engine::QmMetaGameMenuController>(game->View()->ActiveMenu);
    }
    Korvel::Views::Engine::QmStoreWindow& Store() const {
        const auto store = std::dynamic_pointer_cast<Korvel::Views::Engine::QmStoreWindowController>(
            Menu()->WindowController(Platform::String(Korvel::Views::MetaWindowIds::QmStore)));
        return *store->GetView().As<Korvel::Views::Engine::QmStoreWindow>();
    }
    void OpenStore() {
        const auto footer = Menu()->FooterController();
        game->Driver().Tap(Testing::InputDriver::CenterOf(
            *footer->GetFooterButton(Platform::String(Korvel::Views::MetaWindowIds::QmStore))->RealSceneObject()));
        game->Frames(60);
        ASSERT_EQ(footer->ActiveWindowViewTypeName(), Korvel::Views::MetaWindowIds::QmStore);
    }
    // Taps the energy streak's slot, watches the advert to its end and closes it.
    void WatchEnergyAdvert(int slot) {
        const auto& row = *Store().AdStreakSectionFrameField->AdStreakRowFramesField[0];
        game->Driver().Tap(Testing::InputDriver::CenterOf(row.AdStreakSlotFrames[slot]->AdSlotButtonField->GetSceneObject()));
        game->Frames(3);
        AdvertScreen* screen = MediationSdk::Current().ScreenOnShow();
        ASSERT_NE(screen, nullptr) << "the slot's tap shows the advert";
        game->Frames(6 * 63);
        ASSERT_TRUE(screen->CanClose());
        game->Driver().TapOn(AdvertScreen::CloseButtonName);
    }

    Korvel::Shared::ISynchronousDatabase& Database() const {
        return *game->Instance()->ActiveEnvironment->Resolve<Korvel::Shared::ISynchronousDatabase>();
    }
    int32_t Energy() const {
        const auto player = Database().GetSingletonOrDefault<Korvel::Models::PlayerModel>("Test");
        const auto energy = player.GetResource(Korvel::Models::QmResourceModel::EnergyResource);
        return energy.HasValue() ? energy.Value().Amount : -1;
    }
    int32_t EnergyStreakProgress() const {
        return Database().GetOrDefault<AdStreakModel>(Platform::String(AdStreakModel::EnergyAdStreak), "Test").Progress;
    }

    Testing::TempFolder folder;
    Testing::TempFolder copies;
    Platform::DateTime start{Platform::ManualClock::DefaultStartTicks, Platform::DateTimeKind::Utc};
    std::unique_ptr<Testing::GameSession> game;
    bool copied = false;
};

// Two adverts watched to their end pay two steps of the energy streak; a kill right after the
// second pays leaves both steps and both rewards on disk.
TEST_F(KilledGame, AKillRightAfterAnAdvertsRewardKeepsTheRewardAndTheStreakStep) {
    StartOn(folder.Path(), true);
    ASSERT_FALSE(HasFatalFailure());
    OpenStore();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t energyBefore = Energy();
    WatchEnergyAdvert(0);
    ASSERT_FALSE(HasFatalFailure());
    game->Frames(30);
    ASSERT_EQ(EnergyStreakProgress(), 1);
    // The next advert loads once this one has ended.
    game->Frames(120);
    const auto killed = copies.Path() / "data";
    int32_t energy = 0;
    CopyWhen([&] { return EnergyStreakProgress() == 2 && (energy = Energy()) > 0; }, killed);
    WatchEnergyAdvert(1);
    ASSERT_FALSE(HasFatalFailure());
    game->Frames(30);
    ASSERT_TRUE(copied) << "the second advert paid nothing";
    EXPECT_EQ(energy, energyBefore + 5 + 10) << "the first two steps' rewards";
    Kill();

    StartOn(killed, false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(EnergyStreakProgress(), 2) << "the streak goes on at its third step";
    EXPECT_EQ(Energy(), energy);
}

}  // namespace
