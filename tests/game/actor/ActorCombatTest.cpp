// Characters from their templates fighting on a floor with real physics: hits through the hit
// volumes, the factors of the damage pipeline, blocking, knock-back, the knocked state, death and
// who is credited.
#include <cmath>
#include <utility>
#include <vector>

#include "game/actor/ActorController.h"
#include "game/actor/ActorDataNPC.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/loot/LootSpawner.h"
#include "game/match/DeadBodySpawner.h"
#include "game/progress/LightBakingManager.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Prefs.h"
#include "tests/game/actor/ActorTest.h"

namespace actortest {
namespace {

constexpr int kLocal = 7;
constexpr int kOther = 9;
constexpr int kEnemy = GameConstants::ENEMY_PLAYER_ID;
constexpr int kEnemyTeam = GameConstants::ENEMY_TEAM_ID;

// Hits travelling at `degrees` from straight at the victim's face (victims face +z).
Vector3 HitFrom(float degrees) {
    const float r = degrees * engine::Mathf::Deg2Rad;
    return {-std::sin(r), 0, -std::cos(r)};
}

struct EventLog {
    std::vector<float> damaged;
    std::vector<int> killers, knockers;
    EventLog() {
        EventsManager::AddActorDamagedListener({this, &EventLog::OnDamaged});
        EventsManager::AddActorKilledListener({this, &EventLog::OnKilled});
        EventsManager::AddActorKnockedDownListener({this, &EventLog::OnKnocked});
    }
    ~EventLog() {
        EventsManager::RemoveActorDamagedListener({this, &EventLog::OnDamaged});
        EventsManager::RemoveActorKilledListener({this, &EventLog::OnKilled});
        EventsManager::RemoveActorKnockedDownListener({this, &EventLog::OnKnocked});
    }
    void OnDamaged(int, int, int, float amount) { damaged.push_back(amount); }
    void OnKilled(ActorData&, int killer) { killers.push_back(killer); }
    void OnKnocked(ActorData&, int attacker) { knockers.push_back(attacker); }
};

class ActorCombat : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
        WeaponTypesContainer::Register(&sword);
        WeaponTypesContainer::Register(&axe);
        GameManager::SetLocalPlayerId(kLocal);
        GameManager::SetLocalTeamId(0);
        PlainLevelMultipliers();
    }
    // The rewards below are worked out with a level multiplier of 1 for every level.
    static void PlainLevelMultipliers() { LightBakingManager::Instance()->levelMultipliers.clear(); }
    // The local player's warrior 3 m in front of an enemy, facing it.
    ActorData* LocalAttacker() {
        ActorData* a = Spawn("ActorPlayerWarrior", {0, 0, 3}, kLocal, 0, Quaternion::Euler(0, 180, 0));
        a->isHuman = true;
        PlayerSpawner::SetLocalPlayer(a);
        return a;
    }
    static int LocalXp() { return LightBakingManager::Instance()->LoadClassXp(0); }

    WeaponTypeData sword{.id = 1, .backstabCoefficient = 2.0f};
    WeaponTypeData axe{.id = 3, .backstabCoefficient = 1.5f};  // the enemy template resists it with 0.8
};

