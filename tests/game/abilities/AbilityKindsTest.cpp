// The shipped abilities and the leap and potion kinds on real characters: every ability and
// consumable item makes its ability, the leap's velocity and an airborne leap, and a potion's use
// with its bottle, its effects and a stun before its fire.
#include <cmath>

#include "game/actor/ActorControllerAi.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/AbilityAimingEffect.h"
#include "game/combat/abilities/AbilityJump.h"
#include "game/combat/abilities/AbilityPotion.h"
#include "game/combat/abilities/AbilityRangedWeapon.h"
#include "game/combat/abilities/AbilityRevive.h"
#include "game/combat/abilities/PotionColorAssigner.h"
#include "game/combat/effects/ActorEffectBase.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/effects/EffectsDataContainer.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/ObjectPool.h"
#include "game/data/ConsumablesContainer.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/scene/VisualEffectsContainer.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/ParticleSystem.h"
#include "tests/game/abilities/AbilityTest.h"

namespace abilitytest {
namespace {

// A step of 1/32 s is exact in binary, so repeated steps add no rounding error. The loop bounds
// below read as time: 64 steps are 2 s, 200 steps are 6.25 s.
constexpr float kDt = 1.0f / 32;

// The tests play the part of the manager and the animator. FromItem makes the ability, Activate
// starts a use, ToAction ticks it through its preparation, and the test then calls OnAbilityFire
// itself where the animation event would. Checks placed between those calls therefore see the
// exact state before and after the fire.
class AbilityKinds : public AbilityTest {
protected:
    void SetUp() override {
        AbilityTest::SetUp();
        Floor();
    }
    // The item's own template made under the actor's abilities root, set up from the item.
    template <class A = Ability>
    static A* FromItem(ActorData& actor, const ItemDataAbility& item) {
        // The result is null when the template carries no ability or one of another kind than A.
        // Initialize is skipped then, so a caller that names a kind should test the pointer before
        // using it.
        ComponentFinder& f = *actor.components;
        GameObject* go =
            engine::Instantiate(*engine::Resources::LoadOrThrow(item.template_), f.equipmentRoot.TryGet());
        auto* ability = dynamic_cast<A*>(go->GetComponent<Ability>());
        if (ability) ability->Initialize(item.itemId, f, &item);
        return ability;
    }
    static const ItemDataAbility& ItemOf(ItemType type, int id) {
        // The cast is to a reference, so an item of another class throws std::bad_cast instead of
        // giving a null to check.
        return dynamic_cast<const ItemDataAbility&>(*ItemsStatsContainer::GetItem(type, id));
    }
    // Ticks until the use reaches its action, where the animation's fire event is due.
    static void ToAction(Ability& a) {
        // An ability already in its action takes no step, and one that never gets there gives up
        // after 2 s. The ASSERT leaves only this helper: the calling test is marked failed but
        // runs on.
        for (int i = 0; i < 64 && a.phase != AbilityPhase::Action; ++i) engine::Runtime::Step(kDt);
        ASSERT_EQ(a.phase, AbilityPhase::Action);
    }
};

// The loop covers whatever the item tables hold, so a newly added ability or consumable is tested
// without a change here.
TEST_F(AbilityKinds, EveryShippedAbilityAndConsumableMakesItsAbilityOnACharacter) {
    ActorData* bot = Spawn("ActorBot", {0, 0, 0}, 5, 1);
    Frames(2);
    for (ItemType type : {ItemType::Ability, ItemType::Consumable})
        for (const ItemData* i : ItemsStatsContainer::GetItemsOfType(type)) {
            const auto& item = dynamic_cast<const ItemDataAbility&>(*i);
            SCOPED_TRACE(item.itemName);
            Ability* a = FromItem(*bot, item);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->itemId, item.itemId);
            EXPECT_EQ(static_cast<int>(a->abilityType), item.abilityType);
            // The attack speed counts uses per minute: a speed of 30 gives a cooldown of 60 / 30 =
            // 2 s. Items with speed 0 are left out, as the division has no meaning for them.
            if (item.attackSpeed > 0) EXPECT_FLOAT_EQ(a->cooldown, 60 / item.attackSpeed);
            // This checks both directions: a consumable has to make a potion, and an ability item
            // must not make one.
            EXPECT_EQ(dynamic_cast<AbilityPotion*>(a) != nullptr, type == ItemType::Consumable);
        }
    EXPECT_NE(dynamic_cast<AbilityRevive*>(FromItem(*bot, ItemOf(ItemType::Ability, 31))), nullptr);
    EXPECT_EQ(ItemOf(ItemType::Ability, 31).abilityType, static_cast<int>(AbilityType::Revive));
    // The new abilities get two frames to run before the logs are read, so complaints from their
    // first ticks count as well as those from their set-up.
    Frames(2);
    for (const std::string& l : logs) {
        EXPECT_EQ(l.find("is not an ItemDataAbilityPotion"), std::string::npos) << l;
        EXPECT_EQ(l.find("content/templates/"), std::string::npos) << l;
    }

