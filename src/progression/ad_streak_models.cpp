/*
 * Decides from the stored progress and two time stamps whether a streak is running, cooling down
 * or idle, and moves the record between these states. The time is passed in by the caller, so the
 * rules read no clock, and they change only the record they are called on. Starting sets both time
 * stamps, continuing counts adverts until the steps are done, and ending clears the streak and
 * leaves the cooldown to run.
 */
#include "progression/ad_streak_models.h"

namespace Korvel::Models {

namespace {

Platform::TimeSpan Seconds(int64_t seconds) {
    return Platform::TimeSpan::FromTicks(seconds * Platform::TimeSpan::TicksPerSecond);
}

}  // namespace

bool AdStreakModel::IsStreakActive(const AdStreakConfiguration& c, Platform::DateTime now) const {
    // The window includes its last instant. Progress must be above 0 too, so a finished or reset
    // record is inactive whatever its times say.
    return now <= StreakStartedTime() + Seconds(c.StreakResetTimeSeconds) && Progress > 0;
}

int32_t AdStreakModel::GetProgress(const AdStreakConfiguration& c, Platform::DateTime now) const {
    // A lapsed streak keeps its old Progress in the record but counts as 0 here.
    return IsStreakActive(c, now) ? Progress : 0;
}

bool AdStreakModel::IsCooldownActive(const AdStreakConfiguration& c, Platform::DateTime now) const {
    // The end time already lies in the future while the window is open, so the streak check is
    // what keeps the two states apart.
    return !IsStreakActive(c, now) && now < CooldownEndTime();
}

bool AdStreakModel::CanStartStreak(const AdStreakConfiguration& c, Platform::DateTime now) const {
    return !IsStreakActive(c, now) && !IsCooldownActive(c, now);
}

bool AdStreakModel::TryStartStreak(const AdStreakConfiguration& c, Platform::DateTime now) {
    if (!CanStartStreak(c, now)) {
        return false;
    }
    SetStreakStartedTime(now);
    // Set at the start, so a streak that lapses goes into cooldown with no further write. With a
    // 3600 s window and a 600 s cooldown, a start at 12:00 gives 13:10. The cast makes the sum
    // 64-bit.
    SetCooldownEndTime(now +
                       Seconds(static_cast<int64_t>(c.StreakResetTimeSeconds) + c.StreakCooldownSeconds));
    LifetimeTotalProgress += 1;
    Progress = 1;
    return true;
}

bool AdStreakModel::TryContinueAndMaybeEndStreak(const AdStreakConfiguration& c, Platform::DateTime now) {
    if (!IsStreakActive(c, now)) {
        return false;
    }
    LifetimeTotalProgress += 1;
    Progress += 1;
    // The start time is not moved, so the window runs from the first advert. With three steps
    // Progress goes 1, 2, then 3, which ends the streak and returns it to 0.
    if (!c.Steps.IsNull() && Progress >= static_cast<int32_t>(c.Steps.size())) {
        EndStreak(c, now);
    }
    return true;
}

void AdStreakModel::EndStreak(const AdStreakConfiguration& c, Platform::DateTime now) {
    Progress = 0;
    // Without the flag the end time set at the start stands. In the example above, finishing at
    // 12:20 leaves the cooldown until 13:10; with the flag it ends at 12:30.
    if (c.SkipStreakResetTimerOnCompletion) {
        SetCooldownEndTime(now + Seconds(c.StreakCooldownSeconds));
    }
    StreakStartedTimeTicks = 0;
}

Shared::Option<Platform::TimeSpan> AdStreakModel::GetTimeLeft(const AdStreakConfiguration& c,
                                                              Platform::DateTime now) const {
    if (IsStreakActive(c, now)) {
        return Shared::Option<Platform::TimeSpan>(StreakStartedTime() + Seconds(c.StreakResetTimeSeconds) -
                                                  now);
    }
    if (IsCooldownActive(c, now)) {
        return Shared::Option<Platform::TimeSpan>(CooldownEndTime() - now);
    }
    return Shared::Option<Platform::TimeSpan>::None();
}

void AdStreakModel::Reset() {
    Progress = 0;
    StreakStartedTimeTicks = 0;
    CooldownEndTimeTicks = 0;
}

}  // namespace Korvel::Models

KORVEL_DEFINE_MODEL(Korvel::Models::AdStreakModel, "Korvel.Models.AdStreakModel", "Korvel.Views.Engine") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Field("ID", &Self::ID)
        .Field("LifetimeTotalProgress", &Self::LifetimeTotalProgress)
        .Field("Progress", &Self::Progress)
        .Field("StreakStartedTimeTicks", &Self::StreakStartedTimeTicks)
        .Field("CooldownEndTimeTicks", &Self::CooldownEndTimeTicks)
        .Property("StreakStartedTime", &Self::StreakStartedTime, &Self::SetStreakStartedTime)
        .Property("CooldownEndTime", &Self::CooldownEndTime, &Self::SetCooldownEndTime)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
