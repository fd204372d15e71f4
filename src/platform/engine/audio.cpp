/*
 * Works out how long WAV clips last and plays them through one output shared by the whole process.
 * Load turns a name into a file below the asset root, has FromWav parse it and keeps the result
 * for later calls. Play hands the file to the output and notes the clock; IsPlaying then judges by
 * the clock alone, so the timing is the same with no output installed.
 */
#include "platform/engine/audio.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/engine/built_in_resources.h"
#include "platform/engine/engine_log.h"

#include "platform/engine/audio_output.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/exception.h"

namespace Platform {

namespace {

// Little-endian: starts at the highest byte and shifts down to the first, so 10 01 00 00 in hex
// reads as 0x110. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended. The
// caller makes sure that four bytes are there.
uint32_t ReadU32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

uint16_t ReadU16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::shared_ptr<Presentation::AudioOutput>& InstalledOutput() {
    static std::shared_ptr<Presentation::AudioOutput> output;
    return output;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, const std::string& bytes,
                                              std::filesystem::path file) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        throw FormatException("The clip " + name + " is no WAV file.");
    }
    uint32_t byteRate = 0;
    uint16_t format = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = ReadU32(bytes, at + 4);
        const size_t body = at + 8;
        // Compared with the bytes left rather than by adding to body, so a huge size cannot
        // overflow the sum; the loop condition keeps body within the data.
        if (size > bytes.size() - body) {
            throw FormatException("The clip " + name + " has a chunk past its end.");
        }
        if (id == "fmt " && size >= 16) {
            format = ReadU16(bytes, body);
            byteRate = ReadU32(bytes, body + 8);
        } else if (id == "data") {
            // Both values are still 0 when no usable "fmt " chunk came before the data, so that
            // order is refused here too.
            if (format != 1 || byteRate == 0) {
                throw FormatException("The clip " + name + " is not PCM.");
            }
            // Length is data bytes over bytes per second: 88200 bytes at 44100 per second last 2
            // seconds.
            return std::make_shared<AudioClip>(
                std::move(name), static_cast<float>(size) / static_cast<float>(byteRate), std::move(file));
        }
        // RIFF chunks are padded to an even size: a chunk of 5 bytes takes 6.
        at = body + size + (size % 2);
    }
    throw FormatException("The clip " + name + " has no data.");
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name) {
    // Holds successful loads only and for the life of the process, so a failed name is tried, and
    // warned about, again on the next call.
    static std::map<std::string, std::shared_ptr<AudioClip>> loaded;
    if (const auto found = loaded.find(name); found != loaded.end()) {
        return found->second;
    }
    if (!Resources::IsValidPath(name)) {
        EngineLog::Warning("The audio clip name \"" + name + "\" is not a plain relative path.");
        return nullptr;
    }
    const std::filesystem::path file = AssetRoot() / "Audio" / (name + ".wav");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        EngineLog::Warning("The audio clip " + file.string() + " could not be read.");
        return nullptr;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    try {
        std::shared_ptr<AudioClip> clip = FromWav(name, bytes.str(), file);
        loaded.emplace(name, clip);
        return clip;
    } catch (const FormatException& error) {
        EngineLog::Warning(error.Message());
        return nullptr;
    }
}

// Copies the settings but not the playback state: the copy starts silent with no channel, so its
// Stop cannot end the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf(other),
      Clip(other.Clip),
      Volume(other.Volume),
      Pitch(other.Pitch),
      Loop(other.Loop),
      PlayOnAwake(other.PlayOnAwake) {}

void AudioSource::SetOutput(std::shared_ptr<Presentation::AudioOutput> output) {
    InstalledOutput() = std::move(output);
}

std::shared_ptr<Presentation::AudioOutput> AudioSource::Output() {
    return InstalledOutput();
}

void AudioSource::Awake() {
    if (PlayOnAwake) {
        Play();
    }
}

void AudioSource::Play() {
    // Frees the old channel first; once channel_ is overwritten the earlier sound could no longer
    // be stopped.
    Stop();
    const AudioClip* clip = Clip.Get();
    // Written as a negation so that a NaN pitch is refused as well; the division below relies on
    // it.
    if (clip == nullptr || !(Pitch > 0) || !std::isfinite(Pitch)) {
        return;
    }
    playing_ = true;
    startedAt_ = Clock::Current().Monotonic();
    // Fixed at the start: a 3 second clip at pitch 1.5 plays for 2 seconds, and changing Pitch
    // later does not move its end.
    playedLength_ = clip->Length() / Pitch;
    ++playCount_;
    if (const auto& output = InstalledOutput(); output && !clip->File().empty()) {
        channel_ = output->Play(clip->File(), Volume, Loop, Pitch);
    }
}

void AudioSource::Stop() {
    if (channel_ >= 0) {
        if (const auto& output = InstalledOutput()) {
            output->Stop(channel_);
        }
        channel_ = -1;
    }
    playing_ = false;
}

bool AudioSource::IsPlaying() const {
    if (!playing_) {
        return false;
    }
    if (Loop) {
        return true;
    }
    // playing_ stays true after a clip runs out; the elapsed time is what ends it.
    return (Clock::Current().Monotonic() - startedAt_).TotalSeconds() < playedLength_;
}

}  // namespace Platform
