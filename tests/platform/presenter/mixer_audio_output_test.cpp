/*
 * Plays generated WAV tones through one MixerAudioOutput and checks the ids it returns against
 * SDL_mixer's own channel state. The output is shared by the suite, so its clip count carries over
 * between tests, while the temp folder is new for each test. Because SetUp silences the mixer
 * first, plays are expected on channels 0, 1, 2 in order, and the tests query those channel
 * numbers directly.
 */
#include "platform/presenter/mixer_audio_output.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <fstream>

#include "support/capturing_logger.h"
#include "support/temp_folder.h"

namespace {

using Platform::Presentation::MixerAudioOutput;

// A mixer on SDL's dummy audio device, which needs no sound card; clips only end when stopped.
// SDL leaks a little on every reopening of audio, so the suite opens it once and each test starts
// with every channel silent.
class MixerAudioOutputTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<MixerAudioOutput> shared;
    Testing::TempFolder folder;
    MixerAudioOutput* output = nullptr;

    static void SetUpTestSuite() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The driver variable has to be in the environment before this line, since SDL reads it
        // when audio is opened.
        shared = std::make_unique<MixerAudioOutput>();
    }
    static void TearDownTestSuite() { shared.reset(); }

    void SetUp() override {
        // Minus one addresses all channels. This goes to SDL_mixer directly, behind the output's
        // back.
        Mix_HaltChannel(-1);
        output = shared.get();
    }

    // A mono 16-bit WAV of a 440 Hz tone.
    std::filesystem::path Tone(const std::string& name, int samples = 4410) {
        // The integers are written in the host's byte order, so this needs a little-endian machine
        // to give a valid WAV. The default 4410 samples make 8820 data bytes, a tenth of a second,
        // and a RIFF size of 8856.
        const std::filesystem::path path = folder.Path() / name;
        std::ofstream out(path, std::ios::binary);
        auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        const uint32_t bytes = static_cast<uint32_t>(samples) * 2;
        out << "RIFF";
        u32(36 + bytes);
        out << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(44100);
        u32(88200);
        u16(2);
        u16(16);
        out << "data";
        u32(bytes);
        for (int i = 0; i < samples; ++i) {
            u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 44100))));
        }
        return path;
    }
};

TEST_F(MixerAudioOutputTest, LoopingClipPlaysUntilStoppedAndIsReadOnce) {
    const auto tone = Tone("tone.wav");
    // Clips of earlier tests may still be loaded, so only the difference is checked.
    const int clipsBefore = output->LoadedClipCount();
    const int first = output->Play(tone, 0.5f, true, 1.0f);
    const int second = output->Play(tone, 1.0f, true, 1.0f);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(output->LoadedClipCount(), clipsBefore + 1) << "one decoded clip per file";
    EXPECT_TRUE(output->IsPlaying(first));
    // A volume of -1 queries without setting: half of 128 is 64.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2) << "the first clip took the first channel";

    output->SetVolume(first, 2.0f);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME) << "volumes are clamped to 0..1";
    output->Stop(first);
    EXPECT_FALSE(output->IsPlaying(first));
    EXPECT_TRUE(output->IsPlaying(second));
}

// A sound effect with a pitch (the rising tones of a merge chain) plays shorter and higher: the
// mixer gets the clip resampled, made once per pitch.
TEST_F(MixerAudioOutputTest, APitchReachesTheMixer) {
    const auto tone = Tone("pitched.wav");
    const int plain = output->Play(tone, 1.0f, true, 1.0f);
    const int high = output->Play(tone, 1.0f, true, 2.0f);
    const int low = output->Play(tone, 1.0f, true, 0.5f);
    ASSERT_GE(plain, 0);
    ASSERT_GE(high, 0);
    ASSERT_GE(low, 0);
    // The length is in bytes of converted audio, so the pitched clips are compared by ratio, with
    // 8 bytes of slack for rounding.
    const Uint32 length = Mix_GetChunk(0)->alen;
    EXPECT_NEAR(Mix_GetChunk(1)->alen, length / 2.0, 8.0) << "twice the pitch, half the length";
    EXPECT_NEAR(Mix_GetChunk(2)->alen, length * 2.0, 8.0);
    const int clips = output->LoadedClipCount();
    ASSERT_GE(output->Play(tone, 1.0f, true, 2.0f), 0);
    EXPECT_EQ(output->LoadedClipCount(), clips) << "each pitch is made once";
}

TEST_F(MixerAudioOutputTest, StaleIdLeavesTheClipThatReusedItsChannel) {
    const auto tone = Tone("tone.wav");
    const int old = output->Play(tone, 1.0f, true, 1.0f);
    output->Stop(old);
    // With channel 0 free again, the new clip lands there under a new id. The two calls with the
    // old id below must change neither its playing state nor its volume of 32.
    const int reused = output->Play(tone, 0.25f, true, 1.0f);
    ASSERT_GE(reused, 0);
    output->Stop(old);
    output->SetVolume(old, 1.0f);
    EXPECT_TRUE(output->IsPlaying(reused));
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);
}

TEST_F(MixerAudioOutputTest, UnplayableRequestsGetNoId) {
    Testing::CapturingEngineLog log;
    EXPECT_EQ(output->Play(folder.Path() / "missing.wav", 1.0f, false, 1.0f), -1);
    std::ofstream(folder.Path() / "broken.wav") << "not a sound";
    EXPECT_EQ(output->Play(folder.Path() / "broken.wav", 1.0f, false, 1.0f), -1);
    // One line per failed request: a failure logged twice would break this as well.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].Channel, Platform::LogChannel::Warning);
    EXPECT_NE(log.Lines()[0].Line.find("missing.wav could not be read"), std::string::npos);

    const auto tone = Tone("tone.wav");
    for (int i = 0; i < MixerAudioOutput::Channels; ++i) {
        ASSERT_GE(output->Play(tone, 1.0f, true, 1.0f), 0);
    }
    EXPECT_EQ(output->Play(tone, 1.0f, true, 1.0f), -1) << "every channel is busy";
    output->Stop(-1);
}

}  // namespace
