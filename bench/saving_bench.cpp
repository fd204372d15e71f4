// What the bounded save costs a frame of the game's meta menu (headless, real services, the
// preference file in a folder under the temporary folder), in one run:
//   idle: the menu resting, nothing changed: no write;
//   timed write: the frame at which a change made a second before is written;
//   reward: the frame in which an advert streak's reward is paid and written to disk at once (the
//     advert itself answers at once; the streak is reset between frames, untimed).
// The file holds the menu's records (the board, the player, quests, streaks), as after a first play.
#include <benchmark/benchmark.h>

#include "meta_menu_fixture.h"
#include "merge/merge_board_controller.h"
#include "meta/qm_meta_merge_window_controller.h"
#include "progression/ad_streak_models.h"

namespace {

using BenchServices::MetaMenu;
using Korvel::Models::AdStreakModel;

// Every rewarded advert is watched to its end at once.
class WatchedAdverts final : public Korvel::Services::IAdService {
public:
    using Shown = Platform::Task<Korvel::Services::Result<Korvel::Services::VideoAdShowResult>>;
    Platform::Task<bool> Initialize(Platform::String, Platform::CancellationToken) override { return Platform::FromResult(true); }
    Shown SafeShowInterstitialVideoAd(Platform::String position, Platform::CancellationToken) override { return Watched(position); }
    Shown ShowRewardedVideoAd(Platform::String position, Platform::CancellationToken) override { return Watched(position); }
    Shown SafeShowRewardedVideoAd(Platform::String position, Platform::CancellationToken) override { return Watched(position); }
    Shown ShowInterstitialVideoAd(Platform::String position, Platform::CancellationToken) override { return Watched(position); }
    bool IsRewardedVideoAdReadyToShow() override { return true; }
    bool IsInterstitialVideoAdReadyToShow() override { return true; }
    bool IsDisabled() override { return false; }
    void TogglePause(bool) override {}
    Platform::Task<> KeepAdsLoaded(Platform::CancellationToken) override { return Platform::CompletedTask(); }

private:
    static Shown Watched(Platform::String position) {
        return Platform::FromResult(Korvel::Services::Result<Korvel::Services::VideoAdShowResult>(
            Korvel::Services::VideoAdShowResult(position, Platform::String("Rewarded"), true)));
    }
};

// The board is on the device too once the player has touched it.
void SaveBoard(MetaMenu& m) {
    const auto board = m.menu->QmMetaMergeWindowController()->MergeBoardController()->CurrentMergeBoard;
    BenchServices::Run(m.scheduler, m.saving->SaveData(board, m.lifetime.Token(), true));
}

void BM_SavingIdleFrame(benchmark::State& state) {
    MetaMenu m(true, "saving_bench");
    SaveBoard(m);
    const int saves = m.preferences.SaveCount();
    for (auto _ : state) {
        m.Frames(1);
    }
    state.counters["writes"] = m.preferences.SaveCount() - saves;
}
BENCHMARK(BM_SavingIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_SavingTimedWriteFrame(benchmark::State& state) {
    MetaMenu m(true, "saving_bench");
    SaveBoard(m);
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.preferences.SetInt("SavingBench", ++value);
        // The first frame after the change dates it; a second later the frame writes it.
        m.Frames(1);
        m.clock.Advance(Platform::PreferenceStore::SaveDelay);
        state.ResumeTiming();
        m.Frames(1);
    }
    state.counters["file bytes"] = static_cast<double>(std::filesystem::file_size(m.preferences.FilePath()));
}
BENCHMARK(BM_SavingTimedWriteFrame)->Unit(benchmark::kMicrosecond);

void BM_SavingRewardFrame(benchmark::State& state) {
    MetaMenu m(true, "saving_bench", std::make_shared<WatchedAdverts>());
    SaveBoard(m);
    const Platform::String streak(AdStreakModel::EnergyAdStreak);
    for (auto _ : state) {
        state.PauseTiming();
        BenchServices::Run(m.scheduler, m.streaks->ResetAdStreak(streak, m.lifetime.Token()));
        m.preferences.SaveChanges();
        const int saves = m.preferences.SaveCount();
        state.ResumeTiming();
        Platform::Task<bool> paid = m.streaks->TryStartOrContinueStreak(streak, m.lifetime.Token());
        m.Frames(1);
        state.PauseTiming();
        if (!paid.IsCompleted() || !paid.Result() || m.preferences.SaveCount() != saves + 1) {
            state.SkipWithError("the reward was not paid and written in its frame");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SavingRewardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
