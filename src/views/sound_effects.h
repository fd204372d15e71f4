#pragma once

#include <memory>
#include <vector>

#include "platform/engine/audio.h"
#include "views/sound_service.h"
#include "views/view_controller.h"
#include "views/view_kinds.h"

namespace Korvel::Views {
class QmViewControllerDependencies;
}

namespace Korvel::Views::Engine {

// One template sound of a screen.
class ISoundFrame : public virtual IFrame<ISoundFrame> {
public:
    virtual Platform::Ref<Platform::AudioSource> AudioSource() const = 0;
    virtual Services::SoundType SoundType() const = 0;
    // Plays the audio source at `pitchModifier` times the clip's pitch.
    virtual Platform::Task<> PlaySound(float pitchModifier, Platform::CancellationToken ct) = 0;
    // Destroys the frame's object.
    virtual void Delete() = 0;
};

class SoundFrame final : public Platform::ComponentOf<SoundFrame, Frame<ISoundFrame>>,
                         public virtual ISoundFrame {
public:
    Platform::Ref<Platform::AudioSource> AudioSourceField;
    Services::SoundType SoundTypeField = Services::SoundType::Merge;

    Platform::Ref<Platform::AudioSource> AudioSource() const override { return AudioSourceField; }
    Services::SoundType SoundType() const override { return SoundTypeField; }
    Platform::Task<> PlaySound(float pitchModifier, Platform::CancellationToken ct) override;
    void Delete() override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(AudioSourceField); }
};

// The screen's frame that holds the template sounds and the parent their copies go under.
class ISoundParentFrame : public virtual IFrame<ISoundParentFrame> {
public:
    virtual std::shared_ptr<Services::Engine::ITransform> SoundParent() = 0;
    // The first template of the type; false (with an error) when there is none.
    virtual bool GetSoundFrame(Services::SoundType soundType, ViewRef<ISoundFrame>& soundFrame) = 0;
};

class SoundParentFrame final : public Platform::ComponentOf<SoundParentFrame, Frame<ISoundParentFrame>>,
                               public virtual ISoundParentFrame {
public:
    std::vector<Platform::Ref<SoundFrame>> SoundFramesField;
    Platform::Ref<Platform::Transform> SoundParentField;

    std::shared_ptr<Services::Engine::ITransform> SoundParent() override;
    bool GetSoundFrame(Services::SoundType soundType, ViewRef<ISoundFrame>& soundFrame) override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        for (auto& frame : SoundFramesField) {
            visitor.Visit(frame);
        }
        visitor.Visit(SoundParentField);
    }
};

// Plays the sound service's requests on the current screen: a copy of the type's template per
// request, at most MaxCopiesPerType alive per type, each deleted once its audio has stopped. The
// clean-up of the copies belongs to the controller: a request's token cancelled later never leaves
// a copy behind, so a type cannot be refused for good.
class SoundController final : public ViewController<ISoundParentFrame> {
public:
    static constexpr int MaxCopiesPerType = 10;

    // A static controller around the screen's existing sound parent frame, listening to the
    // bundle's sound service until it is destroyed.
    static std::shared_ptr<SoundController> Create(std::shared_ptr<ViewControllerDependencies> dependencies,
                                                   ViewRef<ISoundParentFrame> view,
                                                   std::shared_ptr<Services::Engine::ITransform> viewParent);
    // The same for the game's meta screen, keeping the game's bundle.
    static std::shared_ptr<SoundController> Create(std::shared_ptr<QmViewControllerDependencies> dependencies,
                                                   ViewRef<ISoundParentFrame> view,
                                                   std::shared_ptr<Services::Engine::ITransform> viewParent);
    ~SoundController() override;

    // The request listener: false when the request is refused.
    Platform::Task<bool> OnPlaySoundRequestEvent(Services::SoundPlayData soundPlayData,
                                                 Platform::CancellationToken ct);
    // Polls once a second until the copy's audio has stopped, then unlists and deletes it.
    Platform::Task<> DeleteObjectAfterSoundIsFinished(ViewRef<ISoundFrame> soundFrame);
    // Stops listening and the clean-ups; the copies go with the screen.
    void Dispose();

    // Set only when the controller was built with the game's bundle.
    std::shared_ptr<QmViewControllerDependencies> QmDependencies;
    std::vector<ViewRef<ISoundFrame>> InstantiatedSoundSources;

protected:
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;

private:
    SoundController(std::shared_ptr<ViewControllerDependencies> dependencies,
                    ViewRef<ISoundParentFrame> view);
    std::shared_ptr<Korvel::Views::ListenerSubscription<Services::SoundPlayData>> subscription_;
    Platform::CancellationTokenSource lifetime_;
};

}  // namespace Korvel::Views::Engine
