// The device's voices follow the scene's sources: a looping track loops, is heard from its side
// of the listener and fades with distance, and ends when its source stops it or goes.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioMix.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/system/Paths.h"
#include "platform/frontend/AssetFiles.h"
#include "platform/frontend/AudioOut.h"

namespace {

using namespace engine;

class AudioOutTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }

    static AudioSource* Source(const char* name, const Vector3& at, bool loop) {
        GameObject* go = GameObject::CreateDormant(name);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = std::make_shared<AudioClip>(AudioClip{"ambient_crowd", 60});
        s->loop = loop;
        s->playOnAwake = false;
        s->spatialBlend = 1;
        s->minDistance = 1;
        s->maxDistance = 25;
        go->Wake();
        return s;
    }
    static std::vector<MixVoice> Sounding(frontend::AudioOut& out) {
        std::vector<MixVoice> v = out.Voices();
        std::erase_if(v, [](const MixVoice& m) { return m.done(); });
        return v;
    }
};

TEST_F(AudioOutTest, ALoopingSourceLoopsFromItsSideFadesWithDistanceAndEndsWhenStopped) {
    GameObject* ear = GameObject::CreateDormant("Camera");
    ear->AddComponent<AudioListener>();
    ear->Wake();
    frontend::AssetFiles files(Paths::ContentDir(), [](const std::string& line) { ADD_FAILURE() << line; });
    frontend::AudioOut out(&files);
    ASSERT_TRUE(out.ok()) << out.error();

    AudioSource* crowd = Source("Crowd", {-5, 0, 0}, true);
    crowd->Play();
    out.Update();
    std::vector<MixVoice> v = Sounding(out);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(v[0].loop);
    EXPECT_GT(v[0].count, 44100u) << "the file, not a tone";
    EXPECT_FLOAT_EQ(v[0].pan, -1);
    EXPECT_NEAR(v[0].gain, DistanceGain(5, 1, 25), 1e-5f);

    // A step aside and a fade are followed while it plays.
    crowd->transform()->SetPosition({0, 0, 30});
    crowd->SetVolume(0.5f);
    out.Update();
    v = Sounding(out);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FLOAT_EQ(v[0].gain, 0) << "beyond the far range";
    crowd->transform()->SetPosition({3, 0, 0});
    out.Update();
    v = Sounding(out);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_GT(v[0].pan, 0.99f);
    EXPECT_NEAR(v[0].gain, 0.5f * DistanceGain(3, 1, 25), 1e-5f);

    // Restarting cuts the first play; stopping ends it; a one-shot from a destroyed source goes too.
    // The device hears a frame's starts once the frame has run, as the front end's loop calls it.
    Runtime::StepFrames(1, 0.02);
    crowd->Play();
    out.Update();
    EXPECT_EQ(Sounding(out).size(), 1u);
    crowd->Stop();
    out.Update();
    EXPECT_TRUE(Sounding(out).empty());
    Runtime::StepFrames(1, 0.02);
    AudioSource* hit = Source("Hit", {0, 0, 2}, false);
    hit->PlayOneShot(std::make_shared<AudioClip>(AudioClip{"blade_hit_01", 0.4f}));
    out.Update();
    v = Sounding(out);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FALSE(v[0].loop);
    Destroy(hit->gameObject());
    Runtime::StepFrames(1, 0.02);
    out.Update();
    EXPECT_TRUE(Sounding(out).empty());
}

}  // namespace