TEST_F(ActorCombat, HitsUntilKnockedDownAndASecondKnockWithinTenSecondsKills) {
    Knockouts(true);
    EventLog events;
    ActorData* victim = Spawn("ActorNpcEnemy", {0, 0, 0}, kEnemy, kEnemyTeam);
    victim->levelInitial = 44;  // physical defence 30 + 5 x 44 = 250
    ActorData* attacker = LocalAttacker();
    const int by = attacker->actorId;
    Frames(5);
    ASSERT_TRUE(Root(*victim).IsStarted());
    ActorStatsManager& stats = Stats(*victim);
    ASSERT_EQ(victim->defencePhysical, 250);
    EXPECT_FLOAT_EQ(victim->GetIncomingDamageFactor(DamageType::Physical), 0.75f);
    // 60 + 5 x vitality 56, with a fifth more as the knock reserve.
    EXPECT_FLOAT_EQ(victim->GetHealthMax(), 408);
    EXPECT_FLOAT_EQ(victim->GetHealthKnockReserve(), 68);

    // Head volume 1.5, resistance 0.75 and the template's 0.8 against axes.
    EXPECT_EQ(Hit(*victim, "Head", 40, kLocal, 0, by, HitFrom(0), axe.id), HitResult::Damaged);
    EXPECT_FLOAT_EQ(stats.GetLastTotalFactor(), 0.9f);
    EXPECT_FLOAT_EQ(victim->GetHealth(), 408 - 36);
    EXPECT_FLOAT_EQ(events.damaged.back(), 36);
    // Fire: half its own factor (1 - 88/1000), half the physical one.
    Hit(*victim, "Body", 40, kLocal, 0, by, HitFrom(0), sword.id, DamageType::Fire);
    EXPECT_FLOAT_EQ(stats.GetLastResistanceFactor(), 0.5f * 0.912f + 0.5f * 0.75f);
    // From behind the sword's back-stab factor applies.
    const float before = victim->GetHealth();
    Hit(*victim, "Body", 40, kLocal, 0, by, HitFrom(180), sword.id);
    EXPECT_FLOAT_EQ(stats.GetLastBackstabFactor(), 2);
    EXPECT_FLOAT_EQ(before - victim->GetHealth(), 60);

    // A frontal hit on a blocking victim costs damage x block power x 0.5 in stamina, lets 40 %
    // through and keeps the on-hit effects off; the same hit from 61 degrees is not blocked.
    victim->SetBlockPower(0.6f);
    victim->components->animationManager->SetBlocking(true);
    const std::vector<ActorEffectActivator> burn = {{.actorEffectData = 12}};
    const float stamina = victim->GetStamina();
    const float health = victim->GetHealth();
    EXPECT_EQ(Hit(*victim, "Body", 50, kLocal, 0, by, HitFrom(30), sword.id, DamageType::Physical, {}, &burn),
              HitResult::Blocked);
    EXPECT_FLOAT_EQ(stamina - victim->GetStamina(), 15);
    EXPECT_FLOAT_EQ(health - victim->GetHealth(), 50 * 0.75f * 0.4f);
    EXPECT_TRUE(victim->effectsManager->effects().empty());
    EXPECT_EQ(Hit(*victim, "Body", 1, kLocal, 0, by, HitFrom(61), sword.id, DamageType::Physical, {}, &burn),
              HitResult::Damaged);
    ASSERT_EQ(victim->effectsManager->effects().size(), 1u);
    EXPECT_EQ(victim->effectsManager->effects()[0]->SourcePlayerId(), kLocal);
    victim->components->animationManager->SetBlocking(false);

    // Knocked down below the reserve: weapons hidden, crawling, slowed; half the kill reward (100
    // for a victim not below the local class level) is paid at once.
    Hit(*victim, "Body", (victim->GetHealth() - 30) / 0.75f, kLocal, 0, by, HitFrom(0), sword.id);
    ASSERT_TRUE(victim->IsKnocked());
    EXPECT_NEAR(victim->GetHealth(), 30, 1e-3);
    EXPECT_EQ(events.knockers, std::vector<int>{kLocal});
    EXPECT_FALSE(victim->components->weaponsManager->weaponsVisible);
    EXPECT_TRUE(victim->components->animationManager->crawling);
    EXPECT_FLOAT_EQ(victim->GetSpeedMax(), 2.6f * 0.2f);
    EXPECT_EQ(LocalXp(), 50);

    // Healed back above the reserve it stands up: the heal pays 50/408 of a reward, the revive a
    // quarter of one.
    Frames(5);
    stats.ApplyDamage(VDR::Hit{.attackerActorId = by,
                               .attackerPlayerId = kLocal,
                               .attackerTeamId = 0,
                               .damageType = DamageType::Nature,
                               .damage = -50});
    EXPECT_FALSE(victim->IsKnocked());
    EXPECT_FLOAT_EQ(victim->GetSpeedMax(), 2.6f);
    EXPECT_EQ(LocalXp(), 50 + 12 + 25);

    // Knocked again within 10 s: that hit kills instead.
    Hit(*victim, "Body", 60, kLocal, 0, by, HitFrom(0), sword.id);
    EXPECT_EQ(victim->GetHealth(), 0);
    EXPECT_TRUE(Root(*victim).isDead());
    EXPECT_EQ(events.killers, std::vector<int>{kLocal});
    EXPECT_EQ(LocalXp(), 87 + 100);
    EXPECT_EQ(victim->components->deadBodySpawner.As<DeadBodySpawner>()->bodiesSpawned, 1);
    EXPECT_EQ(victim->components->lootSpawner->drops, 1);
    EXPECT_FLOAT_EQ(victim->components->lootSpawner->lastShare, 1);
    // Dead: no more damage, events or ticks, and gone at the end of the frame.
    const size_t raised = events.damaged.size();
    EXPECT_FALSE(stats.ApplyDamage(
        VDR::Hit{.attackerActorId = by, .attackerPlayerId = kLocal, .attackerTeamId = 0, .damage = 10}));
    EXPECT_EQ(events.damaged.size(), raised);
    engine::Ref<ActorData> gone(victim);
    const int id = victim->actorId;
    Frames(1);
    EXPECT_FALSE(gone.IsLive());
    EXPECT_EQ(ActorData::FindByActorId(id), nullptr);
}

