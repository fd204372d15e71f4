#pragma once

#include <filesystem>

namespace Platform::Presentation {

// Where the engine's audio sources play their clips. The window mode plays through SDL2_mixer;
// headless runs use a silent output that only keeps time.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts a WAV clip; returns an id for Stop and SetVolume, or -1 when it cannot play. A pitch
    // above 1 plays it higher and shorter, as the engine's audio sources do.
    virtual int Play(const std::filesystem::path& clip, float volume, bool loop, float pitch) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
};

// Plays nothing; every clip gets no channel.
class SilentAudioOutput final : public AudioOutput {
public:
    int Play(const std::filesystem::path&, float, bool, float) override { return -1; }
    void Stop(int) override {}
    void SetVolume(int, float) override {}
};

}  // namespace Platform::Presentation
