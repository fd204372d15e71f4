/*
 * Relays play requests to the subscribed listeners and names sound types for log lines. PlaySound
 * packs its arguments into one SoundPlayData and passes it to the listener collection; no audio is
 * touched here.
 */
#include "views/sound_service.h"

#include <string>
#include <utility>

namespace Korvel::Services {

// The switch has no default, so a compiler that warns about unhandled enum members can point out
// one missing from the list.
Platform::String SoundTypeName(SoundType type) {
    switch (type) {
// Case label and text come from the same token, so they cannot drift apart.
#define KORVEL_SOUND_NAME(Name) \
    case SoundType::Name:       \
        return Platform::String(#Name);
        KORVEL_SOUND_NAME(Merge)
        KORVEL_SOUND_NAME(ButtonClick)
        KORVEL_SOUND_NAME(CreatorSpawn)
        KORVEL_SOUND_NAME(ExperienceGain)
        KORVEL_SOUND_NAME(PopupSpawn)
        KORVEL_SOUND_NAME(PopupConfirm)
        KORVEL_SOUND_NAME(PopupDismiss)
        KORVEL_SOUND_NAME(BackgroundMusic)
        KORVEL_SOUND_NAME(TaskCompleted)
        KORVEL_SOUND_NAME(CarCompleted)
        KORVEL_SOUND_NAME(CreatorDestroyed)
        KORVEL_SOUND_NAME(CreatorRefilled)
        KORVEL_SOUND_NAME(CollectResourceEnergy)
        KORVEL_SOUND_NAME(CollectResourceGems)
        KORVEL_SOUND_NAME(CollectResourceCash)
        KORVEL_SOUND_NAME(HolderItemSpawn)
        KORVEL_SOUND_NAME(RisingTone1)
        KORVEL_SOUND_NAME(RisingTone2)
        KORVEL_SOUND_NAME(RisingTone3)
        KORVEL_SOUND_NAME(RisingTone4)
        KORVEL_SOUND_NAME(RisingTone5)
        KORVEL_SOUND_NAME(RisingTone6)
        KORVEL_SOUND_NAME(RisingTone7)
#undef KORVEL_SOUND_NAME
    }
    // Reached by numbers outside the enum: 1007, for example, gives "1007".
    return Platform::String(std::to_string(static_cast<int32_t>(type)));
}

SoundService::SoundService(std::shared_ptr<Shared::IKorvelLogger> logger) : Logger(std::move(logger)) {}

Platform::Task<> SoundService::PlaySound(SoundType soundType, float pitchModifier,
                                         Platform::CancellationToken ct) {
    // The result of the listeners is not passed on, so a caller cannot tell a played sound from
    // one refused at the cap.
    PlaySoundRequestListeners.Invoke(SoundPlayData(soundType, pitchModifier), ct);
    return Platform::CompletedTask();
}

std::shared_ptr<Views::ListenerSubscription<SoundPlayData>> SoundService::SubscribeToPlaySoundRequestEvent(
    Views::Listener<SoundPlayData> listener) {
    return PlaySoundRequestListeners.Add(std::move(listener));
}

}  // namespace Korvel::Services
