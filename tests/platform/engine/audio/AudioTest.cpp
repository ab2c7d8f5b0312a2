// Audio stand-ins: playback advancing with the loop, one-shots, the play record, the mixer.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"

using namespace engine;

namespace {

// A reset on both sides of a test gives it an empty play record and no mixers left over from a
// neighbour.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }

    // The fields are set while the object is dormant, so waking it finds playOnAwake already false
    // and adds no start to the record. The clip is named after the object: "Footsteps" plays
    // "FootstepsClip".
    AudioSource* Source(const char* name, float clipLength, bool loop = false) {
        GameObject* go = GameObject::CreateDormant(name);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = std::make_shared<AudioClip>(AudioClip{std::string(name) + "Clip", clipLength});
        s->loop = loop;
        s->playOnAwake = false;
        go->Wake();
        return s;
    }
};

// Playback runs on real time: on through a paused game, faster with pitch, held while the
// listener pauses; a clip ends or wraps at its length.
TEST_F(AudioTest, PlaybackAdvancesWithTheFrameAndEndsOrLoops) {
    struct Case {
        const char* name;
        bool loop;
        float pitch;
        bool gamePaused, listenerPaused;
        int frames;  // of 0.25 s, clip 1 s
        bool playing;
        float time;
    };
    // Frames of 0.25 s add up without rounding. Four reach the 1 s length exactly, which ends the
    // clip and puts its time back to 0; five make 1.25 s, which a loop wraps to 0.25.
    for (Case c : {Case{"plays on", false, 1, false, false, 3, true, 0.75f},
                   Case{"ends at the clip's end", false, 1, false, false, 4, false, 0},
                   Case{"loops round", true, 1, false, false, 5, true, 0.25f},
                   Case{"pitch 2 runs twice as fast", false, 2, false, false, 1, true, 0.5f},
                   Case{"game pause does not hold it", false, 1, true, false, 2, true, 0.5f},
                   Case{"listener pause holds it", false, 1, false, true, 2, true, 0}}) {
        AudioSource* s = Source("Music", 1, c.loop);
        s->pitch = c.pitch;
        if (c.gamePaused) Time::PushPause();
        AudioListener::SetPause(c.listenerPaused);
        s->Play();
        Runtime::StepFrames(c.frames, 0.25);
        EXPECT_EQ(s->isPlaying(), c.playing) << c.name;
        EXPECT_FLOAT_EQ(s->time(), c.time) << c.name;
        // No PopPause matches the push above; this reset separates one case's world from the next.
        Runtime::Reset();
    }
}

TEST_F(AudioTest, OneShotsPlayAlongsideAndAreRecorded) {
    AudioSource* s = Source("Footsteps", 2);
    s->volume = 0.8f;
    auto step = std::make_shared<AudioClip>(AudioClip{"Step", 0.5f});
    s->PlayOneShot(step, 0.5f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.f);  // the main clip is untouched
    // Two frames of 0.25 s use up the 0.5 s one-shot. isPlaying counts one-shots, so it was true
    // before this although the main clip never started.
    Runtime::StepFrames(2, 0.25);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->PlayOneShot(step);
    // Stop has to silence the one-shot as well as the main clip, or isPlaying would stay true.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // This is a reference to the live record, so the checks further down see later plays through
    // it.
    const auto& h = AudioSource::History();
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].clip, "Step");
    EXPECT_TRUE(h[0].oneShot);
    // The recorded volume is the source's times the call's: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(h[0].volume, 0.4f);
    EXPECT_EQ(h[0].source, "Footsteps");
    EXPECT_EQ(h[1].clip, "FootstepsClip");
    EXPECT_FALSE(h[1].oneShot);
    EXPECT_EQ(h[1].frame, 2);
    // A disabled source neither plays nor records; enabling plays a play-on-awake source.
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->playOnAwake = true;
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    // Three earlier starts plus the one from enabling make four; the Play on the disabled source
    // left none.
    EXPECT_EQ(AudioSource::History().size(), 4u);
    // A time past the end is held to the 2 s clip length.
    s->SetTime(5);
    EXPECT_FLOAT_EQ(s->time(), 2.f);

    // The record keeps the newest starts once full, oldest first, and a reset empties it.
    AudioSource::ClearHistory();
    // Six more than fit: clips "0" to "5" drop out, leaving "6" at the front. Their zero length
    // does not keep them from being recorded.
    const size_t n = AudioHistory::kCapacity + 6;
    for (size_t i = 0; i < n; ++i)
        s->PlayOneShot(std::make_shared<AudioClip>(AudioClip{std::to_string(i), 0}));
    ASSERT_EQ(h.size(), AudioHistory::kCapacity);
    EXPECT_EQ(h.front().clip, "6");
    EXPECT_EQ(h.back().clip, std::to_string(n - 1));
    Runtime::Reset();
    EXPECT_TRUE(AudioSource::History().empty());
}

TEST_F(AudioTest, MixerChangesOnlyItsExposedLevels) {
    auto mixer = AudioMixer::Get("Master", {{"musicVol", 0}, {"soundsVol", -3}});
    EXPECT_EQ(AudioMixer::Get("Master"), mixer);
    EXPECT_TRUE(mixer->SetFloat("musicVol", -80));
    EXPECT_FALSE(mixer->SetFloat("voiceVol", -10));
    // Starts at a value the mixer never holds, so the reads below show whether GetFloat wrote to
    // it.
    float db = 1;
    EXPECT_TRUE(mixer->GetFloat("musicVol", db));
    EXPECT_FLOAT_EQ(db, -80.f);
    EXPECT_FALSE(mixer->GetFloat("voiceVol", db));
    // A failed read leaves the caller's variable as it was.
    EXPECT_FLOAT_EQ(db, -80.f);
    // Clearing goes back to the level given when the mixer was first made, here 0.
    EXPECT_TRUE(mixer->ClearFloat("musicVol"));
    mixer->GetFloat("musicVol", db);
    EXPECT_FLOAT_EQ(db, 0.f);
    Runtime::Reset();
    EXPECT_NE(AudioMixer::Get("Master"), mixer);
}

}  // namespace
