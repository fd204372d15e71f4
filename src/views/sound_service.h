#pragma once

#include <cstdint>
#include <memory>

#include "foundation/i_korvel_logger.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "views/listener_collection.h"

namespace Korvel::Services {

// The one-shot sounds a service or controller can ask for; the numbers are stored in scene content.
enum class SoundType : int32_t {
    Merge = 0,
    ButtonClick = 1,
    CreatorSpawn = 2,
    ExperienceGain = 3,
    PopupSpawn = 4,
    PopupConfirm = 5,
    PopupDismiss = 6,
    BackgroundMusic = 7,
    TaskCompleted = 8,
    CarCompleted = 9,
    CreatorDestroyed = 10,
    CreatorRefilled = 11,
    CollectResourceEnergy = 12,
    CollectResourceGems = 13,
    CollectResourceCash = 14,
    HolderItemSpawn = 15,
    RisingTone1 = 1000,
    RisingTone2 = 1001,
    RisingTone3 = 1002,
    RisingTone4 = 1003,
    RisingTone5 = 1004,
    RisingTone6 = 1005,
    RisingTone7 = 1006,
};

// The member's name as log lines show it; a value without a member shows its number.
Platform::String SoundTypeName(SoundType type);

// One play request.
struct SoundPlayData {
    Services::SoundType SoundType = Services::SoundType::Merge;
    // 1 plays at the clip's own pitch.
    float PitchModifier = 1.0F;

    SoundPlayData() = default;
    SoundPlayData(Services::SoundType soundType, float pitchModifier)
        : SoundType(soundType), PitchModifier(pitchModifier) {}
    bool operator==(const SoundPlayData&) const = default;
};

class ISoundService {
public:
    virtual ~ISoundService() = default;
    // Hands the request to the listeners without waiting for them; nothing they do reaches the caller.
    virtual Platform::Task<> PlaySound(SoundType soundType, float pitchModifier,
                                       Platform::CancellationToken ct) = 0;
    virtual std::shared_ptr<Views::ListenerSubscription<SoundPlayData>> SubscribeToPlaySoundRequestEvent(
        Views::Listener<SoundPlayData> listener) = 0;
};

// Only raises requests: the current meta screen's sound controller plays them.
class SoundService final : public ISoundService {
public:
    explicit SoundService(std::shared_ptr<Shared::IKorvelLogger> logger);

    Platform::Task<> PlaySound(SoundType soundType, float pitchModifier,
                               Platform::CancellationToken ct) override;
    std::shared_ptr<Views::ListenerSubscription<SoundPlayData>> SubscribeToPlaySoundRequestEvent(
        Views::Listener<SoundPlayData> listener) override;

    std::shared_ptr<Shared::IKorvelLogger> Logger;
    Views::ListenerCollection<SoundPlayData> PlaySoundRequestListeners;
};

}  // namespace Korvel::Services
