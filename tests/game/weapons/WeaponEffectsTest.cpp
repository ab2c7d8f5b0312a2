// A weapon's item effects: ids of added and fitted effects, per-shot activator copies, per-weapon
// copies of a shared effect record, and the capsule shape looked up once.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include "game/combat/weapons/WeaponEffectsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/CapsuleCollider.h"

namespace weapontest {
namespace {

using namespace VDR;

class WeaponEffects : public enginetest::EngineTest {
protected:
    // Builds an effect with an activator and an empty visual template. Its id stays 0, because the
    // manager numbers its own copy when the effect is added.
    static ItemEffect Effect(int dataId, float coeff, float power = 3) {
        ItemEffect e;
        ActorEffectActivator a;
        a.actorEffectData = dataId;
        a.damageToPowerCoeff = coeff;
        a.effectPower = power;
        e.Setup(a, PoolTemplate{}, 0);
        return e;
    }
    // The capsule sits on a separate parent object that the manager reaches through vfxParent,
    // which is set before any test calls Setup.
    static WeaponEffectsManager* Manager(bool withCapsule = false) {
        auto* go = engine::GameObject::Create("Weapon");
        auto* m = go->AddComponent<WeaponEffectsManager>();
        if (withCapsule) {
            auto* parent = engine::GameObject::Create("Vfx");
            parent->AddComponent<engine::CapsuleCollider>();
            m->vfxParent = parent->transform();
        }
        return m;
    }
};

TEST_F(WeaponEffects, AddedAndFittedEffectsHaveTheirOwnIdsAndOneRemoveTakesEveryAddedCopy) {
    WeaponEffectsManager* m = Manager(true);
    // Fitted effects have to be in the list before Setup, which turns them into active ones.
    m->itemEffectsPreInstalled.push_back(Effect(7, 0.1f));
    m->Setup();
    const ItemEffect buff = Effect(7, 0.1f);
    m->AddItemEffect(buff);
    m->AddItemEffect(buff);
    ASSERT_EQ(m->itemEffects().size(), 3u);
    // The id is a base plus the effect's data id: 200000 + 7 for a fitted effect and 100000 + 7
    // for an added one. The same effect can therefore be present in both ways without the two
    // being confused.
    EXPECT_EQ(m->itemEffects().front().id, 200007);
    EXPECT_EQ(m->itemEffects().back().id, 100007);
    EXPECT_EQ(buff.id, 0) << "the caller's record is not written";
    // The caller's record still has id 0, so removal has to work out the added id itself. One call
    // takes both copies that carry it.
    m->RemoveItemEffect(buff);
    ASSERT_EQ(m->itemEffects().size(), 1u);
    EXPECT_EQ(m->itemEffects().front().id, 200007) << "the fitted effect stays";
    EXPECT_EQ(m->effectActivators().size(), 1u);
    ASSERT_NE(m->shapeCapsule(), nullptr);
    EXPECT_FALSE(m->shapeCapsule()->enabled()) << "a shape only";
    // Three effects went in, yet the collider was searched for once and then kept.
    EXPECT_EQ(m->capsuleLookups(), 1);
}

TEST_F(WeaponEffects, EachShotGetsItsOwnActivatorsWithItsPower) {
    WeaponEffectsManager* m = Manager();
    m->AddItemEffect(Effect(1, 0.1f));
    m->AddItemEffect(Effect(2, -0.1f, 3));
    // A positive coefficient sets the power from the shot's damage: 50 * 0.1 = 5 here and 10 * 0.1
    // = 1 for the weak shot. The second effect has -0.1, so it keeps its own 3.
    const auto strong = m->GetEffectActivators(50);
    const auto weak = m->GetEffectActivators(10);
    ASSERT_EQ(strong.size(), 2u);
    EXPECT_FLOAT_EQ(strong[0].effectPower, 5);
    EXPECT_FLOAT_EQ(strong[1].effectPower, 3) << "a factor not above 0 keeps its power";
    EXPECT_FLOAT_EQ(weak[0].effectPower, 1);
    EXPECT_FLOAT_EQ(strong[0].effectPower, 5) << "a later shot does not rewrite an earlier one's";
    // The stored activator still has the 3 it was built with. Writing a shot's power into it would
    // carry over to later shots.
    EXPECT_FLOAT_EQ(m->effectActivators()[0].effectPower, 3) << "the stored activator is never written";
}

TEST_F(WeaponEffects, TwoWeaponsWithTheSameBuffKeepTheirOwnCopies) {
    WeaponEffectsManager* a = Manager();
    WeaponEffectsManager* b = Manager();
    const ItemEffect shared = Effect(4, 0.2f);
    a->AddItemEffect(shared);
    b->AddItemEffect(shared);
    // Both managers were given the same record, so a removal that reached into shared state would
    // also empty the second weapon.
    a->RemoveItemEffect(shared);
    EXPECT_TRUE(a->itemEffects().empty());
    EXPECT_EQ(b->itemEffects().size(), 1u);
}

}  // namespace
}  // namespace weapontest
