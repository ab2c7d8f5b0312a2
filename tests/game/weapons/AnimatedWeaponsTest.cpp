// Bows, crossbows and thrown weapons on real characters with their animator: the shot leaves at
// the attack clip's fire event, a full-body action refuses it, the crossbow's string and pose
// follow the bow states, the bow's string follows the hand, and a thrown weapon hides and re-skins.
#include "tests/game/actor/ActorTest.h"

#include <algorithm>

#include "game/actor/ActorControllerPlayer.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/animation/BowAnimator.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/melee/BulletMelee.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/WeaponProjectileAnimatedBow.h"
#include "game/combat/weapons/WeaponProjectileAnimatedCrossBow.h"
#include "game/combat/weapons/WeaponProjectileAnimatedThrow.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Renderer.h"

namespace weapontest {
namespace {

using namespace actortest;

class AnimatedWeapons : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
    }
    // An NPC enemy drawing a slot of (primary, 0), started.
    template <class W>
    W& Draw(int primaryId, bool mine = true) {
        data = Spawn("ActorNpcEnemy", {0, 0, 0}, -2000000, 1);
        data->GetComponent<ActorNetworkAgent>()->viewIsMine = mine;
        Frames(1);
        // Under a controller with no input of its own the test alone holds the trigger.
        Root(*data).SetPlayerControlled(true);
        manager = data->components->weaponsManager.Get();
        if (manager->currentPrimaryId() != primaryId) {
            if (!manager->SelectSlotByPrimaryId(primaryId)) {
                manager->AddWeaponSlot(primaryId, 0);
                manager->SelectWeaponSlot(manager->weaponSlotCount() - 1);
            }
        }
        auto* w = dynamic_cast<W*>(manager->primaryWeapon());
        EXPECT_NE(w, nullptr);
        return *w;
    }
    static std::vector<Bullet*> Bullets() {
        auto all = engine::FindObjectsOfType<Bullet>();
        // Melee hit volumes of the characters' close-combat weapons are not shots.
        std::erase_if(all, [](Bullet* b) {
            return !b->gameObject()->activeInHierarchy() || dynamic_cast<BulletMelee*>(b);
        });
        return all;
    }
    void Trigger(bool held) { data->components->controllerPlayer->shootingIntentionManual = held; }
    ActorData* data = nullptr;
    ActorWeaponsManager* manager = nullptr;
};

TEST_F(AnimatedWeapons, ABotsArrowLeavesAtTheClipsFireEventPaysThereAndHitsItsTarget) {
    auto& bow = Draw<WeaponProjectileAnimatedBow>(11);
    // Projectiles pass characters' movement capsules and hit their hit boxes.
    engine::Physics::IgnoreLayerCollision(10, 14);
    // The target stands where the drawn bow points.
    const engine::Transform& aim = *bow.projectileSpawnPoint;
    Vector3 ahead = aim.forward();
    ahead.y = 0;
    ActorData* target =
        Spawn("ActorNpcEnemy", aim.position() + ahead.normalized() * 8 - Vector3(0, aim.position().y, 0),
              -1000000, 2);
    Trigger(true);
    float started = -1, drawnAt = -1, left = -1;
    float staminaBefore = data->GetStamina(), paid = 0;
    for (int i = 0; i < 100 && left < 0; ++i) {
        staminaBefore = data->GetStamina();
        Frames(1);
        if (started < 0 && manager->attackAnimationsStarted() > 0) started = engine::Time::time();
        if (drawnAt < 0 && manager->bowDrawn) drawnAt = engine::Time::time();
        if (!Bullets().empty()) {
            left = engine::Time::time();
            paid = staminaBefore - data->GetStamina();
        }
    }
    ASSERT_GE(started, 0) << "the shot began as an attack action";
    ASSERT_GE(left, 0) << "an arrow left";
    EXPECT_GT(drawnAt, started) << "the clip drew the string first";
    EXPECT_GT(left - started, 0.4f) << "not at the shot's start but at the clip's fire event";
    EXPECT_NEAR(paid, 4, 0.5) << "the stamina went in the frame the arrow left";
    EXPECT_FALSE(manager->bowDrawn) << "the fire event released the string";
    EXPECT_EQ(Bullets()[0]->weaponId, 11);
    EXPECT_EQ(Bullets()[0]->ownerActorId, data->actorId);
    const float health = target->GetHealth();
    Frames(30);
    EXPECT_LT(target->GetHealth(), health) << "the arrow hit the target actor";
}