    // The area marker: tinted in the damage type's hit colour (the physical one for a number
    // without a colour), scaled to the area and lifted.
    GameObject* marker = engine::Instantiate(*engine::Resources::LoadOrThrow("AbilityAimingMarker"));
    auto* aim = marker->GetComponent<AbilityAimingEffect>();
    ASSERT_NE(aim, nullptr);
    VisualEffectsContainer* colours = VisualEffectsContainer::GetInstance();
    // The same marker is set up twice, so the second call has to replace the Frost tint of the
    // first with the physical fallback.
    for (int type : {3, 99}) {
        aim->Setup(type, 2.5f, 0.1f);
        EXPECT_EQ(aim->aimingEffectParticleSystem->main.startColor.color(),
                  type == 3 ? colours->GetHitColor(DamageType::Frost) : colours->hitColorPhysical);
    }
    // Two calls with the same size must set the values and not pile them up: the scale stays 2.5
    // rather than 6.25, and the lift 0.1 rather than 0.2.
    EXPECT_EQ(aim->aimingVFX->localScale(), Vector3(2.5f, 2.5f, 2.5f));
    EXPECT_EQ(aim->aimingVFX->localPosition(), Vector3(0, 0.1f, 0));
}

TEST_F(AbilityKinds, ALeapOfTenGoesEightPointSixSixForwardAndFiveUpAndNotFromTheAir) {
    // The velocity along the node's own axes.
    GameObject* node = GameObject::Create("Node");
    // The quarter turn points the node's forward axis along world x. A leap of 10 rises at 30
    // degrees, so x gets 10 * cos 30 = 8.660254, y gets 10 * sin 30 = 5 and z stays 0. A leap
    // along world axes would put the forward part in z.
    node->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    const Vector3 v = AbilityJump::LeapVelocity(*node->transform(), 10);
    EXPECT_NEAR(v.x, 8.660254f, 1e-4f);
    EXPECT_NEAR(v.y, 5, 1e-4f);
    EXPECT_NEAR(v.z, 0, 1e-4f);
    EXPECT_EQ(AbilityJump::LeapVelocity(*node->transform(), 0), Vector3::zero);

    ActorData* onGround = Spawn("ActorBot", {0, 0, 0}, 5, 1, Quaternion::Euler(0, 90, 0));
    // Starting 40 up keeps this one falling through the ten frames. The grounded check in the loop
    // confirms that for both characters before anything is measured.
    ActorData* inAir = Spawn("ActorBot", {6, 40, 0}, 6, 1, Quaternion::Euler(0, 90, 0));
    Frames(10);
    const ItemDataAbility& leapItem = ItemOf(ItemType::Ability, 4);
    for (ActorData* a : {onGround, inAir}) {
        const bool grounded = a == onGround;
        SCOPED_TRACE(grounded ? "on the ground" : "in the air");
        ASSERT_TRUE(a->isMine);
        ASSERT_EQ(a->components->movement->grounded, grounded);
        // With the AI off, no decision of the bot's own can add movement or start another ability
        // during the measurement.
        a->components->controllerAi->aiEnabled = false;
        auto* leap = FromItem<AbilityJump>(*a, leapItem);
        ASSERT_NE(leap, nullptr);
        EXPECT_FLOAT_EQ(leap->jumpSpeed, 10);
        leap->SetCharges(3);
        engine::Runtime::Step(kDt);
        leap->Activate();
        ToAction(*leap);
        const ActorMovement& m = *a->components->movement;
        // Both velocities are read right before the fire and no step runs in between, so the
        // differences hold only what the fire added. The falling character already has a vertical
        // speed, which would spoil a check of the absolute value.
        const Vector3 vertical = m.GetVerticalVelocity(), impulse = m.GetImpulseVelocity();
        // The fire succeeds in the air too. It takes a charge, 3 to 2, and starts the cooldown,
        // but adds no velocity.
        ASSERT_TRUE(leap->OnAbilityFire());
        EXPECT_EQ(leap->charges, 2) << "spent either way";
        EXPECT_FLOAT_EQ(leap->cooldownLeft, leap->cooldown);
        const Vector3 up = m.GetVerticalVelocity() - vertical, ahead = m.GetImpulseVelocity() - impulse;
        EXPECT_NEAR(up.y, grounded ? 5 : 0, 1e-3f);
        EXPECT_NEAR(ahead.x, grounded ? 8.660254f : 0, 1e-3f);
        EXPECT_NEAR(ahead.z, 0, 1e-3f);
    }
}

TEST_F(AbilityKinds, APotionDrinksFromABottleInHandAndAStunBeforeItsFireSpendsNothing) {
    ConsumablesContainer::Init();
    ActorData* bot = Spawn("ActorBot", {0, 0, 0}, 5, 1);
    Frames(2);
    Root(*bot).SetPlayerControlled(true);  // consumable counts change for the device's player only
    ComponentFinder& f = *bot->components;
    engine::Transform* hand = f.leftHand.TryGet();
    ASSERT_NE(hand, nullptr);
    const auto& item = dynamic_cast<const ItemDataAbilityPotion&>(ItemOf(ItemType::Consumable, 101));
    // The stored amount and the ability's charges are two separate counts. Both start at 2 so that
    // the checks below can show they stay together: both untouched after the stun, both 1 after
    // the drink.
    ConsumablesContainer::SetConsumableAmount(item, 2);
    auto* potion = FromItem<AbilityPotion>(*bot, item);
    ASSERT_NE(potion, nullptr);
    ASSERT_EQ(potion->potionItem, &item);
    potion->SetCharges(2);
    engine::Runtime::Step(kDt);
    ActorWeaponsManager& weapons = *f.weaponsManager;
    ActorEffectsManager& effects = *f.effectsManager;
    const int regen = item.actorEffectActivators.at(0).actorEffectData;

    // Stunned before the drink's fire: the bottle goes back, the weapons show, nothing is spent.
    potion->Activate();
    // The raw pointer is kept because the potion's own handle is cleared when the use ends. The
    // object itself is only switched off in its pool, so it can still be inspected afterwards.
    GameObject* bottle = potion->bottle.TryGet();
    ASSERT_NE(bottle, nullptr);
    EXPECT_EQ(bottle->transform()->parent(), hand);
    EXPECT_EQ(bottle->GetComponent<PotionColorAssigner>()->assignedColor, item.bottleColor);
    EXPECT_FALSE(weapons.weaponsVisible);
    // The stun lands after the action has begun but before the fire, the last moment at which an
    // interruption must cost nothing.
    ToAction(*potion);
    ActorEffectActivator stun;
    stun.actorEffectData = 3;
    stun.effectTimePrimary = 2;
    effects.AddEffect(999, 77, 2, stun);
    EXPECT_FALSE(potion->isActive);
    EXPECT_EQ(potion->bottle.TryGet(), nullptr);
    EXPECT_FALSE(bottle->activeInHierarchy()) << "back in its pool";
    EXPECT_TRUE(weapons.weaponsVisible);
    EXPECT_EQ(potion->charges, 2);
    EXPECT_EQ(ConsumablesContainer::GetConsumableAmount(item), 2);
    EXPECT_EQ(effects.FindEffect(regen), nullptr);
    EXPECT_FALSE(potion->OnAbilityFire()) << "a late fire event finds no use";

    // Once the stun is over, a whole drink: one unit spent, the drinker regenerates on its own ids.
    for (int i = 0; i < 200 && effects.FindEffect(3); ++i) engine::Runtime::Step(kDt);
    ASSERT_EQ(effects.FindEffect(3), nullptr);
    // The interrupted use has to become ready again by ticking. The wait is capped at 6.25 s, so a
    // potion that stays unready fails the test instead of hanging it.
    for (int i = 0; i < 200 && !potion->isReady; ++i) engine::Runtime::Step(kDt);
    potion->Activate();
    ToAction(*potion);
    ASSERT_TRUE(potion->OnAbilityFire());
    EXPECT_EQ(potion->charges, 1);
    EXPECT_EQ(ConsumablesContainer::GetConsumableAmount(item), 1);
    const ActorEffectBase* running = effects.FindEffect(regen);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->SourceActorId(), bot->actorId);
    EXPECT_NE(potion->bottle.TryGet(), nullptr) << "held until the recovery ends";
    // The recovery gets at most 20 steps, 0.625 s, to end the use and give the bottle back.
    for (int i = 0; i < 20 && potion->isActive; ++i) engine::Runtime::Step(kDt);
    EXPECT_EQ(potion->bottle.TryGet(), nullptr);
    EXPECT_TRUE(weapons.weaponsVisible);
}