// A bot's threat account: one entry per attacking actor in order of first hit, a second hit adding
// to it, every entry losing 10 a second, one below nothing forgotten (and new again at its next
// hit), and the main attacker the one with the most.
TEST_F(ActorCombat, TheThreatAccountKeepsEachAttackerOnceAndForgetsOneThatStopped) {
    ActorData* victim = Spawn("ActorNpcEnemy", {0, 0, 0}, kEnemy, kEnemyTeam);
    Frames(5);
    ASSERT_TRUE(Root(*victim).IsStarted());
    ActorStatsManager& stats = Stats(*victim);
    constexpr int kFirst = 901, kSecond = 902;  // attackers known by their ids alone
    using Account = std::vector<std::pair<int, float>>;
    auto account = [&] {
        Account out;
        for (const Hitter& h : stats.Hitters()) out.emplace_back(h.actorId, h.damageAccumulated);
        return out;
    };
    auto hit = [&](int by, float damage) {
        stats.ApplyDamage(VDR::Hit{
            .attackerActorId = by, .attackerPlayerId = kLocal, .attackerTeamId = 0, .damage = damage});
    };
    // Frames until the account's last entry loses its 10.
    auto untilDecay = [&] {
        const float before = stats.Hitters().back().damageAccumulated;
        for (int i = 0; i < 100 && stats.Hitters().back().damageAccumulated == before; ++i) Frames(1);
    };

    hit(kFirst, 12);
    hit(kSecond, 20);
    hit(kSecond, 5);
    EXPECT_EQ(account(), (Account{{kFirst, 12}, {kSecond, 25}}));
    untilDecay();
    EXPECT_EQ(account(), (Account{{kFirst, 2}, {kSecond, 15}}));
    EXPECT_EQ(victim->mainAttackerActorId, kSecond);
    untilDecay();
    EXPECT_EQ(account(), (Account{{kSecond, 5}}));
    hit(kFirst, 3);
    EXPECT_EQ(account(), (Account{{kSecond, 5}, {kFirst, 3}}));
    EXPECT_EQ(victim->mainAttackerActorId, kSecond);
}

TEST_F(ActorCombat, BlockAndBackStabAnglesAndWhatABlockCosts) {
    Knockouts(false);
    ActorData* victim = Spawn("ActorNpcEnemy", {0, 0, 0}, kEnemy, kEnemyTeam);
    Frames(3);
    ActorStatsManager& stats = Stats(*victim);
    victim->SetBlockPower(0.95f);
    victim->components->animationManager->SetBlocking(true);
    struct Case {
        float degrees;
        bool blocked;
        float backstab;
    };
    for (const Case c : {Case{0, true, 1}, Case{59.9f, true, 1}, Case{60.1f, false, 1},
                         Case{119.9f, false, 1}, Case{120.1f, false, 2}, Case{180, false, 2}}) {
        victim->SetStamina(victim->GetStaminaMax());
        Hit(*victim, "Body", 5, kOther, 0, 1, HitFrom(c.degrees), sword.id);
        EXPECT_EQ(stats.GetLastHitBlocked(), c.blocked) << c.degrees;
        EXPECT_FLOAT_EQ(stats.GetLastBackstabFactor(), c.backstab) << c.degrees;
        // Block power 0.95 still lets a tenth through.
        EXPECT_FLOAT_EQ(stats.GetLastBlockFactor(), c.blocked ? 0.1f : 1.0f) << c.degrees;
    }
    // Stamina that cannot pay for the block is no block, and nothing is spent.
    victim->SetStamina(1);
    Hit(*victim, "Body", 5, kOther, 0, 1, HitFrom(0), sword.id);
    EXPECT_FALSE(stats.GetLastHitBlocked());
    EXPECT_FLOAT_EQ(victim->GetStamina(), 1);
    // A lethal hit ignores every factor; a block still costs its stamina and cannot save the actor.
    victim->SetStamina(victim->GetStaminaMax());
    stats.Kill(false);
    EXPECT_TRUE(Root(*victim).isDead());
    EXPECT_LT(victim->GetStamina(), victim->GetStaminaMax());
}

