#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio_output.h"

struct Mix_Chunk;

namespace Platform::Presentation {

// Plays clips through SDL2_mixer on the default audio device. Each Play gets its own id, so a
// stale id never stops the clip that later took over its mixer channel.
class MixerAudioOutput final : public AudioOutput {
public:
    static constexpr int Channels = 16;

    // Throws InvalidOperationException when no audio device can be opened.
    MixerAudioOutput();
    ~MixerAudioOutput() override;
    MixerAudioOutput(const MixerAudioOutput&) = delete;
    MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

    // The mixer where a device opens, else a silent output (with a warning in the engine log).
    static std::unique_ptr<AudioOutput> OpenOrSilent();

    int Play(const std::filesystem::path& clip, float volume, bool loop, float pitch) override;
    void Stop(int id) override;
    void SetVolume(int id, float volume) override;

    bool IsPlaying(int id) const;
    // Clips decoded so far; each file is read once, each pitch of it made once.
    int LoadedClipCount() const { return static_cast<int>(clips_.size()); }

private:
    // The mixer channel still playing the clip started as `id`; -1 once it ended or was replaced.
    int ChannelOf(int id) const;
    // The decoded clip, resampled for the pitch (in hundredths); null when it cannot be read.
    Mix_Chunk* Chunk(const std::string& path, int pitchHundredths);

    std::map<std::pair<std::string, int>, Mix_Chunk*> clips_;
    std::vector<int> playing_ = std::vector<int>(Channels, -1);
    int nextId_ = 0;
};

}  // namespace Platform::Presentation