TEST_F(AbilityKinds, OnACopyAPotionAddsOnlyUnsyncedEffectsAndANonPotionItemIsReportedAndDrinksUnseen) {
    ActorData* copy = Spawn("ActorBot", {0, 0, 0}, 5, 1);
    Frames(2);
    // Ownership is taken away after the two frames, once the character has started up.
    copy->isMine = false;                  // another client controls it and replicates its synced effects
    copy->components->leftHand = nullptr;  // headless: no hand to hold a bottle
    ActorEffectsManager& effects = *copy->components->effectsManager;
    for (int id : {101, 102}) {
        const auto& item = ItemOf(ItemType::Consumable, id);
        const int record = item.actorEffectActivators.at(0).actorEffectData;
        // The expectation comes from the effect's own record, so the test holds whichever of the
        // two potions is synced. A synced effect added here as well would double the one its
        // controlling client replicates.
        const bool synced = EffectsDataContainer::GetEffectData(record)->NetworkSync();
        SCOPED_TRACE(item.itemName);
        auto* potion = FromItem<AbilityPotion>(*copy, item);
        potion->Activate();
        EXPECT_EQ(potion->bottle.TryGet(), nullptr) << "no left hand: no bottle";
        ToAction(*potion);
        ASSERT_TRUE(potion->OnAbilityFire());
        EXPECT_EQ(effects.FindEffect(record) != nullptr, !synced);
    }

    // This is a plain ability item without the potion data, so the potion's cast to its own item
    // class fails and potionItem stays null.
    ItemDataAbility plain = Item(900, 0, 0);
    plain.itemName = "Plain";
    auto* odd = MakeAbility<AbilityPotion>(*copy, plain, [](AbilityPotion&) {});
    EXPECT_EQ(odd->potionItem, nullptr);
    bool reported = false;
    for (const std::string& l : logs)
        reported = reported || l.find("Plain (900) is not an ItemDataAbilityPotion!") != std::string::npos;
    EXPECT_TRUE(reported);
    // The whole cycle runs with neither potion data nor a hand. The fire's result is left open;
    // what counts is that each call gets through and no bottle is left.
    odd->Activate();
    odd->OnAbilityFire();
    odd->Reset();
    EXPECT_EQ(odd->bottle.TryGet(), nullptr);
}

