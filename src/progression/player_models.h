#pragma once

#include <cstdint>

#include "data/model_contracts.h"
#include "data/stackable_model.h"
#include "foundation/option.h"
#include "foundation/option_type.h"
#include "platform/runtime/array.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/nullable.h"

// The player's progression records: resources, the player, the daily reward chest.
namespace Korvel::Models {

// One resource of the player. Stored as a magnitude with a sign flag.
struct QmResourceModel final : Shared::IStackableModelOf<QmResourceModel>,
                               Shared::ModelValue<QmResourceModel> {
    static constexpr const char* CashResource = "QmCash";
    static constexpr const char* GemResource = "QmGems";
    static constexpr const char* EnergyResource = "QmEnergy";

    Platform::String ID;
    int32_t Amount = 0;
    int32_t RechargeMax = 0;
    bool Negative = false;
    int64_t LastRechargeTimeTicks = 0;

    QmResourceModel() = default;
    // A negative amount is kept as its magnitude with Negative set.
    QmResourceModel(Platform::String id, int32_t amount, int32_t rechargeMax,
                    Platform::DateTime lastRechargeTime);

    Platform::DateTime LastRechargeTime() const {
        return Platform::DateTime(LastRechargeTimeTicks, Platform::DateTimeKind::Utc);
    }
    void SetLastRechargeTime(Platform::DateTime time) { LastRechargeTimeTicks = time.Ticks; }
    // The amount with its sign.
    int32_t SignedAmount() const { return Negative ? -Amount : Amount; }

    Platform::String Id() const override { return ID; }
    Platform::String TypeId() const override { return ID; }
    bool CanStack() const override { return true; }
    int32_t StackCount() const override { return Amount; }
    void SetStackCount(int32_t count) override;
    bool IsNegative() const override { return Negative; }
    void SetIsNegative(bool negative) { Negative = negative; }
    // After a read: a negative Amount becomes its magnitude with Negative set.
    void ValidateData();

    bool operator==(const QmResourceModel&) const = default;
};

// The player: level, experience and resources. A singleton, "PlayerModel".
struct PlayerModel final : Shared::IPlayerReadOnlyDataModel,
                           Shared::ISingletonModel,
                           Shared::ModelValue<PlayerModel> {
    static constexpr const char* ExperienceResource = "EX";

    int32_t Experience = 0;
    int32_t Level = 0;
    int32_t QuestsCompleted = 0;
    Platform::String Name;
    Platform::Array<QmResourceModel> Resources;
    Shared::Option<int32_t> ExperienceToNextLevel;

    PlayerModel() = default;
    PlayerModel(Platform::String name, int32_t level, int32_t experience)
        : Experience(experience),
          Level(level),
          Name(std::move(name)),
          Resources(Platform::Array<QmResourceModel>::Empty()) {}

    // The first resource with this id, empty when there is none.
    Shared::Option<QmResourceModel> GetResource(const Platform::String& id) const;
    // Experience over the next level's requirement, clamped to 0..1; 0 at the last level.
    float GetExperiencePercentage() const;

    Platform::String Id() const override { return "PlayerModel"; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    bool operator==(const PlayerModel&) const = default;
};

// The daily reward chest: the reward-day starts to which the last free and advert claims were booked.
struct StoreDailyRewardModel final : Shared::IPlayerReadOnlyDataModel,
                                     Shared::ModelValue<StoreDailyRewardModel> {
    static constexpr const char* DailyRewardChest = "QmDailyRewardChest";

    int64_t LastFreeClaimedTicks = 0;
    int64_t LastAdClaimedTicks = 0;
    Platform::String IdField;

    StoreDailyRewardModel() = default;
    StoreDailyRewardModel(Platform::String id, Platform::DateTime lastFreeClaimed,
                          Platform::DateTime lastAdClaimed)
        : LastFreeClaimedTicks(lastFreeClaimed.Ticks),
          LastAdClaimedTicks(lastAdClaimed.Ticks),
          IdField(std::move(id)) {}

    Platform::DateTime LastFreeClaimed() const {
        return Platform::DateTime(LastFreeClaimedTicks, Platform::DateTimeKind::Utc);
    }
    void SetLastFreeClaimed(Platform::DateTime time) { LastFreeClaimedTicks = time.Ticks; }
    Platform::DateTime LastAdClaimed() const {
        return Platform::DateTime(LastAdClaimedTicks, Platform::DateTimeKind::Utc);
    }
    void SetLastAdClaimed(Platform::DateTime time) { LastAdClaimedTicks = time.Ticks; }

    bool IsFreeClaimAvailable(Platform::DateTime now) const;
    // Only once the free claim of the day has been taken.
    bool IsRewardedClaimAvailable(Platform::DateTime now) const;
    // Books the free claim, else the advert claim, to the start of the reward day holding now.
    bool TryClaim(const struct DailyRewardConfiguration& configuration, Platform::DateTime now);
    // Empty while a claim is available.
    Shared::Option<Platform::TimeSpan> GetTimeLeftUntilReset(Platform::DateTime now) const;
    // The start of the reward day that holds now.
    static Platform::DateTime RewardDayStart(const struct DailyRewardConfiguration& configuration,
                                             Platform::DateTime now);

    Platform::String Id() const override { return IdField; }
    void SetId(Platform::String id) { IdField = std::move(id); }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    bool operator==(const StoreDailyRewardModel&) const = default;
};

}  // namespace Korvel::Models

KORVEL_DECLARE_TYPE(Korvel::Models::QmResourceModel);
KORVEL_DECLARE_TYPE(Korvel::Models::PlayerModel);
KORVEL_DECLARE_TYPE(Korvel::Models::StoreDailyRewardModel);
