// The music in the arena scene: a bot walking at the local player, allies, damage holds, fades
// on real time, and the end of the match.
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/audio/MusicManager.h"
#include "game/core/GameConstants.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/session/GameManager.h"
#include "game/ui/camera/GameCamera.h"
#include "tests/game/audio/AudioTest.h"

namespace audiotest {
namespace {

class Music : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        LoadArena();
        Floor();
        local = Spawn("ActorBot", {0, 0, 0}, 1, 1);
        PlayerSpawner::SetLocalPlayer(local);
        Frames(3);
        music = MusicManager::GetInstance();
        ASSERT_NE(music, nullptr);
        Frames(120);  // the first fade to regular is done
        ASSERT_EQ(music->currentMode, MusicMode::Regular);
        ASSERT_FALSE(music->fadeRunning);
    }
    engine::AudioSource& Regular() { return *music->regularSource; }
    engine::AudioSource& Intense() { return *music->intenseSource; }
    // Seconds until the mode is `mode`, stepping `step` each frame; -1 if not within `limit`.
    float SecondsUntil(
        MusicMode mode, float limit, const std::function<void()>& step = [] {}) {
        for (int i = 0; i <= static_cast<int>(limit / kFrame); ++i) {
            if (music->currentMode == mode) return static_cast<float>(i * kFrame);
            step();
            Frames(1);
        }
        return -1;
    }
    ActorData* local = nullptr;
    MusicManager* music = nullptr;
};

TEST_F(Music, AnEnemyWalkingInTurnsItIntenseWithinThreeSecondsOfCrossing20Metres) {
    ActorData& enemy = *Spawn("ActorBot", {0, 0, 26}, 2, 2);
    Frames(3);
    auto walk = [&] { enemy.components->animationManager->SetMoveInput(false, {0, 0, -1}, 0, 0); };
    // Walk in to 19 m and stand; count from the moment it came within 20 m.
    while (enemy.transform()->position().z >= 20) {
        walk();
        Frames(1);
    }
    float inside = 0;
    while (enemy.transform()->position().z > 19 && music->currentMode == MusicMode::Regular) {
        walk();
        Frames(1);
        inside += static_cast<float>(kFrame);
    }
    const float t = SecondsUntil(MusicMode::Intense, 3.1f);
    ASSERT_GE(t, 0);
    EXPECT_LE(inside + t, 3.05f);
    Frames(120);
    EXPECT_NEAR(Intense().volume, music->intenseVolume, 1e-4f);
    EXPECT_FALSE(Regular().enabled());  // faded out and switched off
    const float resumeAt = music->regularResumeTime;
    EXPECT_GT(resumeAt, 0);

    // It leaves: back to regular after the 5 s hold, where the regular track was faded out.
    engine::DestroyImmediate(enemy.gameObject());
    const float back = SecondsUntil(MusicMode::Regular, 12);
    EXPECT_GT(back, 2);  // the hold of the last detection
    EXPECT_LE(back, 8.1f);
    EXPECT_TRUE(Regular().enabled());
    EXPECT_NEAR(Regular().time(), resumeAt, 0.05f);
}

TEST_F(Music, Exactly20MetresAlliesAndNeutralsNeverCount) {
    Spawn("ActorBot", {0, 0, 20}, 2, 2);
    Spawn("ActorBot", {2, 0, 2}, 3, 1);  // an ally
    Spawn("ActorBot", {-2, 0, 2}, 4, GameConstants::NEUTRAL_TEAM_ID);
    EXPECT_EQ(SecondsUntil(MusicMode::Intense, 10), -1);
}

TEST_F(Music, DamageHoldsTheIntenseMusicAndAPausedClockDoesNotStopAFade) {
    music->HoldIntense();
    Frames(1);
    EXPECT_EQ(music->currentMode, MusicMode::Intense);
    EXPECT_TRUE(music->fadeRunning);
    engine::Time::PushPause();
    engine::Runtime::StepFrames(60, 0.02);  // 1.2 s of real time
    // A new mode in mid-fade blends from the volumes reached so far.
    const float halfRegular = Regular().volume;
    EXPECT_GT(halfRegular, 0.1f * music->regularVolume);
    EXPECT_LT(halfRegular, 0.9f * music->regularVolume);
    engine::Runtime::StepFrames(60, 0.02);
    EXPECT_FALSE(music->fadeRunning);
    EXPECT_NEAR(Intense().volume, music->intenseVolume, 1e-4f);
    EXPECT_NEAR(Regular().volume, 0, 1e-4f);
    engine::Time::PopPause();
    music->SetMode(MusicMode::Intense);  // the same mode again: nothing
    EXPECT_FALSE(music->fadeRunning);
}

TEST_F(Music, AfterVictoryNothingChanges) {
    auto* director = GameObject::Create("Director")->AddComponent<Director>();
    engine::AudioSource::ClearHistory();
    director->gameOver = true;  // as the owner's DeclareGameOver leaves it
    director->GameOverRPC(true, GameManager::LocalTeamId(), net::MessageInfo{});
    EXPECT_TRUE(Director::IsGameOver());
    EXPECT_TRUE(music->matchEnded);
    ASSERT_FALSE(Played("Stinger").empty());
    EXPECT_EQ(Played("Stinger")[0].clip, "music_victory");
    Frames(110);  // 2.2 s
    EXPECT_FALSE(Regular().enabled());
    EXPECT_FALSE(Intense().enabled());
    EXPECT_EQ(Regular().volume, 0);
    music->HoldIntense();
    music->SetMode(MusicMode::Intense);
    Spawn("ActorBot", {0, 0, 5}, 2, 2);
    Frames(300);
    EXPECT_EQ(music->currentMode, MusicMode::Victory);
    EXPECT_EQ(music->intenseHoldTime, 0);
    EXPECT_FALSE(Intense().enabled());
}

TEST_F(Music, WithoutItsTracksOrSourcesTheMusicStaysSilent) {
    engine::DestroyImmediate(music->gameObject());
    GameObject* go = GameObject::CreateDormant("Menu music");
    auto* quiet = go->AddComponent<MusicManager>();
    quiet->musicDataRegular.audioClip = std::make_shared<engine::AudioClip>(engine::AudioClip{"menu", 60});
    go->Wake();  // no intense track
    quiet->SetMode(MusicMode::Intense);
    Frames(5);
    EXPECT_EQ(quiet->currentMode, MusicMode::None);
    EXPECT_FALSE(quiet->fadeRunning);
}

}  // namespace
}  // namespace audiotest