TEST_F(AbilityKinds, APreparationVisualRecycledMidUseIsLeftToItsNewHolder) {
    ActorData* bot = Spawn("ActorBot", {0, 0, 0}, 5, 1);
    Frames(2);
    const engine::TemplateRef aura(
        engine::Resources::LoadOrThrow("Vfx_EffectAura"));  // plays 2 s, then recycles
    ItemDataAbility item = Item(901, 0, 0);
    // The preparation of 5 s outlasts the 2 s visual, so the visual returns to its pool while the
    // use still needs it.
    auto* ability = MakeAbility<Ability>(*bot, item, [&](Ability& a) {
        a.preparationVfxPrefab = aura;
        a.preparationTime = 5;
    });
    engine::Runtime::Step(kDt);
    ability->Activate();
    VisualEffectBase* mine = ability->PreparationVfx();
    ASSERT_NE(mine, nullptr);
    // The cap is 100 steps, 3.125 s: long enough for the visual to end, and short enough that the
    // preparation is still running.
    for (int i = 0; i < 100 && mine->gameObject()->activeInHierarchy(); ++i) engine::Runtime::Step(kDt);
    ASSERT_FALSE(mine->gameObject()->activeInHierarchy()) << "it ended itself into its pool";
    GameObject* again = ObjectPool::Spawn(PoolTemplate(aura));
    ASSERT_EQ(again, mine->gameObject()) << "the pool hands the same copy to someone else";
    // The object is active again, but for another holder. The ability must tell this from its own
    // spawn, since a check for an active object alone would let the Reset below stop a stranger's
    // visual.
    EXPECT_EQ(ability->PreparationVfx(), nullptr);
    ability->Reset();
    engine::Runtime::Step(kDt);  // its first tick starts it
    EXPECT_EQ(mine->phase(), VisualEffectBase::Playing) << "the new holder's visual plays on";
}

