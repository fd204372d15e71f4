/*
 * Plays sound clips on a fixed set of mixer channels. Play fetches a decoded clip from a cache,
 * starts it on a free channel and notes a fresh id for that channel; Stop, SetVolume and IsPlaying
 * go from the id back to the channel. Other pitches are resampled from the clip at its own pitch
 * and cached beside it. The cache owns its chunks until the destructor frees them.
 */
#include "platform/presenter/mixer_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine_log.h"
#include "platform/runtime/exception.h"

namespace Platform::Presentation {

namespace {

int MixerVolume(float volume) {
    // Adding a half rounds to the nearest step: with the mixer's maximum of 128, a volume of 0.7
    // gives 89.6 and becomes 90. Values outside 0 to 1 are clamped first.
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

MixerAudioOutput::MixerAudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw InvalidOperationException(std::string("SDL audio could not start: ") + SDL_GetError());
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The message is copied before the subsystem is shut down, which could replace it. The
        // shutdown belongs here because a constructor that throws never reaches its destructor.
        const std::string error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw InvalidOperationException("No audio device could be opened: " + error);
    }
    Mix_AllocateChannels(Channels);
}

MixerAudioOutput::~MixerAudioOutput() {
    // Halts the channels first so that none still reads a chunk while it is freed; the chunks go
    // before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [key, chunk] : clips_) {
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

// The clip played `pitch` times faster: fewer sample frames, read between the original ones.
// The mixer has no pitch of its own.
Mix_Chunk* Resampled(const Mix_Chunk& source, double pitch) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Loaded clips are already in the device's format, so the device's settings tell how to read
    // the buffer. Sample sizes other than 16 bits are turned down.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || SDL_AUDIO_BITSIZE(format) != 16 || channels < 1) {
        return nullptr;
    }
    const auto* samples = reinterpret_cast<const Sint16*>(source.abuf);
    const std::size_t frames = source.alen / (2U * static_cast<std::size_t>(channels));
    const auto outFrames = static_cast<std::size_t>(static_cast<double>(frames) / pitch);
    if (frames < 2 || outFrames == 0) {
        return nullptr;
    }
    const std::size_t bytes = outFrames * static_cast<std::size_t>(channels) * 2U;
    auto* out = static_cast<Sint16*>(SDL_malloc(bytes));
    if (out == nullptr) {
        return nullptr;
    }
    for (std::size_t frame = 0; frame < outFrames; ++frame) {
        const double at = static_cast<double>(frame) * pitch;
        // Stopping at the second to last frame keeps left + 1 inside the clip. With 4 frames at
        // pitch 0.5, output frame 7 reads at 3.5: left is 2, the weight is capped at 1, and the
        // last sample is held.
        const std::size_t left = std::min(static_cast<std::size_t>(at), frames - 2);
        const double weight = std::min(at - static_cast<double>(left), 1.0);
        for (int channel = 0; channel < channels; ++channel) {
            const double a = samples[left * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
            const double b =
                samples[(left + 1) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
            out[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] =
                static_cast<Sint16>(a + (b - a) * weight);
        }
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), static_cast<Uint32>(bytes));
    if (chunk == nullptr) {
        SDL_free(out);
        return nullptr;
    }
    // Freed with the chunk.
    chunk->allocated = 1;
    return chunk;
}

Mix_Chunk* MixerAudioOutput::Chunk(const std::string& path, int pitchHundredths) {
    if (const auto found = clips_.find({path, pitchHundredths}); found != clips_.end()) {
        return found->second;
    }
    Mix_Chunk* chunk = nullptr;
    if (pitchHundredths == 100) {
        chunk = Mix_LoadWAV(path.c_str());
        if (chunk == nullptr) {
            EngineLog::Warning("The audio clip " + path + " could not be read: " + Mix_GetError());
            // A failure is not cached, so the next Play of this clip tries the file again.
            return nullptr;
        }
    } else {
        Mix_Chunk* original = Chunk(path, 100);
        if (original == nullptr) {
            return nullptr;
        }
        chunk = Resampled(*original, pitchHundredths / 100.0);
        if (chunk == nullptr) {
            // The original is handed out without an entry under this pitch. A second entry for the
            // same chunk would have the destructor free it twice.
            return original;
        }
    }
    clips_.emplace(std::pair{path, pitchHundredths}, chunk);
    return chunk;
}

// A pitch of 1.257 becomes 126 hundredths, and one that is not finite or not above zero plays as
// 100. The answer is -1 when the clip cannot be read or no channel is free.
int MixerAudioOutput::Play(const std::filesystem::path& clip, float volume, bool loop, float pitch) {
    // Hundredths are finer than an ear tells apart, and keep the resampled copies few.
    const int pitchHundredths =
        std::isfinite(pitch) && pitch > 0 ? std::clamp(static_cast<int>(std::lround(pitch * 100.0f)), 1, 1000) : 100;
    Mix_Chunk* chunk = Chunk(clip.string(), pitchHundredths);
    if (chunk == nullptr) {
        return -1;
    }
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= Channels) {
        return -1;
    }
    Mix_Volume(channel, MixerVolume(volume));
    const int id = nextId_++;
    // Overwrites the id of whatever played here before, so that older id no longer finds a
    // channel.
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
    // A clip that ends by itself leaves its id in the table, so the mixer has to be asked as well.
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