TEST_F(AnimatedWeapons, AFullBodyActionRefusesTheShotAndNothingIsPaid) {
    auto& crossbow = Draw<WeaponProjectileAnimatedCrossBow>(12);
    ActorAnimationManager& anim = *data->components->animationManager;
    anim.SetStunned(true);
    Frames(1);
    ASSERT_EQ(anim.mode, AnimationActionMode::FullBody);
    Trigger(true);
    Frames(2);
    EXPECT_FALSE(manager->firing()) << "a stunned character's controller holds the trigger back";
    Frames(75);
    EXPECT_EQ(manager->attackAnimationsStarted(), 0);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(crossbow.GetAmmo(), 10) << "no shot left, none paid";
    anim.SetStunned(false);
    // Free again: a following interval's clip reaches its fire event and shoots.
    for (int i = 0; i < 400 && crossbow.GetAmmo() == 10; ++i) Frames(1);
    EXPECT_GT(manager->attackAnimationsStarted(), 0) << "free again, the next interval shoots";
    EXPECT_LT(crossbow.GetAmmo(), 10);
}

TEST_F(AnimatedWeapons, TheCrossbowsStringAndPoseFollowTheBowStates) {
    auto& crossbow = Draw<WeaponProjectileAnimatedCrossBow>(12);
    engine::LineRenderer& line = *crossbow.stringLine;
    auto localOf = [&](const engine::Ref<engine::Transform>& anchor) {
        return line.transform()->InverseTransformPoint(anchor->position());
    };
    Frames(2);
    EXPECT_TRUE(crossbow.isStringDrawn()) << "a new crossbow draws itself on its second tick";
    const Quaternion reload = Quaternion::Euler(crossbow.reloadEuler);
    const Quaternion ready = Quaternion::Euler(crossbow.readyEuler);
    struct Case {
        int state;
        bool drawnBefore, drawnAfter;
        Quaternion pose;
    };
    for (const Case& c :
         {Case{-1, true, true, reload}, Case{0, true, false, ready}, Case{-1, false, false, reload},
          Case{1, false, true, ready}, Case{2, true, true, ready}, Case{7, true, true, ready}}) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        ASSERT_EQ(crossbow.isStringDrawn(), c.drawnBefore);
        const Vector3 pointBefore = line.GetPosition(1);
        crossbow.OnBowAnimationEvent(c.state);
        EXPECT_EQ(crossbow.isStringDrawn(), c.drawnAfter);
        EXPECT_NEAR(Quaternion::Angle(crossbow.targetPose(), c.pose), 0, 1e-3);
        if (c.state == 0 || c.state == 1)
            EXPECT_LT((line.GetPosition(1) -
                       localOf(c.drawnAfter ? crossbow.stringDrawnPoint : crossbow.stringRestPoint))
                          .magnitude(),
                      1e-4);
        else
            EXPECT_EQ(line.GetPosition(1), pointBefore) << "the string is not touched";
    }
    // State 1 on a drawn string sets it again and leaves the timer alone.
    crossbow.OnBowAnimationEvent(1);
    EXPECT_TRUE(crossbow.isStringDrawn());
    // The tilting part eases to the target pose.
    crossbow.OnBowAnimationEvent(-1);
    Frames(60);
    EXPECT_LT(Quaternion::Angle(crossbow.tiltingPart()->localRotation(), reload), 1.0f);

    // Released and left alone, it draws itself again about 1.5 s later.
    crossbow.OnBowAnimationEvent(0);
    const float released = engine::Time::time();
    while (!crossbow.isStringDrawn() && engine::Time::time() - released < 3) Frames(1);
    EXPECT_NEAR(engine::Time::time() - released, 1.52f, 0.03f);

    // Without a primary line the secondary's middle point goes to its own origin.
    auto* second = GameObject::Create("Second")->AddComponent<engine::LineRenderer>();
    second->SetPositions({{0, 1, 0}, {3, 3, 3}, {0, -1, 0}});
    crossbow.stringLine = nullptr;
    crossbow.stringLineSecondary = second;
    crossbow.OnBowAnimationEvent(1);
    EXPECT_EQ(second->GetPosition(1), Vector3::zero);
}

