// The mixing the sound device plays: gain from volume, listener and mixer level, speed from the
// pitch, voices summed and held to -1..1, and a voice carried across device buffers.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioMix.h"
#include "platform/engine/audio/AudioSource.h"

using namespace engine;

namespace {

class AudioMixTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

std::vector<float> Mix(std::vector<MixVoice> voices, size_t frames) {
    std::vector<float> out(frames, 99.f);  // overwritten, never added to
    MixVoices(voices, out);
    return out;
}

TEST_F(AudioMixTest, GainComesFromVolumeListenerAndTheRoutedMixerLevel) {
    struct Case {
        const char* name;
        float volume, listener, decibels, gain;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Case c :
         {Case{"full", 1, 1, 0, 1}, Case{"half volume", 0.5f, 1, 0, 0.5f},
          Case{"listener scales", 0.5f, 0.5f, 0, 0.25f}, Case{"-6.02 dB halves", 1, 1, -6.0206f, 0.5f},
          Case{"-20 dB is a tenth", 0.8f, 1, -20, 0.08f}, Case{"the floor is silent", 1, 1, -80, 0},
          Case{"below the floor", 1, 1, -200, 0}, Case{"level not a number", 1, 1, nan, 0},
          Case{"volume not a number", nan, 1, 0, 0}, Case{"volume above 1 held", 4, 1, 0, 1}})
        EXPECT_NEAR(VoiceGain(c.volume, c.listener, c.decibels), c.gain, 1e-4f) << c.name;

    // The settings' sliders move the levels the sources are routed through, as they stand now.
    auto mixer = AudioMixer::Get("Master", {{"musicVol", 0}, {"soundsVol", 0}});
    mixer->SetFloat("musicVol", -12);
    EXPECT_FLOAT_EQ(RouteDecibels("Master/musicVol"), -12.f);
    EXPECT_FLOAT_EQ(RouteDecibels("Master/soundsVol"), 0.f);
    for (const char* unrouted : {"", "Master", "Master/voiceVol", "Other/musicVol", "/musicVol"})
        EXPECT_FLOAT_EQ(RouteDecibels(unrouted), 0.f) << unrouted;
    EXPECT_FALSE(AudioMixer::Find("Other"));  // looking a route up makes no mixer

    // A source's start carries its pitch and route to the device.
    GameObject* go = GameObject::CreateDormant("Music");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = std::make_shared<AudioClip>(AudioClip{"Theme", 1});
    s->playOnAwake = false;
    s->pitch = 1.5f;
    s->output = "Master/musicVol";
    go->Wake();
    s->Play();
    ASSERT_EQ(AudioSource::History().size(), 1u);
    EXPECT_FLOAT_EQ(AudioSource::History()[0].pitch, 1.5f);
    EXPECT_EQ(AudioSource::History()[0].output, "Master/musicVol");
}

TEST_F(AudioMixTest, PitchSetsTheReadSpeedAndVoicesSumWithinRange) {
    const std::vector<float> ramp = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    struct Case {
        const char* name;
        float pitch;
        std::vector<float> out;  // 6 frames at gain 1
        bool done;
    };
    for (const Case& c :
         {Case{"pitch 1 plays the samples", 1, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, false},
          Case{"pitch 2 an octave up, in half the time", 2, {0, 0.2f, 0.4f, 0.6f, 0, 0}, true},
          Case{"pitch 0.5 blends between samples", 0.5f, {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f}, false},
          Case{"a negative pitch reads forward as the engine's clock does",
               -2,
               {0, 0.2f, 0.4f, 0.6f, 0, 0},
               true},
          Case{"beyond the fastest pitch held to it", 10, {0, 0.3f, 0.6f, 0, 0, 0}, true},
          Case{"pitch 0 is silent and done", 0, {0, 0, 0, 0, 0, 0}, true}}) {
        std::vector<MixVoice> voices = {{ramp.data(), ramp.size(), 0, 1, c.pitch, false}};
        std::vector<float> out(6, 99.f);
        MixVoices(voices, out);
        for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.out[i], 1e-5f) << c.name << " at " << i;
        EXPECT_EQ(voices[0].done(), c.done) << c.name;
    }

    // Two voices at their gains add up; a loud sum is held to -1..1; a looping voice wraps.
    const std::vector<float> loud = {0.9f, 0.9f, -0.9f, -0.9f};
    const std::vector<float> mixed =
        Mix({{loud.data(), loud.size(), 0, 1, 1, false}, {loud.data(), loud.size(), 0, 0.5f, 1, true}}, 6);
    const std::vector<float> expected = {1, 1, -1, -1, 0.45f, 0.45f};
    for (size_t i = 0; i < mixed.size(); ++i) EXPECT_NEAR(mixed[i], expected[i], 1e-5f) << i;
    EXPECT_EQ(Mix({}, 3), std::vector<float>(3, 0.f));
    EXPECT_EQ(Mix({{nullptr, 4, 0, 1, 1, true}, {loud.data(), 0, 0, 1, 1, true}}, 2),
              std::vector<float>(2, 0.f));
}

// The device asks for its buffer in pieces: a voice mixed in two calls sounds as in one.
TEST_F(AudioMixTest, AVoiceCarriesAcrossDeviceBuffers) {
    std::vector<float> samples(101);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 13) / 13.f - 0.4f;
    for (bool loop : {false, true}) {
        const MixVoice start{samples.data(), samples.size(), 0, 0.7f, 1.3f, loop};
        std::vector<MixVoice> whole = {start}, split = {start};
        std::vector<float> once(150), first(61), second(89);
        MixVoices(whole, once);
        MixVoices(split, first);
        MixVoices(split, second);
        first.insert(first.end(), second.begin(), second.end());
        for (size_t i = 0; i < once.size(); ++i)
            ASSERT_FLOAT_EQ(first[i], once[i]) << "loop " << loop << " at " << i;
        EXPECT_DOUBLE_EQ(split[0].position, whole[0].position);
        EXPECT_EQ(whole[0].done(), !loop);  // 150 frames at 1.3 read past the 101 samples
    }
}

}  // namespace
