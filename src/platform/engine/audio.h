#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/runtime/time_span.h"

namespace Platform::Presentation {
class AudioOutput;
}

namespace Platform {

// A sound clip: a WAV file and its length.
class AudioClip final : public Asset {
public:
    AudioClip(std::string name, float lengthSeconds, std::filesystem::path file = {})
        : Asset(std::move(name)), length_(lengthSeconds), file_(std::move(file)) {}
    std::string TypeName() const override { return "AudioClip"; }

    // Seconds at pitch 1.
    float Length() const { return length_; }
    const std::filesystem::path& File() const { return file_; }

    // Reads the length from PCM WAV bytes (RIFF "fmt " and "data" chunks); throws FormatException
    // for anything else.
    static std::shared_ptr<AudioClip> FromWav(std::string name, const std::string& bytes,
                                              std::filesystem::path file = {});
    // The clip "<asset root>/Audio/<name>.wav", read once and shared; null when the name leaves
    // the folder or the file is missing or no PCM WAV.
    static std::shared_ptr<AudioClip> Load(const std::string& name);

private:
    float length_;
    std::filesystem::path file_;
};

// Plays a clip through the process's audio output and keeps its time on the frame clock: it plays
// for the clip's length divided by the pitch (for ever when looping) or until stopped. The output
// may be silent (headless); the time is kept all the same.
class AudioSource : public ComponentOf<AudioSource> {
public:
    Ref<AudioClip> Clip;
    float Volume = 1;
    // Playback rate factor; 0 or less plays nothing.
    float Pitch = 1;
    bool Loop = false;
    bool PlayOnAwake = false;

    AudioSource() = default;
    AudioSource(const AudioSource& other);

    // Starts the clip from its beginning; a clip already playing restarts.
    void Play();
    void Stop();
    bool IsPlaying() const;
    int PlayCount() const { return playCount_; }

    void VisitReferences(ReferenceVisitor& visitor) override { visitor.Visit(Clip); }

    // Where every audio source plays; null (the default) plays nothing. The program installs the
    // presenter's mixer in window mode.
    static void SetOutput(std::shared_ptr<Presentation::AudioOutput> output);
    static std::shared_ptr<Presentation::AudioOutput> Output();

protected:
    void Awake() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    bool playing_ = false;
    TimeSpan startedAt_{};
    float playedLength_ = 0;
    int channel_ = -1;
    int playCount_ = 0;
};

}  // namespace Platform