TEST_F(AnimatedWeapons, TheBowsStringFollowsTheHandWhileDrawnAndRestsAfterTheFireEvent) {
    auto& bow = Draw<WeaponProjectileAnimatedBow>(11);
    BowAnimator* animator = bow.bowAnimator();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->stringLineRenderer.TryGet(), nullptr);
    manager->BowAnimationEvent(1);
    ASSERT_TRUE(manager->bowDrawn);
    Frames(1);
    EXPECT_TRUE(animator->animationRunnig) << "the string follows the right hand";
    engine::AnimationEvent fire;
    fire.functionName = "OnWeaponFire";
    manager->OnWeaponFire(fire);
    EXPECT_FALSE(manager->bowDrawn);
    Frames(1);
    EXPECT_FALSE(animator->animationRunnig);
    EXPECT_EQ(animator->stringLineRenderer->GetPosition(1), Vector3::zero) << "back at rest on the next tick";
}

TEST_F(AnimatedWeapons, AThrownWeaponHidesUntilTheNextStateAndReskinsOnlyItsOwnProjectile) {
    auto& dagger = Draw<WeaponProjectileAnimatedThrow>(13);
    Frames(1);  // the switch's reset re-enters the idle state, which shows the model: spent first
    engine::GameObject* model = dagger.weaponModel->gameObject();
    ASSERT_TRUE(dagger.thrownMesh() && dagger.thrownMaterial()) << "taken from the model at set-up";
    dagger.OnBowAnimationEvent(2);
    EXPECT_FALSE(model->activeSelf());
    dagger.ConsumeShot();
    ASSERT_EQ(Bullets().size(), 1u);
    auto* look = Bullets()[0]->GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->sharedMaterial(), dagger.thrownMaterial());
    EXPECT_EQ(look->GetComponent<engine::MeshFilter>()->sharedMesh, dagger.thrownMesh());
    Frames(30);
    EXPECT_FALSE(model->activeSelf()) << "hidden whatever happens until another state";
    dagger.OnBowAnimationEvent(1);
    EXPECT_TRUE(model->activeSelf());
    EXPECT_EQ(dagger.weaponModel->localRotation(), Quaternion::identity);

    // On a copy whose owner sends its throws, its own fire event spawns nothing and must leave the
    // last projectile (perhaps back in the pool, flying for someone else) alone; the owner's
    // spawn call brings the throw, which takes the look.
    engine::Runtime::Reset();
    Floor();
    auto& copy = Draw<WeaponProjectileAnimatedThrow>(13, false);
    ASSERT_TRUE(copy.syncsShots());
    copy.SpawnNetworkProjectile(0, {0, 1, 0}, Quaternion::identity, -1);
    ASSERT_EQ(Bullets().size(), 1u);
    auto* remoteLook = Bullets()[0]->GetComponentInChildren<engine::MeshRenderer>(true);
    EXPECT_EQ(remoteLook->sharedMaterial(), copy.thrownMaterial());
    remoteLook->SetSharedMaterial(nullptr);  // the pooled object now shows someone else's shot
    copy.ConsumeShot();
    EXPECT_EQ(Bullets().size(), 1u);
    EXPECT_EQ(remoteLook->sharedMaterial(), nullptr);
}

}  // namespace
}  // namespace weapontest
