// The shipped characters, controllers and arena sound objects load whole and play together.
#include "game/actor/audio/FootStepsManagerMonster.h"
#include "game/animation/BowAnimator.h"
#include "game/audio/MusicManager.h"
#include "game/audio/RoarManager.h"
#include "game/scene/SceneParticleSystemsContainer.h"
#include "tests/game/animation/AnimationTest.h"

namespace animtest {
namespace {

class ShippedContent : public AnimationTest {};

TEST_F(ShippedContent, EveryCharacterAndArenaTemplateLoadsWithoutComplaint) {
    Floor();
    for (const char* name : {"ActorPlayer", "ActorPlayerArcher", "ActorPlayerWarrior", "ActorPlayerSorcerer",
                             "ActorBot", "ActorNpcEnemy", "ActorMinion", "ActorMonster",
                             "ArenaColosseumSounds", "ArenaFrostpeakSounds", "GameDataContainer"}) {
        logs.clear();
        auto t = engine::Resources::LoadOrThrow(name);
        GameObject* go = engine::Instantiate(*t);
        ASSERT_NE(go, nullptr) << name;
        Frames(3);
        for (const auto& l : logs) ADD_FAILURE() << name << ": " << l;
    }
}

TEST_F(ShippedContent, TheMonsterRoarsThroughItsAnimatorAndTheArcherCarriesADrawableBow) {
    Floor();
    ActorData* monster = Spawn("ActorMonster", {0, 0, 0}, 1, 3);
    Frames(5);
    ComponentFinder& f = *monster->components;
    EXPECT_NE(dynamic_cast<FootStepsManagerMonster*>(f.footStepsManager.Get()), nullptr);
    RoarManager& roar = *f.roarManager;
    roar.roarChance = 1;
    engine::Runtime::StepFrames(300, 0.02);  // past the 6 s interval
    Anim(*monster).EnterAction(true, false, ActionIkPolicy::Off, false, 400, false);
    Frames(130);  // the 2 s roar
    EXPECT_NE(roar.lastRoarClip, nullptr);
    EXPECT_EQ(Anim(*monster).mode, AnimationActionMode::None);  // ended through the roar's exit

    ActorData* archer = Spawn("ActorPlayerArcher", {4, 0, 0}, 2, 1);
    Frames(3);
    BowAnimator* bow = archer->GetComponentInChildren<BowAnimator>();
    ASSERT_NE(bow, nullptr);
    EXPECT_NEAR(bow->startStringDistance, 0.06f, 1e-4f);
    bow->UpdatePosition(bow->bowAnimatedBase->TransformPoint({0.5f, 0, 0}));
    EXPECT_TRUE(bow->animationRunnig);
    EXPECT_GT(bow->scaleFactorX, 1);
}

}  // namespace
}  // namespace animtest
