/*
 * Covers clip lengths read from WAV bytes, and sources that play against a test clock. WAV files
 * are assembled in memory, so header, format and truncation can each be varied. A source counts as
 * playing by elapsed clock time even with no output installed; with the recording output in place,
 * the tests also see which calls reach it.
 */
#include "platform/engine/audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/engine/scene_object.h"
#include "platform/engine/audio_output.h"
#include "platform/runtime/exception.h"
#include "support/scene_fixture.h"

namespace {

using Platform::AudioClip;
using Platform::AudioSource;
using Platform::TimeSpan;

// Writes the lowest byte first, as RIFF fields need: `Le(8000, 4)` is 0x1F40 and gives the bytes
// 40 1F 00 00.
std::string Le(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

// A mono 16-bit PCM file of `samples` samples at 8000 Hz, with an extra chunk before the data.
std::string Wav(uint32_t samples, uint16_t format = 1) {
    const std::string fmt = Le(format, 2) + Le(1, 2) + Le(8000, 4) + Le(16000, 4) + Le(2, 2) + Le(16, 2);
    // Two bytes for each 16-bit sample, all silent.
    const std::string data(samples * 2, '\0');
    // The LIST chunk declares 3 bytes but is followed by a padding byte, because RIFF chunks start
    // on even offsets. A reader that skipped only the declared size would miss the data chunk.
    const std::string body = "WAVE" + std::string("fmt ") + Le(16, 4) + fmt + "LIST" + Le(3, 4) + "abc" +
                             '\0' + "data" + Le(static_cast<uint32_t>(data.size()), 4) + data;
    return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

TEST(AudioClip, LengthComesFromTheDataChunk) {
    // 4000 samples at 8000 per second last 0.5 s.
    EXPECT_FLOAT_EQ(AudioClip::FromWav("half", Wav(4000))->Length(), 0.5F);
    // The three bad inputs are a bare signature, a format code other than 1, and a file cut at 60
    // of its 76 bytes, which leaves 4 of the 20 data bytes.
    for (const std::string& bad : {std::string("RIFF"), Wav(10, 3), Wav(10).substr(0, 60)}) {
        EXPECT_THROW(AudioClip::FromWav("bad", bad), Platform::FormatException);
    }
}

class RecordingOutput final : public Platform::Presentation::AudioOutput {
public:
    int Play(const std::filesystem::path& clip, float, bool, float pitch) override {
        played.push_back(clip.filename().string());
        pitches.push_back(pitch);
        // A recognisable channel number; the source has to hand the same one back to `Stop`.
        return 7;
    }
    void Stop(int channel) override { stopped.push_back(channel); }
    void SetVolume(int, float) override {}
    std::vector<std::string> played;
    std::vector<float> pitches;
    std::vector<int> stopped;
};

class AudioSourceTest : public Testing::SceneFixture {
protected:
    Platform::Ref<AudioSource> source = Platform::SceneObject::Create("Sound")->AddComponent<AudioSource>();
    std::shared_ptr<AudioClip> clip = std::make_shared<AudioClip>("click", 1.0F, "Audio/click.wav");

    void SetUp() override { source->Clip = clip; }
    // The output is shared by the sources, not owned by one, so it is removed before the next
    // test.
    void TearDown() override { AudioSource::SetOutput(nullptr); }
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthDividedByThePitch) {
    struct Case {
        float pitch;
        double playingUntil;
    } cases[] = {{1, 1.0}, {2, 0.5}, {0.5F, 2.0}};
    for (const Case& c : cases) {
        source->Pitch = c.pitch;
        source->Play();
        // Samples 0.01 s on either side of the expected end: at pitch 2 the 1 s clip is checked at
        // 0.49 s and at 0.51 s.
        clock.Advance(TimeSpan::FromSeconds(c.playingUntil - 0.01));
        EXPECT_TRUE(source->IsPlaying()) << c.pitch;
        clock.Advance(TimeSpan::FromSeconds(0.02));
        EXPECT_FALSE(source->IsPlaying()) << c.pitch;
    }
    // Pitch 0 has no finite playing time, and the source then does not count as playing at all.
    source->Pitch = 0;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, GoesThroughTheInstalledOutputAndStopsItsChannel) {
    auto output = std::make_shared<RecordingOutput>();
    AudioSource::SetOutput(output);
    source->Loop = true;
    source->Pitch = 1.5F;
    source->Play();
    // Far beyond the 0.67 s that one pass takes at pitch 1.5, so only looping keeps it playing.
    clock.Advance(TimeSpan::FromSeconds(30));
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(output->played, std::vector<std::string>{"click.wav"});
    EXPECT_EQ(output->pitches, std::vector<float>{1.5F}) << "the pitch reaches the output";
    EXPECT_EQ(output->stopped, std::vector<int>{7});
}

TEST(AudioClipAssets, EveryCommittedClipLoads) {
    for (const char* name : {"ButtonClick", "PopupSpawn", "RisingTone1", "RisingTone7", "CarCompleted"}) {
        const auto clip = AudioClip::Load(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->Length(), 0.01F) << name;
        EXPECT_LT(clip->Length(), 3.0F) << name;
    }
    // A name that climbs to the parent folder yields null, not an exception.
    EXPECT_EQ(AudioClip::Load("../catalog"), nullptr);
}

}  // namespace
