// The mixing the sound device plays: gain from volume, listener and mixer level, speed from the
// pitch, voices summed and a loud sum turned down under the ceiling, a voice carried across device
// buffers, loops wrapping without a seam, and stereo and distance from where the source stands to
// the listener.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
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

// Mixes `frames` stereo frames of voices that sound from the centre: both channels alike.
std::vector<float> MixCentred(std::span<MixVoice> voices, size_t frames) {
    std::vector<float> stereo(2 * frames, 99.f);  // overwritten, never added to
    MixVoices(voices, stereo);
    std::vector<float> left(frames);
    for (size_t f = 0; f < frames; ++f) {
        EXPECT_FLOAT_EQ(stereo[2 * f], stereo[2 * f + 1]) << "frame " << f;
        left[f] = stereo[2 * f];
    }
    return left;
}
std::vector<float> Mix(std::vector<MixVoice> voices, size_t frames) {
    return MixCentred(voices, frames);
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
        const std::vector<float> out = MixCentred(voices, 6);
        for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.out[i], 1e-5f) << c.name << " at " << i;
        EXPECT_EQ(voices[0].done(), c.done) << c.name;
    }

    // Two voices at their gains add up; a loud sum turns the buffer down to the ceiling as a
    // whole, its shape kept; a looping voice wraps.
    const std::vector<float> loud = {0.9f, 0.9f, -0.9f, -0.9f};
    const std::vector<float> mixed =
        Mix({{loud.data(), loud.size(), 0, 1, 1, false}, {loud.data(), loud.size(), 0, 0.5f, 1, true}}, 6);
    const float down = kMixCeiling / 1.35f;
    const std::vector<float> expected = {1.35f * down,  1.35f * down, -1.35f * down,
                                         -1.35f * down, 0.45f * down, 0.45f * down};
    for (size_t i = 0; i < mixed.size(); ++i) EXPECT_NEAR(mixed[i], expected[i], 1e-5f) << i;
    EXPECT_EQ(Mix({}, 3), std::vector<float>(3, 0.f));
    EXPECT_EQ(Mix({{nullptr, 4, 0, 1, 1, true}, {loud.data(), 0, 0, 1, 1, true}}, 2),
              std::vector<float>(2, 0.f));
}

// A crowded fight: dozens of full-scale sounds at once, starting and ending over a few seconds of
// device buffers, never clip; the mix is turned down only while they last and comes back to full
// level after, without a jump.
TEST_F(AudioMixTest, ACrowdOfLoudVoicesNeverClipsAndTheLevelComesBackAfter) {
    constexpr size_t kRate = 48000, kBuffer = 512;
    std::vector<std::vector<float>> clips;
    for (int k = 0; k < 8; ++k) {
        std::vector<float> clip(kRate / 2 + k * 3000);
        for (size_t i = 0; i < clip.size(); ++i)  // a square-ish roar: full scale most of the time
            clip[i] = std::clamp(3 * std::sin(2 * static_cast<float>(M_PI) * (90.f + 37 * k) * i / kRate),
                                 -1.f, 1.f);
        clips.push_back(std::move(clip));
    }
    const std::vector<float> quiet(kRate * 4, 0.5f);  // a steady sound under it all
    std::vector<MixVoice> voices = {{quiet.data(), quiet.size(), 0, 1, 1, false, 0}};
    MixLimiter limiter;
    std::vector<float> stereo(2 * kBuffer);
    size_t clipped = 0;
    float loudest = 0, lowestGain = 1;
    for (size_t b = 0; b < 3 * kRate / kBuffer; ++b) {
        if (b % 6 == 0 && b < kRate / kBuffer)  // 40 voices begin over the first second
            for (int n = 0; n < 5; ++n) {
                const auto& clip = clips[(b + n) % clips.size()];
                voices.push_back({clip.data(), clip.size(), 0, 1, 0.8f + 0.1f * n, false, -1 + 0.5f * n});
            }
        MixVoices(voices, stereo, limiter);
        for (float v : stereo) {
            clipped += std::fabs(v) >= 1;
            loudest = std::max(loudest, std::fabs(v));
        }
        lowestGain = std::min(lowestGain, limiter.gain);
    }
    EXPECT_EQ(clipped, 0u);
    EXPECT_LE(loudest, kMixCeiling + 1e-5f);
    EXPECT_LT(lowestGain, 0.1f) << "the crowd was turned down";
    // The crowd is gone by now: the steady sound plays at its own level again.
    EXPECT_NEAR(limiter.gain, 1, 1e-3f);
    EXPECT_NEAR(stereo[2 * kBuffer - 2], 0.5f, 1e-3f);

    // Coming back is gradual: from deep down, one buffer of the steady sound rises without a jump.
    limiter.gain = 0.1f;
    std::vector<MixVoice> steady = {{quiet.data(), quiet.size(), 0, 1, 1, false, 0}};
    MixVoices(steady, stereo, limiter);
    for (size_t f = 1; f < kBuffer; ++f) {
        ASSERT_GE(stereo[2 * f], stereo[2 * f - 2]) << f;
        ASSERT_LT(stereo[2 * f] - stereo[2 * f - 2], 0.5f / kMixReleaseFrames + 1e-6f) << f;
    }
    EXPECT_LT(stereo[2 * kBuffer - 2], 0.5f * 0.2f);
}

