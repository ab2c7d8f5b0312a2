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

// A drink ends by its clip's end event; a drink cut short (its ability reset, the layer sent back
// to idle) skips that event and must end all the same, or the drinker never jumps again.
TEST_F(ShippedContent, ADrinkEndsItsMaskedActionWholeOrCutShort) {
    Floor();
    ActorData* a = Spawn("ActorPlayerWarrior", {0, 0, 0}, 1, 1);
    Frames(5);
    ActorAnimationManager& m = Anim(*a);
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short" : "whole");
        m.EnterAction(false, true, ActionIkPolicy::Off, true, 8000, true);
        Frames(10);
        ASSERT_EQ(m.mode, AnimationActionMode::Masked);
        ASSERT_TRUE(AnimatorOf(*a).GetCurrentAnimatorStateInfo(1).IsName("ActionsMasked.DrinkPotion"));
        if (cut) m.ClearActionBool();  // what an ability's reset does
        Frames(cut ? 15 : 90);
        EXPECT_EQ(m.mode, AnimationActionMode::None);
        EXPECT_TRUE(m.TryJump({0, 5, 0}, false));
        Frames(90);  // landed
    }
}

}  // namespace
}  // namespace animtest
