// The weapon buff on an NPC's real weapons: the first slot's primary weapon carries the on-hit
// record while the buff runs, each shot its own copies; a buff that comes before the weapons are
// set up arms them once they are.
#include <vector>

#include "game/actor/DamageReciever.h"
#include "game/combat/effects/ActorEffectDataWeaponBuff.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponEffectsManager.h"
#include "game/combat/weapons/WeaponSlot.h"
#include "tests/game/effects/EffectsTest.h"

namespace effectstest {
namespace {

// Buffs a spawned character and follows the on-hit effect from the weapon's activator list,
// through the copies taken for a shot, to the victim that is hit. In a buff activator the primary
// time is how long the weapon stays armed, and the secondary time is how long the on-hit effect
// lasts on a victim. SetUp makes the records first because the first Apply copies them into the
// registry once.
class WeaponBuff : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        Floor();
        Record(11);  // the on-hit record
        Record<ActorEffectDataWeaponBuff>(19, [](auto& r) { r.actorEffectDataWeapon = 11; });
        Record<ActorEffectDataWeaponBuff>(20);  // names no on-hit record
    }
    static WeaponEffectsManager& Fx(const Weapon* w) { return *w->weaponEffectsManager; }
    static const std::vector<std::unique_ptr<WeaponSlot>>& Slots(ActorData& a) {
        return a.components->weaponsManager->weaponSlots();
    }
};

TEST_F(WeaponBuff, ArmsTheFirstSlotsPrimaryForItsTimeAndItsHitsApplyTheOnHitRecord) {
    ActorData& archer = Target(kEnemy, kEnemyTeam);
    ActorData& victim = Target(kOther, 0, {3, 0, 0});
    ASSERT_EQ(Slots(archer).size(), 2u);
    Weapon* sword = Slots(archer)[0]->WeaponPrimary();
    Weapon* shield = Slots(archer)[0]->WeaponSecondary();
    Weapon* bow = Slots(archer)[1]->WeaponPrimary();
    // Selecting the other slot before the buff shows that arming goes by the first slot and not by
    // the weapon in use.
    archer.components->weaponsManager->SelectWeaponSlot(1);  // fights with the bow meanwhile

    // Power 5, armed for 10 s, 3 s on the victim. With a coefficient of 0 the shot's damage of 40
    // below does not change the power.
    Apply(archer, Act(19, 5, 10, 3, 0));
    ASSERT_EQ(Fx(sword).effectActivators().size(), 1u);
    EXPECT_TRUE(Fx(bow).effectActivators().empty());
    // The second hand may hold nothing, or something without an effects manager, and Fx
    // dereferences that manager unchecked.
    if (shield && shield->weaponEffectsManager) EXPECT_TRUE(Fx(shield).effectActivators().empty());

    // A shot of the sword hands its copies over; the victim runs the on-hit record 3 s at 5.
    const std::vector<ActorEffectActivator> shot = Fx(sword).GetEffectActivators(40);
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_EQ(shot[0].actorEffectData, 11);
    EXPECT_FLOAT_EQ(shot[0].effectTimePrimary, 3);
    // The hit's attacker becomes the source of the on-hit effect, as the last check of this group
    // shows. The hit points at the shot vector, which has to live through the call.
    victim.components->mainDamageReceiver->ApplyDamage(VDR::Hit{.attackerActorId = archer.actorId,
                                                                .attackerPlayerId = archer.playerId,
                                                                .attackerTeamId = archer.teamId,
                                                                .damage = 1,
                                                                .effects = &shot});
    ASSERT_NE(Running(victim, 11), nullptr);
    EXPECT_FLOAT_EQ(Running(victim, 11)->EffectPower(), 5);
    // No frame has been stepped since the hit, so the full 3 s remain.
    EXPECT_FLOAT_EQ(Running(victim, 11)->EffectTimeLeft(), 3);
    EXPECT_EQ(Running(victim, 11)->SourcePlayerId(), archer.playerId);

    // 499 frames are 9.98 s, still inside the 10 s buff; the two after them reach 10.02 s.
    Frames(499);
    EXPECT_EQ(Fx(sword).effectActivators().size(), 1u);
    Frames(2);
    EXPECT_EQ(Running(archer, 19), nullptr);
    EXPECT_TRUE(Fx(sword).effectActivators().empty()) << "the end disarms";
    EXPECT_TRUE(Fx(sword).itemEffects().empty());
}

TEST_F(WeaponBuff, ACoefficientTakesEachShotsDamageAndAShotInFlightKeepsItsPower) {
    ActorData& a = Target(kEnemy, kEnemyTeam);
    Weapon* sword = Slots(a)[0]->WeaponPrimary();
    Apply(a, Act(19, 5, 10, 3, 0.5f));
    const std::vector<ActorEffectActivator> first = Fx(sword).GetEffectActivators(40);
    const std::vector<ActorEffectActivator> second = Fx(sword).GetEffectActivators(10);
    // Damage times coefficient replaces the buff's power: 40 x 0.5 = 20, not 25. The second shot's
    // 10 x 0.5 = 5 happens to equal the buff's own 5, so this 20 is what proves the coefficient is
    // used.
    EXPECT_FLOAT_EQ(first[0].effectPower, 20);
    EXPECT_FLOAT_EQ(second[0].effectPower, 5);
    EXPECT_FLOAT_EQ(first[0].effectPower, 20) << "the earlier shot is not rewritten";
}

TEST_F(WeaponBuff, ABuffBeforeTheWeaponsAreSetUpArmsThemLater) {
    // Spawned directly, because Target also steps three frames and the weapons would be set up
    // before the buff arrived.
    ActorData* a = Spawn("ActorNpcEnemy", {0, 0, 0}, kEnemy, kEnemyTeam);
    Apply(*a, Act(19, 5, 10, 3, 0));  // woken, not started: no weapons yet
    ASSERT_NE(Running(*a, 19), nullptr);
    EXPECT_FALSE(Running(*a, 19)->WeaponEffectSpawned());
    // The same three frames Target would run. The waiting buff arms the sword during them, with no
    // second Apply.
    Frames(3);
    ASSERT_TRUE(a->components->weaponsManager->weaponsReady);
    EXPECT_TRUE(Running(*a, 19)->WeaponEffectSpawned());
    EXPECT_EQ(Fx(Slots(*a)[0]->WeaponPrimary()).effectActivators().size(), 1u);
}

TEST_F(WeaponBuff, ABuffWithoutAnOnHitRecordArmsNothing) {
    ActorData& a = Target(kEnemy, kEnemyTeam);
    Weapon* sword = Slots(a)[0]->WeaponPrimary();
    Apply(a, Act(20, 5, 1, 3, 0));
    // The sword is checked while the buff has its full 1 s left, so an empty list means it was
    // never armed.
    EXPECT_TRUE(Fx(sword).effectActivators().empty());
    // 60 frames, 1.2 s, take the buff through its end, which must also cope with having armed
    // nothing.
    Frames(60);
    EXPECT_EQ(Running(a, 20), nullptr);
    EXPECT_TRUE(Fx(sword).itemEffects().empty());
}

}  // namespace
}  // namespace effectstest