TEST_F(ActorCombat, KnockBackPushesTheBodyAndFiveTimesLessInTheAir) {
    Knockouts(false);
    ActorData* grounded = Spawn("ActorNpcEnemy", {0, 0, 0}, kEnemy, kEnemyTeam);
    ActorData* airborne = Spawn("ActorNpcEnemy", {6, 0, 0}, kEnemy, kEnemyTeam);
    Frames(5);
    // The second one is lifted clear of its ground ray first.
    airborne->actorTransform->SetPosition({6, 3, 0});
    Frames(1);
    ASSERT_FALSE(airborne->GetComponent<ActorMovement>()->grounded);
    const Vector3 push{0, 0, -5};  // mass 100: a change of 5 m/s on the ground
    Hit(*grounded, "Body", 1, kOther, 0, 1, HitFrom(0), sword.id, DamageType::Physical, push);
    Hit(*airborne, "Body", 1, kOther, 0, 1, HitFrom(0), sword.id, DamageType::Physical, push);
    EXPECT_FLOAT_EQ(grounded->GetComponent<ActorMovement>()->GetImpulseVelocity().z, -5);
    EXPECT_FLOAT_EQ(airborne->GetComponent<ActorMovement>()->GetImpulseVelocity().z, -1);
    // On the ground the impulse keeps 80 % a step: about a fifth after seven steps.
    Frames(7);
    EXPECT_NEAR(grounded->GetComponent<ActorMovement>()->GetImpulseVelocity().z, -5 * std::pow(0.8f, 7),
                1e-4);
    Frames(40);
    const float z = grounded->actorTransform->position().z;
    EXPECT_LT(z, -0.3f);  // it slid back, and stops once the impulse has died away
    Frames(20);
    EXPECT_NEAR(grounded->actorTransform->position().z, z, 0.02f);
}

TEST_F(ActorCombat, LocalPlayerShareOfAKill) {
    Knockouts(false);
    struct Case {
        const char* what;
        float localDamage;
        float otherDamage;  // lands the last hit
        float waitAfterLocal;
        int xp;
    };
    // An NPC of level 0 is worth 100 to a local class of level 0; an assist earns up to half of it.
    // The victim has 80 health and no defence; the other player's hit is the lethal one.
    for (const Case& c : {Case{"30 of 100", 30, 70, 0, 15}, Case{"20 of 100", 20, 80, 0, 0},
                          Case{"record older than the window", 60, 40, 6, 0}}) {
        engine::Runtime::Reset();
        engine::Prefs::DeleteAll();  // class experience is stored: each case starts from none
        PlainLevelMultipliers();
        Floor();
        WeaponTypesContainer::Register(&sword);
        GameManager::SetLocalPlayerId(kLocal);
        Knockouts(false);
        ActorData* victim = Spawn("ActorNpcEnemy", {0, 0, 0}, kEnemy, kEnemyTeam);
        static_cast<ActorDataNPC*>(victim)->defencePhysicalInitial = 0;
        Frames(3);
        Hit(*victim, "Body", c.localDamage, kLocal, 0, 1, HitFrom(0), sword.id);
        Frames(static_cast<int>(c.waitAfterLocal / kFrame));
        Hit(*victim, "Body", c.otherDamage, kOther, 0, 2, HitFrom(0), sword.id);
        ASSERT_TRUE(Root(*victim).isDead()) << c.what;
        EXPECT_EQ(LocalXp(), c.xp) << c.what;
    }
}

TEST_F(ActorCombat, RemoteCopyShowsHitsChangesNothingAndCreditsTheAnnouncedKiller) {
    Knockouts(false);
    EventLog events;
    ActorData* remote = Spawn("ActorNpcEnemy", {0, 0, 0}, kEnemy, kEnemyTeam);
    remote->components->networkAgent.As<ActorNetworkAgent>()->viewIsMine = false;
    Frames(3);
    ASSERT_FALSE(remote->isMine);
    const float health = remote->GetHealth();
    Hit(*remote, "Body", 30, kLocal, 0, 1, HitFrom(0), sword.id);
    EXPECT_EQ(remote->GetHealth(), health);
    EXPECT_EQ(events.damaged.size(), 1u);
    EXPECT_EQ(remote->GetStamina(), remote->GetStaminaMax());
    // The owner says player 9 killed it, though this client saw the local player hit last.
    remote->components->networkAgent.As<ActorNetworkAgent>()->ActorDeathRPC(kOther);
    EXPECT_TRUE(Root(*remote).isDead());
    EXPECT_EQ(events.killers, std::vector<int>{kOther});
    // All the damage this client saw was the local player's: an assist, capped at half a kill.
    EXPECT_EQ(LocalXp(), 50);
    remote->components->networkAgent.As<ActorNetworkAgent>()->ActorDeathRPC(
        kOther);  // a second arrival does nothing
    EXPECT_EQ(events.killers.size(), 1u);
}

