#include "platform/presenter/mixer_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/engine/engine_log.h"
#include "platform/runtime/exception.h"

namespace Platform::Presentation {

namespace {

int MixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

MixerAudioOutput::MixerAudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw InvalidOperationException(std::string("SDL audio could not start: ") + SDL_GetError());
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        const std::string error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw InvalidOperationException("No audio device could be opened: " + error);
    }
    Mix_AllocateChannels(Channels);
}

MixerAudioOutput::~MixerAudioOutput() {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : clips_) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<AudioOutput> MixerAudioOutput::OpenOrSilent() {
    try {
        return std::make_unique<MixerAudioOutput>();
    } catch (const InvalidOperationException& error) {
        EngineLog::Warning(error.Message() + " Sound stays off.");
        return std::make_unique<SilentAudioOutput>();
    }
}

int MixerAudioOutput::Play(const std::filesystem::path& clip, float volume, bool loop) {
    const std::string path = clip.string();
    auto found = clips_.find(path);
    if (found == clips_.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (chunk == nullptr) {
            EngineLog::Warning("The audio clip " + path + " could not be read: " + Mix_GetError());
            return -1;
        }
        found = clips_.emplace(path, chunk).first;
    }
    const int channel = Mix_PlayChannel(-1, found->second, loop ? -1 : 0);
    if (channel < 0 || channel >= Channels) {
        return -1;
    }
    Mix_Volume(channel, MixerVolume(volume));
    const int id = nextId_++;
    playing_[channel] = id;
    return id;
}

int MixerAudioOutput::ChannelOf(int id) const {
    if (id < 0) {
        return -1;
    }
    const auto found = std::find(playing_.begin(), playing_.end(), id);
    if (found == playing_.end()) {
        return -1;
    }
    const int channel = static_cast<int>(found - playing_.begin());
    return Mix_Playing(channel) != 0 ? channel : -1;
}

void MixerAudioOutput::Stop(int id) {
    if (const int channel = ChannelOf(id); channel >= 0) {
        Mix_HaltChannel(channel);
        playing_[channel] = -1;
    }
}

void MixerAudioOutput::SetVolume(int id, float volume) {
    if (const int channel = ChannelOf(id); channel >= 0) {
        Mix_Volume(channel, MixerVolume(volume));
    }
}

bool MixerAudioOutput::IsPlaying(int id) const {
    return ChannelOf(id) >= 0;
}

}  // namespace Platform::Presentation