// The device asks for its buffer in pieces: a voice mixed in two calls sounds as in one.
TEST_F(AudioMixTest, AVoiceCarriesAcrossDeviceBuffers) {
    std::vector<float> samples(101);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 13) / 13.f - 0.4f;
    for (bool loop : {false, true}) {
        const MixVoice start{samples.data(), samples.size(), 0, 0.7f, 1.3f, loop};
        std::vector<MixVoice> whole = {start}, split = {start};
        std::vector<float> once(2 * 150), first(2 * 61), second(2 * 89);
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

// A looping voice reads on past its end as if the clip were laid end to end: the seam sounds as
// any other step of the wave, at any pitch, across device buffers.
TEST_F(AudioMixTest, ALoopWrapsAtItsSeamAsTheClipLaidEndToEnd) {
    std::vector<float> loop(64);  // three whole cycles: the wave meets itself at the seam
    for (size_t i = 0; i < loop.size(); ++i)
        loop[i] = 0.8f * static_cast<float>(std::sin(2 * M_PI * 3 * static_cast<double>(i) / 64));
    std::vector<float> tiled;
    for (int copy = 0; copy < 6; ++copy) tiled.insert(tiled.end(), loop.begin(), loop.end());
    for (float pitch : {1.f, 1.37f, 0.5f, 2.9f}) {
        std::vector<MixVoice> looped = {{loop.data(), loop.size(), 60, 0.9f, pitch, true}};
        std::vector<MixVoice> laid = {{tiled.data(), tiled.size(), 60, 0.9f, pitch, false}};
        const size_t frames = static_cast<size_t>(4 * 64 / pitch) - 1;
        const std::vector<float> heard = MixCentred(looped, frames / 2);
        const std::vector<float> more = MixCentred(looped, frames - frames / 2);
        const std::vector<float> expected = MixCentred(laid, frames);
        float biggestStep = 0;
        for (size_t f = 0; f < frames; ++f) {
            const float v = f < heard.size() ? heard[f] : more[f - heard.size()];
            ASSERT_NEAR(v, expected[f], 1e-5f) << "pitch " << pitch << " frame " << f;
            if (f > 0) biggestStep = std::max(biggestStep, std::fabs(expected[f] - expected[f - 1]));
        }
        // A click would be a jump far above the wave's own steepest step.
        EXPECT_LE(biggestStep,
                  0.9f * 0.8f * 2 * static_cast<float>(M_PI) * 3 / 64 * std::max(pitch, 1.f) + 1e-4f)
            << "pitch " << pitch;
        EXPECT_FALSE(looped[0].done());
        EXPECT_LT(looped[0].position, 64.0);
    }

    // A held (paused) voice is silent and keeps its place.
    std::vector<MixVoice> held = {{loop.data(), loop.size(), 10, 1, 1, true}};
    held[0].held = true;
    EXPECT_EQ(MixCentred(held, 8), std::vector<float>(8, 0.f));
    EXPECT_DOUBLE_EQ(held[0].position, 10.0);
}

TEST_F(AudioMixTest, DistanceFadesFromFullInsideTheNearRangeToSilenceAtTheFarOne) {
    struct Case {
        const char* name;
        float distance, minDistance, maxDistance, gain;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Case c : {Case{"at the source", 0, 1, 25, 1}, Case{"inside the near range", 0.6f, 1, 25, 1},
                   Case{"at its edge", 1, 1, 25, 1},
                   Case{"twice as far: half, faded a little", 2, 1, 25, 0.5f * 23 / 24},
                   Case{"halfway out", 13, 1, 25, 1.f / 13 * 12 / 24}, Case{"at the far edge", 25, 1, 25, 0},
                   Case{"beyond it", 400, 1, 25, 0}, Case{"no near range: the fade alone", 5, 0, 10, 0.5f},
                   Case{"a far range inside the near one", 3, 4, 2, 1}, Case{"past both", 5, 4, 2, 0},
                   Case{"distance not a number", nan, 1, 25, 0}, Case{"range not a number", 3, nan, 25, 0}}) {
        const float gain = DistanceGain(c.distance, c.minDistance, c.maxDistance);
        EXPECT_NEAR(gain, c.gain, 1e-5f) << c.name;
    }
    for (float d = 1; d < 25; d += 0.5f)
        EXPECT_GT(DistanceGain(d, 1, 25), DistanceGain(d + 0.5f, 1, 25)) << d;
}

// Where a sound stands from the listener sets its channels: the near side louder, the far one
// fading, both silent beyond the far range; a flat sound plays as loud as in mono, centred.
TEST_F(AudioMixTest, ASourceIsHeardFromItsSideOfTheListenerAndFadesWithDistance) {
    struct Case {
        const char* name;
        Vector3 source, listener, right;
        float blend;
        float left, rightOut;  // what a constant 0.5 sounds at in each channel
    };
    const Vector3 east = Vector3::right, west = -Vector3::right;
    const float side = 0.5f * DistanceGain(5, 1, 25);  // fully to one side, 5 m away
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"left of the listener", {-5, 0, 0}, {}, east, 1, side, 0},
        {"right of the listener", {5, 0, 0}, {}, east, 1, 0, side},
        {"the listener turned round", {-5, 0, 0}, {}, west, 1, 0, side},
        {"straight ahead: both alike", {0, 0, 5}, {}, east, 1, side, side},
        {"inside the near range: full", {0.5f, 0, 0}, {}, east, 1, 0, 0.5f},
        {"on the listener: full, centred", {3, 1, 3}, {3, 1, 3}, east, 1, 0.5f, 0.5f},
        {"beyond the far range: silent", {0, 0, 30}, {}, east, 1, 0, 0},
        {"a flat sound far off: as in mono", {-300, 0, 0}, {}, east, 0, 0.5f, 0.5f},
        {"half positional beyond range: half, leaning left",
         {-30, 0, 0},
         {},
         east,
         0.5f,
         0.25f * PanToGains(-0.5f).left,
         0.25f * PanToGains(-0.5f).right},
        {"a place not a number: silent", {nan, 0, 0}, {}, east, 1, 0, 0},
    };
    const std::vector<float> constant(32, 0.5f);
    for (const Case& c : cases) {
        const VoicePlacement at = PlaceVoice(c.source, c.listener, c.right, c.blend, 1, 25);
        std::vector<MixVoice> voices = {{constant.data(), constant.size(), 0, at.gain, 1, false, at.pan}};
        std::vector<float> stereo(8);
        MixVoices(voices, stereo);
        EXPECT_NEAR(stereo[2], c.left, 1e-5f) << c.name;
        EXPECT_NEAR(stereo[3], c.rightOut, 1e-5f) << c.name;
    }
    // The pan law: centred is full in both; the sum of powers never falls below the centre's half.
    for (float pan = -1; pan <= 1.001f; pan += 0.125f) {
        const PanGains g = PanToGains(pan);
        EXPECT_GE(g.left * g.left + g.right * g.right, 1 - 1e-5f) << pan;
        EXPECT_LE(std::max(g.left, g.right), 1.f) << pan;
        EXPECT_NEAR(std::max(g.left, g.right), 1.f, 1e-5f) << pan;
    }
    EXPECT_FLOAT_EQ(PanToGains(-1).right, 0);
    EXPECT_FLOAT_EQ(PanToGains(1).left, 0);
}

}  // namespace