TEST_F(ActorCombat, HealingAnAllyPaysByTheHealApplied) {
    Knockouts(false);
    ActorData* local = LocalAttacker();
    ActorData* ally = Spawn("ActorBot", {3, 0, 0}, kOther, 0);
    Frames(3);
    Hit(*ally, "Body", 20, kEnemy, kEnemyTeam, 99, HitFrom(0), sword.id);
    const float missing = ally->GetHealthMax() - ally->GetHealth();
    ASSERT_GT(missing, 1);
    EXPECT_EQ(Hit(*ally, "Body", -50, kLocal, 0, local->actorId), HitResult::Friendly);
    EXPECT_FLOAT_EQ(ally->GetHealth(), ally->GetHealthMax());
    EXPECT_EQ(LocalXp(), static_cast<int>(missing / ally->GetHealthMax() * 100));
}

// A fighter knocked down and left to bleed out is the kill of whoever knocked it down, a person's
// character as much as a bot, by a bot or a person, even when the last thing to touch it was a
// hazard or its own heal: nobody gets it as a suicide.
TEST_F(ActorCombat, ABleedOutIsTheKnockersKill) {
    enum class Touch { None, Hazard, OwnHeal };
    struct Case {
        const char* what;
        const char* victimTemplate;
        bool human;
        int victimPlayer;
        int knocker;
        Touch last;
    };
    const int bot = GameConstants::BOT_PLAYER_ID;
    const int nobody = GameConstants::NEUTRAL_PLAYER_ID;
    for (const Case& c : {
             Case{"a person's character, by a bot", "ActorPlayerWarrior", true, kLocal, bot, Touch::None},
             Case{"a person's character, by a person", "ActorPlayerWarrior", true, kLocal, kOther,
                  Touch::None},
             Case{"a bot, by a person", "ActorBot", false, bot - 1, kLocal, Touch::None},
             Case{"a person's character hit by a hazard since", "ActorPlayerWarrior", true, kLocal, bot,
                  Touch::Hazard},
             Case{"a bot that healed itself since", "ActorBot", false, bot - 1, kLocal, Touch::OwnHeal},
         }) {
        engine::Runtime::Reset();
        Floor();
        WeaponTypesContainer::Register(&sword);
        GameManager::SetLocalPlayerId(kLocal);
        Knockouts(true);
        EventLog events;
        ActorData* victim = Spawn(c.victimTemplate, {0, 0, 0}, c.victimPlayer, 1);
        victim->isHuman = c.human;
        if (c.human) PlayerSpawner::SetLocalPlayer(victim);
        Frames(3);
        ASSERT_TRUE(Root(*victim).IsStarted()) << c.what;
        for (int i = 0; i < 400 && !victim->IsKnocked(); ++i) {
            Hit(*victim, "Body", 5, c.knocker, 2, 77, HitFrom(0), sword.id);
            Frames(1);
        }
        ASSERT_TRUE(victim->IsKnocked()) << c.what;
        ASSERT_EQ(events.knockers, std::vector<int>{c.knocker}) << c.what;
        Frames(50);
        if (c.last == Touch::Hazard)
            Hit(*victim, "Body", 1, nobody, GameConstants::NEUTRAL_TEAM_ID, -1, HitFrom(0));
        if (c.last == Touch::OwnHeal)
            Hit(*victim, "Body", -1, c.victimPlayer, 1, victim->actorId, HitFrom(0));
        ASSERT_TRUE(victim->IsKnocked()) << c.what;
        // Its knocked time runs out with nobody near.
        const int frames = static_cast<int>((victim->knockedMaxTime + 2) / kFrame);
        for (int i = 0; i < frames && events.killers.empty(); ++i) Frames(1);
        EXPECT_EQ(events.killers, std::vector<int>{c.knocker}) << c.what;
    }
}

}  // namespace
}  // namespace actortest
