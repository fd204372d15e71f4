/*
 * Builds the parts of the analytics records that need the clock or the shared helpers. Two
 * process-wide start times, created on demand, are the zero points for the load durations that the
 * records compute. Loading-step reports form a chain: each info keeps the moment it was made, and
 * the next report measures from there. The rest turns a tutorial step into its name and cuts
 * review feedback into fields of bounded length.
 */
#include "monetization/analytics_event.h"

#include <optional>

#include "foundation/shared_extensions_text.h"
#include "platform/runtime/clock.h"

namespace Korvel::Services::AnalyticsEvent {

namespace Detail {

int64_t EpochMs(Platform::DateTime time) {
    return Shared::SharedExtensions::ToEpochMilliseconds(time);
}
int32_t RoundedMs(Platform::TimeSpan duration) {
    return Shared::SharedExtensions::Round(duration.TotalMilliseconds());
}

}  // namespace Detail

namespace {

// An empty optional means "not started yet", which no DateTime value has to stand for.
struct StartTimes {
    std::optional<Platform::DateTime> gameStarting;
    std::optional<Platform::DateTime> gameLoadingStarting;
};
// A function-local static is built on the first call, so code that runs during static
// initialisation can use it whatever the order of the source files.
StartTimes& Times() {
    static StartTimes times;
    return times;
}
// Writes the current time back through the reference, so later reads return the same moment until
// a setter replaces it.
Platform::DateTime ReadOrStart(std::optional<Platform::DateTime>& time) {
    if (!time) {
        time = Platform::Clock::Current().UtcNow();
    }
    return *time;
}

}  // namespace

// Touches the other time first, so reading either one starts both and an unassigned pair begins
// together.
Platform::DateTime GameLoaded::GameStartingTime() {
    ReadOrStart(Times().gameLoadingStarting);
    return ReadOrStart(Times().gameStarting);
}
Platform::DateTime GameLoaded::GameLoadingStartingTime() {
    ReadOrStart(Times().gameStarting);
    return ReadOrStart(Times().gameLoadingStarting);
}
void GameLoaded::SetGameStartingTime(Platform::DateTime time) {
    Times().gameStarting = time;
}
void GameLoaded::SetGameLoadingStartingTime(Platform::DateTime time) {
    Times().gameLoadingStarting = time;
}
void GameLoaded::AssignGameStartingTime() {
    const Platform::DateTime now = Platform::Clock::Current().UtcNow();
    Times().gameStarting = now;
    Times().gameLoadingStarting = now;
}
// Fixes the game start first if it is still unset, so it does not end up later than the loading
// start assigned here.
void GameLoaded::AssignGameLoadingStartingTime() {
    ReadOrStart(Times().gameStarting);
    Times().gameLoadingStarting = Platform::Clock::Current().UtcNow();
}

GameLoadingStep::GameLoadingStepInfo GameLoadingStep::GameLoadingStepInfo::CreateNextStep(
    float nextStepLoadingProgress, bool wasSuccessful, Platform::String stepNameAfterThis) const {
    return CreateNextStep(nextStepLoadingProgress, Step.CurrentIndex, wasSuccessful, Step.StepCategory,
                          NextStepName, std::move(stepNameAfterThis), TimeCreated);
}

// With index 0 made at 10:00:00.000 and a call at 10:00:00.250, the report has index 1 and
// LoadTime 250.
GameLoadingStep::GameLoadingStepInfo GameLoadingStep::GameLoadingStepInfo::CreateNextStep(
    float nextStepLoadingProgress, int32_t currentStepIndex, bool wasSuccessful,
    Platform::String currentStepCategory, Platform::String stepName, Platform::String stepNameAfterThis,
    Platform::DateTime timeCreated) {
    // One clock reading both ends this step and starts the next, so consecutive steps leave no gap
    // and no overlap.
    const Platform::DateTime now = Platform::Clock::Current().UtcNow();
    GameLoadingStep step(std::move(currentStepCategory), std::move(stepName), currentStepIndex + 1,
                         nextStepLoadingProgress, Detail::RoundedMs(now - timeCreated), wasSuccessful);
    return GameLoadingStepInfo(std::move(step), now, std::move(stepNameAfterThis));
}

GameLoadingStep::GameLoadingStepInfo GameLoadingStep::DefaultStep::GameInstance::GameBooted(
    float loadingProgress, int32_t loadingTime, bool wasSuccessful, Platform::String nextStepName) {
    // A first report has no info before it to measure from, so the caller supplies the loading
    // time and the index starts at 0.
    return GameLoadingStepInfo(
        GameLoadingStep("GameInstance", "GameBooted", 0, loadingProgress, loadingTime, wasSuccessful),
        Platform::Clock::Current().UtcNow(), std::move(nextStepName));
}

GameLoadingStep::GameLoadingStepInfo
GameLoadingStep::DefaultStep::KorvelGameEnvironment::SynchronizeAcquisitionSource(
    float loadingProgress, int32_t loadingTime, bool wasSuccessful, Platform::String nextStepName) {
    return GameLoadingStepInfo(GameLoadingStep("KorvelGameEnvironment", "SynchronizeAcquisitionSource", 0,
                                               loadingProgress, loadingTime, wasSuccessful),
                               Platform::Clock::Current().UtcNow(), std::move(nextStepName));
}

std::string FtueStepComplete::FtueStepName(FtueStep step) {
    switch (step) {
// Makes the label and the text from one token, so the two cannot drift apart.
#define KORVEL_FTUE_CASE(Name) \
    case FtueStep::Name:       \
        return #Name;
        KORVEL_FTUE_CASE(None)
        KORVEL_FTUE_CASE(IntroShown)
        KORVEL_FTUE_CASE(IntroSpeech1)
        KORVEL_FTUE_CASE(IntroSpeech2)
        KORVEL_FTUE_CASE(IntroSpeech3)
        KORVEL_FTUE_CASE(IntroCompleted)
        KORVEL_FTUE_CASE(GuidedMerge1)
        KORVEL_FTUE_CASE(GuidedMerge2)
        KORVEL_FTUE_CASE(GuidedMerge3)
        KORVEL_FTUE_CASE(GuidedQuestItemConstruction1)
        KORVEL_FTUE_CASE(GuidedNavigationGarage1)
        KORVEL_FTUE_CASE(GuidedQuestPopupOpen1)
        KORVEL_FTUE_CASE(GuidedQuestPopupClose1)
        KORVEL_FTUE_CASE(GuidedNavigationMerge1)
        KORVEL_FTUE_CASE(GuidedHolderCollection1)
        KORVEL_FTUE_CASE(GuidedHolderSpawn1)
        KORVEL_FTUE_CASE(GuidedItemCollection1)
        KORVEL_FTUE_CASE(GuidedLevelUpPopupClose1)
#undef KORVEL_FTUE_CASE
    }
    // Reached only by values without a case: 13 gives "13".
    return std::to_string(static_cast<int32_t>(step));
}

ReviewFeedbackSubmitted::ReviewFeedbackSubmitted(Platform::String popupSource,
                                                 const Platform::String& feedback)
    : PopupSource(std::move(popupSource)) {
    // The order here decides which field gets which piece and must match the order in VisitFields.
    Platform::String* parts[] = {&FeedbackPart0, &FeedbackPart1, &FeedbackPart2, &FeedbackPart3,
                                 &FeedbackPart4};
    int index = 0;
    for (const Platform::String& part : Shared::SharedExtensions::SplitInParts(feedback, PartLength)) {
        // Stops before a sixth piece would be written past the array: of 620 characters, the first
        // 500 are kept.
        if (index == PartCount) {
            break;
        }
        *parts[index++] = part;
    }
}

}  // namespace Korvel::Services::AnalyticsEvent
