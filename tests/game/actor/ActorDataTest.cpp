// The actor record's rules that need no fight: damage factors, kill values, pools and the knock
// reserve, move prices of the player form, the NPC form's level stats and lifetime, speed, buffs.
#include <cmath>
#include <memory>

#include "game/actor/ActorDataNPC.h"
#include "game/actor/ActorDataPlayer.h"
#include "game/actor/EquipmentSet.h"
#include "game/combat/weapons/WeaponTypeData.h"
#include "game/core/GameConstants.h"
#include "game/progress/LightBakingManager.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/framework/UIManagerGame.h"
#include "game/ui/hud/HealthBar.h"
#include "game/ui/hud/HealthBarsManager.h"
#include "platform/engine/ui/Image.h"
#include "tests/game/actor/ActorTest.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace actortest {
namespace {

// Checks the numbers an actor record derives from its inputs: damage factors, rewards, health and
// stamina pools, move prices, level stats and lifetime. Bare supplies a record alone on a new game
// object for rules that need only its fields, while other tests spawn a template actor and run
// frames, because startup, timers and the health bar take part there. Inputs such as defences or
// growth per level are written first, then a rebuild call or the first frames turn them into
// results, and only then are they read. Order matters within a test as well, since later checks
// build on the health, stamina or buffs left by earlier ones.
class ActorDataRules : public ActorTest {
protected:
    // Each call makes a new game object, so two records from here share no fields. The game object
    // holds the component; callers get a plain reference and free nothing.
    template <class T = ActorData>
    static T& Bare() {
        return *GameObject::Create("Data")->AddComponent<T>();
    }
};

TEST_F(ActorDataRules, IncomingFactorsFromDefences) {
    ActorData& a = Bare();
    EXPECT_FLOAT_EQ(a.GetIncomingDamageFactor(DamageType::Fire), 1);  // before the first rebuild
    struct Case {
        int defence;
        float factor;
    };
    // Every 10 points of defence take off 1%: 250 gives 1 - 0.25 = 0.75. The factor stops at 0.1,
    // reached at 900, so 5000 protects no better, and a negative defence does not raise damage
    // above 1.
    for (const Case c :
         {Case{0, 1}, Case{250, 0.75f}, Case{899, 0.101f}, Case{900, 0.1f}, Case{5000, 0.1f}, Case{-40, 1}}) {
        a.defencePhysical = a.defenceShadow = c.defence;
        a.RebuildResistanceFactors();
        EXPECT_NEAR(a.GetIncomingDamageFactor(DamageType::Physical), c.factor, 1e-6) << c.defence;
        EXPECT_NEAR(a.GetIncomingDamageFactor(DamageType::Shadow), c.factor, 1e-6) << c.defence;
        EXPECT_EQ(a.GetIncomingDamageFactor(DamageType::Healing), 0);
    }
    // Exceptions are looked up by weapon type id. A type that is not listed, such as 5, and a null
    // type both leave the damage unchanged at factor 1.
    a.resistancesToWeaponTypeExceptions = {{4, 0.5f}, {7, 1.25f}};
    a.BuildWeaponTypeFactors();
    const WeaponTypeData four{.id = 4}, five{.id = 5};
    EXPECT_FLOAT_EQ(a.GetWeaponTypeFactor(&four), 0.5f);
    EXPECT_FLOAT_EQ(a.GetWeaponTypeFactor(&five), 1);
    EXPECT_FLOAT_EQ(a.GetWeaponTypeFactor(nullptr), 1);
    // A second entry for id 4 would make the factor ambiguous, so the build throws instead of
    // choosing one.
    a.resistancesToWeaponTypeExceptions.push_back({4, 0.9f});
    EXPECT_THROW(a.BuildWeaponTypeFactors(), std::invalid_argument);
}

TEST_F(ActorDataRules, KillRewardAndLootValue) {
    ActorData& a = Bare();
    LightBakingManager& levels = *LightBakingManager::Instance();
    struct Case {
        int power, victimLevel, killerLevel;
        float multiplier;
        int reward;
    };
    // The rewards fit 10 x round(10 x power x level factor x multiplier). The level factor loses
    // 0.05 for each level the victim is below the killer, down to 0.5: level 6 against 10 gives
    // 0.8 and a reward of 80. A victim above the killer's level earns no extra, and power 0 earns
    // nothing.
    for (const Case c :
         {Case{1, 10, 10, 1, 100}, Case{1, 6, 10, 1, 80}, Case{1, 0, 10, 1, 50}, Case{1, 0, 30, 1, 50},
          Case{1, 15, 10, 1, 100}, Case{0, 10, 10, 1, 0}, Case{3, 10, 10, 1, 300},
          // x = 12.5 and 13.5 round to the even neighbour
          Case{1, 10, 10, 1.25f, 120}, Case{1, 10, 10, 1.35f, 140}}) {
        a.actorPower = c.power;
        a.levelInitial = c.victimLevel;
        levels.levelMultipliers[c.killerLevel] = c.multiplier;
        EXPECT_EQ(a.GetKillReward(c.killerLevel), c.reward)
            << c.power << " " << c.victimLevel << " " << c.killerLevel << " " << c.multiplier;
        // The multipliers sit in a shared manager, keyed by killer level, so they are cleared
        // before they can reach the next case or the checks below.
        levels.levelMultipliers.clear();
    }
    a.actorPower = 2;
    a.levelInitial = 0;
    EXPECT_EQ(a.GetLootValue(20), 1);
    // The temporary bonus counts as victim level. At level 0 against 20 the power of 2 is halved
    // to 1; with the bonus the levels are equal and the full 2 returns.
    a.tempLevelBonus = 20;
    EXPECT_EQ(a.GetLootValue(20), 2);
    EXPECT_EQ(a.GetKillScore(0), 20);
}

TEST_F(ActorDataRules, KnockReserveSplitsHealthAndDrivesTheKnockedState) {
    Floor();
    Knockouts(true);
    testsupport::AddHudHealthBars();
    ActorData* a = Spawn("ActorNpcEnemy", {0, 0, 0}, GameConstants::ENEMY_PLAYER_ID, 5);
    Frames(2);
    // The reserve is a sixth of the maximum: 120 splits into 20 of reserve and 100 upright. It is
    // set after the first frames because the NPC's startup works out its own maximum in them.
    a->SetHealthMax(120);
    EXPECT_FLOAT_EQ(a->GetHealthKnockReserve(), 20);
    EXPECT_FLOAT_EQ(a->GetHealthUprightMax(), 100);
    a->SetHealth(120);
    // 15 lies below the reserve of 20, which knocks the actor down instead of killing it. The
    // health fraction covers the upright part only, so it reads 0 although health is left.
    a->SetHealth(15);
    ASSERT_TRUE(a->IsKnocked());
    EXPECT_EQ(a->GetHealthFraction(), 0);
    HealthBar& bar = *a->healthBar;
    EXPECT_FLOAT_EQ(bar.shownValue, 15.0f / 20);  // of the knock reserve
    EXPECT_EQ(bar.fill->sprite()->name, bar.spriteKnocked);
    // A repeated knock does not restart the knocked time.
    Frames(10);
    const float left = a->GetKnockedTimeLeft();
    EXPECT_LT(left, 15);
    a->SetKnocked(true);
    EXPECT_EQ(a->GetKnockedTimeLeft(), left);
    // Reaching the reserve exactly is enough to stand up. The bar then changes its scale to (20 -
    // 20) / 100 = 0.
    a->SetHealth(20);
    EXPECT_FALSE(a->IsKnocked());
    EXPECT_NEAR(bar.shownValue, 0, 1e-4);  // of the upright health
    EXPECT_EQ(bar.fill->sprite()->name, bar.spriteRegular);
    // Within 10 s of the last knock a drop below the reserve takes all health instead.
    a->SetHealth(10);
    EXPECT_FALSE(a->IsKnocked());
    EXPECT_EQ(a->GetHealth(), 0);
}

TEST_F(ActorDataRules, KnockedTimeRunningOutKills) {
    Floor();
    Knockouts(true);
    ActorData* a = Spawn("ActorNpcEnemy", {0, 0, 0}, GameConstants::ENEMY_PLAYER_ID, 5);
    Frames(2);
    a->SetHealth(1);
    ASSERT_TRUE(a->IsKnocked());
    // The record is destroyed during this test, so its end is observed through a Ref; the raw
    // pointer must not be used after that.
    engine::Ref<ActorData> alive(a);
    // At 0.02 s a frame this is about 745 frames, just short of the 15 s limit. The 0.2 s further
    // down adds about 10 more and crosses it.
    Frames(static_cast<int>(14.9 / kFrame));
    ASSERT_TRUE(alive.IsLive());
    EXPECT_FALSE(a->actor->isDead());
    Frames(static_cast<int>(0.2 / kFrame));
    EXPECT_FALSE(alive.IsLive());  // killed, and removed at the end of that frame
}

TEST_F(ActorDataRules, PoolsClampRefuseAndReadFullOnRemoteCopies) {
    ActorData& a = Bare();
    a.isMine = true;
    a.SetStaminaMax(100);
    a.SetStamina(20);
    const float stamp = a.GetLastStaminaSpendTime();
    // Negative amounts spend and positive ones give back. Spending 30 out of 20 is refused
    // outright: neither the pool nor the time of the last spend changes.
    EXPECT_FALSE(a.TrySpendStamina(-30));
    EXPECT_EQ(a.GetStamina(), 20);
    EXPECT_EQ(a.GetLastStaminaSpendTime(), stamp);
    a.SetStamina(100);
    EXPECT_TRUE(a.TrySpendStamina(5));
    EXPECT_EQ(a.GetStamina(), 100);
    a.SetStamina(0);
    // A price this close to zero passes even with an empty pool, while a price of 1 does not.
    EXPECT_TRUE(a.HasEnoughStamina(0.0005f, true));
    EXPECT_FALSE(a.HasEnoughStamina(1, true));
    a.SetStamina(-5);
    EXPECT_EQ(a.GetStamina(), 0);
    a.SetManaMax(0);
    EXPECT_EQ(a.GetManaFraction(), 0);  // no division by a maximum of 0
    // A copy owned elsewhere reports its maximum, 100, although 0 was stored above, and it can
    // afford even 1000.
    a.isMine = false;
    EXPECT_EQ(a.GetStamina(), 100);
    EXPECT_TRUE(a.HasEnoughStamina(1000, true));
    // Knockouts off: no reserve, so any positive health stands.
    a.SetHealthMax(50);
    // 20 / 50 = 0.4. With a reserve of a sixth the fraction would come out near 0.28, so this
    // value shows that none is held back.
    a.SetHealth(20);
    EXPECT_FLOAT_EQ(a.GetHealthFraction(), 0.4f);
}

TEST_F(ActorDataRules, SpeedIsTheProductOfItsFactors) {
    ActorData& a = Bare();
    a.speedMaxInitial = 3;
    a.ApplyBlockMoveSpeed(true);  // no weapon set yet: factor 1
    EXPECT_FLOAT_EQ(a.GetSpeedMax(), 3);
    a.SetWeaponBlockMoveSpeedFactor(0.5f);
    a.ApplyBlockMoveSpeed(true);
    // Being knocked multiplies by 0.2 on top of the block factor: 3 x 0.5 x 0.2 = 0.3. Standing up
    // removes only that factor and leaves 1.5.
    a.SetKnocked(true);
    EXPECT_FLOAT_EQ(a.GetSpeedMax(), 0.3f);
    a.SetKnocked(false);
    EXPECT_FLOAT_EQ(a.GetSpeedMax(), 1.5f);
    a.SetSlowDownFactor(0.5f);  // applied by the movement, not part of the maximum
    EXPECT_FLOAT_EQ(a.GetSpeedMax(), 1.5f);
}

// Replaces the reaction to a buff change with a counter, so the test can tell a changed buff set
// from a call that altered nothing.
struct CountingData : ActorData {
    int rebuilds = 0;
    void OnBuffsChanged() override { ++rebuilds; }
};

TEST_F(ActorDataRules, BuffsSumByIdAndRebuildOnlyOnChange) {
    auto& a = Bare<CountingData>();
    a.AddBuff({.strength = 0.1f, .defenceMagical = 0.2f}, 1);
    a.AddBuff({.strength = 0.5f}, 1);  // same id: the first stays
    a.AddBuff({.strength = 0.2f}, 2);
    EXPECT_FLOAT_EQ(a.GetBuffTotal().strength, 0.3f);
    EXPECT_FLOAT_EQ(a.GetBuffTotal().defenceMagical, 0.2f);
    EXPECT_EQ(a.rebuilds, 2);
    a.RemoveBuff({}, 9);
    EXPECT_EQ(a.rebuilds, 2);
    // Removal goes by id alone; the buff passed in is empty, yet the 0.1 stored under id 1 leaves
    // the total.
    a.RemoveBuff({}, 1);
    EXPECT_FLOAT_EQ(a.GetBuffTotal().strength, 0.2f);
    EXPECT_EQ(a.rebuilds, 3);
}

TEST_F(ActorDataRules, PlayerMovePricesFollowClassOverweightAndQuickRepeats) {
    Floor();
    ActorData* a = Spawn("ActorPlayerWarrior", {0, 0, 0}, 3, 0);
    auto& player = static_cast<ActorDataPlayer&>(*a);
    auto set = std::make_shared<EquipmentSet>();
    set->cl = 0;  // warriors pay the melee price (0.9)
    a->SetEquipmentSet(set);
    PlayerSpawner::SetLocalPlayer(a);
    auto* finder = GameObject::Create("Finder")->AddComponent<ObjectFinder>();
    finder->playerStaminaBar = testsupport::FromTemplate("HudScreenBars")
                                   ->transform()
                                   ->Find("StaminaBar")
                                   ->gameObject()
                                   ->GetComponent<HealthBar>();
    Frames(2);
    // A roll costs a tenth of the set's stamina times the class price, and a second of sprinting
    // 5.5%. For a set with 100 stamina that is 9 and 4.95.
    const float price = set->staminaMax * 0.9f * 0.1f;
    EXPECT_FLOAT_EQ(player.GetRollStaminaPrice(), price);
    EXPECT_FLOAT_EQ(player.GetSprintStaminaPerSecond(), set->staminaMax * 0.9f * 0.055f);

    // Rolls 1 s apart cost 1, 1 and 2 prices; one 3 s later the plain price again.
    struct Roll {
        float waitBefore;
        float factor;
    };
    for (const Roll r : {Roll{0, 1}, Roll{1, 1}, Roll{1, 2}, Roll{3, 1}}) {
        Frames(static_cast<int>(r.waitBefore / kFrame));
        // Refilled before each roll, so the drop measured right after it is that roll's price
        // alone.
        a->SetStamina(a->GetStaminaMax());
        ASSERT_TRUE(a->TrySpendMoveStamina(SpecialMove::Roll));
        EXPECT_NEAR(a->GetStaminaMax() - a->GetStamina(), r.factor * price, 1e-4) << r.waitBefore;
    }
    // A refused jump changes nothing and flashes the local stamina bar; a refused sprint does not.
    Frames(150);  // the run of quick moves is over
    a->SetStamina(0.01f);
    // The sprint is tried before the jump because the jump turns the warning on, after which a
    // silent refusal could no longer be told apart.
    EXPECT_FALSE(a->TrySpendMoveStamina(SpecialMove::Sprint));
    EXPECT_FALSE(finder->playerStaminaBar->warningActive);
    EXPECT_FALSE(a->TrySpendMoveStamina(SpecialMove::Jump));
    EXPECT_NEAR(a->GetStamina(), 0.01f, 1e-6);
    EXPECT_TRUE(finder->playerStaminaBar->warningActive);
    // The warning covers the whole price as a share of the maximum. A jump costs the same as a
    // plain roll here.
    EXPECT_NEAR(finder->playerStaminaBar->fillWarning->fillAmount(), price / a->GetStaminaMax(), 1e-5);
    EXPECT_TRUE(a->TrySpendMoveStamina(static_cast<SpecialMove>(7)));  // no such move: free

    // A buff rebuilds the stats without refilling; the class price stays as it was at the start.
    a->SetHealth(10);
    set->cl = 2;
    a->AddBuff({.haveBuff = true, .vitality = 0.5f}, 1);
    EXPECT_EQ(a->GetHealth(), 10);
    // A maximum above 10 shows that the health was kept, not refilled to a maximum that happened
    // to be 10.
    EXPECT_GT(a->GetHealthMax(), 10);
    EXPECT_FLOAT_EQ(player.GetClassStaminaCoeffValue(), 0.9f);
}

TEST_F(ActorDataRules, OverweightPenalties) {
    struct Case {
        float weight, max, move, sprint;
    };
    // Half over the limit gives 2 and 2.5, and double gives 3 and 3, where both stay. The ratio
    // alone does not decide: 20 against 10 is also double, but with a maximum that small no
    // penalty applies.
    for (const Case c : {Case{150, 100, 2, 2.5f}, Case{200, 100, 3, 3}, Case{400, 100, 3, 3},
                         Case{90, 100, 1, 1}, Case{20, 10, 1, 1}, Case{50, 0.0005f, 1, 1}}) {
        const auto [move, sprint] = ActorDataPlayer::GetOverweightPenalties(c.weight, c.max);
        EXPECT_FLOAT_EQ(move, c.move) << c.weight << "/" << c.max;
        EXPECT_FLOAT_EQ(sprint, c.sprint) << c.weight << "/" << c.max;
    }
}

TEST_F(ActorDataRules, NpcStatsGrowWithTheLevel) {
    Floor();
    Knockouts(true);
    ActorData* a = Spawn("ActorNpcEnemy", {0, 0, 0}, GameConstants::ENEMY_PLAYER_ID, 5);
    auto& npc = static_cast<ActorDataNPC&>(*a);
    // The inputs are written before the first frames, which build the stats from them. Growth is
    // rounded down: strength is 10 + floor(1.5 x 3) = 14.
    npc.levelInitial = 3;
    npc.strengthInitial = 10;
    npc.strengthBonusPerLevel = 1.5f;
    npc.dexterityInitial = 0;
    npc.dexterityBonusPerLevel = -0.5f;  // floor(-1.5) = -2
    npc.vitalityInitial = 10;
    npc.vitalityBonusPerLevel = 0;
    npc.healthMaxInitial = 100;
    npc.intelligenceInitial = 20;
    npc.manaMaxInitial = 100;
    npc.defenceFireInitial = 15;
    npc.defenceFireBonusPerLevel = 0;
    Frames(2);
    EXPECT_EQ(npc.strengthBase, 14);
    EXPECT_EQ(npc.dexterityBase, -2);
    // Each point of vitality adds 5 health, and the knock reserve adds a fifth on top: (100 + 5 x
    // 10) x 1.2 = 180, of which 30 is reserve.
    EXPECT_FLOAT_EQ(npc.GetHealthMax(), 180);
    EXPECT_FLOAT_EQ(npc.GetHealthKnockReserve(), 30);
    EXPECT_FLOAT_EQ(npc.GetHealthUprightMax(), 150);
    EXPECT_FLOAT_EQ(npc.GetManaMax(), 200);
    EXPECT_FLOAT_EQ(npc.GetManaRegen(), 9);
    EXPECT_FLOAT_EQ(npc.GetMana(), 100);  // mana is not refilled
    EXPECT_FLOAT_EQ(npc.GetAttackMultiplier(DamageStat::Strength), 1 + 0.02f * 14);

    // Both shares are 0.5, but fire defence grows by one half only: 15 x 1.5 = 22.5, not 15 x 2 =
    // 30.
    npc.AddBuff({.defencePhysical = 0.5f, .defenceMagical = 0.5f}, 1);
    EXPECT_EQ(npc.defenceFire, 22);  // 22.5 truncated
    // A bonus that raises vitality keeps the current health under the higher maximum.
    npc.vitalityBonusPerLevel = 2;
    // 50 stays above the reserve both before and after the bonus (30, then 40), so no knock
    // interferes with the check.
    npc.SetHealth(50);
    npc.SetTempLevelBonus(2);
    EXPECT_FLOAT_EQ(npc.GetHealth(), 50);
    EXPECT_FLOAT_EQ(npc.GetHealthMax(), (100 + 5 * 20) * 1.2f);  // vitality 10 + floor(2 x 5)
}

TEST_F(ActorDataRules, NpcLifetime) {
    struct Case {
        bool limited;
        float total;
        double elapsed;
        bool firstTick;
    };
    // A total of 0, or nearly 0, does not end the life at once, whereas 1 second used out of 1
    // does. Without the limit flag, 9 seconds elapsed out of 5 have no effect.
    for (const Case c : {Case{true, 0, 0, true}, Case{true, 0.0005f, 0, true}, Case{true, 10, 2, true},
                         Case{true, 10, 12, false}, Case{true, 1, 1, false}, Case{false, 5, 9, true}}) {
        auto& npc = Bare<ActorDataNPC>();
        npc.hasLimitedLifetime = c.limited;
        npc.lifeTimeTotal = c.total;
        ComponentFinder& finder = *npc.gameObject()->AddComponent<ComponentFinder>();
        npc.Initialize(finder);
        if (npc.HasLimitedLifetime()) npc.SetElapsedLifetime(c.elapsed);
        // A tick of 0 adds no time, so the answer depends only on the elapsed time set above; true
        // means the NPC lives on.
        EXPECT_EQ(npc.TickLifetime(0), c.firstTick) << c.total << " " << c.elapsed;
        if (c.total == 10 && c.elapsed == 2) {
            EXPECT_FLOAT_EQ(npc.GetLifeTimeRemaining(), 8);
        }
    }
}

}  // namespace
}  // namespace actortest