TEST_F(AbilityKinds, ARangedWeaponAbilityPlaysItsFullBodyAttackAfterThePreparationAndHoldsOffLeaps) {
    ActorData* bot = Spawn("ActorBot", {0, 0, 0}, 5, 1);
    Frames(2);
    // An AI action of its own would change currentActionType and blur what the ability played.
    bot->components->controllerAi->aiEnabled = false;
    ActorAnimationManager& anim = *bot->components->animationManager;
    auto* shot = FromItem<AbilityRangedWeapon>(*bot, ItemOf(ItemType::Ability, 11));
    ASSERT_NE(shot, nullptr);
    engine::Runtime::Step(kDt);
    shot->Activate();
    engine::Runtime::Step(kDt);
    EXPECT_NE(anim.currentActionType, shot->attackAnimationId) << "nothing plays while it is prepared";
    // A use reset while prepared plays no attack.
    shot->Reset();
    // These 1.25 s give an attack still pending from the reset use time to show itself.
    for (int i = 0; i < 40; ++i) engine::Runtime::Step(kDt);
    EXPECT_NE(anim.currentActionType, shot->attackAnimationId);

    shot->Activate();
    ToAction(*shot);
    // The attack animation starts with the action, ahead of the fire, because the fire is an event
    // of that animation.
    EXPECT_EQ(anim.currentActionType, shot->attackAnimationId);
    EXPECT_TRUE(anim.jumpRollLocked) << "a full-body attack that may not be interrupted";
    EXPECT_FALSE(anim.TryJumpUp());
    EXPECT_FALSE(anim.TryRoll());
    EXPECT_TRUE(shot->OnAbilityFire());
    EXPECT_FLOAT_EQ(shot->cooldownLeft, shot->cooldown);
}

}  // namespace
}  // namespace abilitytest
