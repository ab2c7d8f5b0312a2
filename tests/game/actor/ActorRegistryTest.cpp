// Who is who: the registries with duplicate and shared ids, teams and counts, how hit volumes route
// a hit by the attacker's player and team, minions and their owners, and the root's control.
#include <vector>

#include "game/actor/ActorController.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/loot/LootSpawner.h"
#include "game/match/DeadBodySpawner.h"
#include "game/ui/camera/GameCamera.h"
#include "game/ui/hud/Radar.h"
#include "platform/engine/Resources.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/ui/Image.h"
#include "tests/game/actor/ActorTest.h"

namespace actortest {
namespace {

constexpr int kBot = GameConstants::BOT_PLAYER_ID;
constexpr int kEnemy = GameConstants::ENEMY_PLAYER_ID;
constexpr int kEnemyTeam = GameConstants::ENEMY_TEAM_ID;

struct DamageCount {
    int raised = 0;
    float last = 0;
    DamageCount() { EventsManager::AddActorDamagedListener({this, &DamageCount::On}); }
    ~DamageCount() { EventsManager::RemoveActorDamagedListener({this, &DamageCount::On}); }
    void On(int, int, int, float amount) {
        ++raised;
        last = amount;
    }
};

class ActorRegistry : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
        Knockouts(false);
    }
    static ActorData* WithViewId(ActorData* a, int id) {
        a->components->networkAgent->viewId = id;
        return a;
    }
};

TEST_F(ActorRegistry, DuplicateAndSharedIdsKeepTheFirstHolder) {
    ActorData* first = WithViewId(Spawn("ActorNpcEnemy", {0, 0, 0}, kEnemy, kEnemyTeam), 5);
    ActorData* second = WithViewId(Spawn("ActorNpcEnemy", {3, 0, 0}, kEnemy, kEnemyTeam), 5);
    // Bots all carry one player id.
    ActorData* botA = Spawn("ActorBot", {6, 0, 0}, kBot, 1);
    ActorData* botB = Spawn("ActorBot", {9, 0, 0}, kBot, 2);
    Frames(2);
    EXPECT_EQ(ActorData::GetActorsCount(), 4);
    EXPECT_EQ(ActorData::FindByActorId(5), first);
    EXPECT_EQ(ActorData::actorsByPlayerId.at(kBot), botA);
    EXPECT_EQ(botB->gameObject()->name(), "玩家 -1000000");
    EXPECT_EQ(ActorData::FindByCollider(first->collider.Get()), first);
    EXPECT_EQ(ActorData::FindByCollider(second->collider.Get()), second);

    // An NPC's player id is stored only.
    first->SetPlayerId(42);
    EXPECT_EQ(first->gameObject()->name(), "ActorNpcEnemy(Clone)");
    EXPECT_FALSE(ActorData::actorsByPlayerId.contains(42));

    ActorData::SetActorColliderEnabled(5, false);
    EXPECT_FALSE(first->collider->enabled());
    ActorData::SetActorColliderEnabled(77, false);  // no such actor: nothing
    ActorData::SetActorColliderEnabled(5, true);

    // Leaving takes out only the entries that map to the leaving actor.
    second->gameObject()->SetActive(false);
    botB->gameObject()->SetActive(false);
    EXPECT_EQ(ActorData::FindByActorId(5), first);
    EXPECT_EQ(ActorData::actorsByPlayerId.at(kBot), botA);
    EXPECT_EQ(ActorData::GetActorsCount(), 2);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(ActorData::FindByActorId(5), nullptr);
    EXPECT_EQ(ActorData::FindByCollider(first->collider.Get()), nullptr);
    // Enabled again it is listed, but the id and collider maps are filled only at the start.
    first->gameObject()->SetActive(true);
    EXPECT_EQ(ActorData::GetActorsCount(), 2);
    EXPECT_EQ(ActorData::FindByActorId(5), nullptr);
}

TEST_F(ActorRegistry, TeamsCountsAndRestrictions) {
    auto* radar = engine::Instantiate(*engine::Resources::LoadOrThrow("HudRadar"))->GetComponent<Radar>();
    ActorData* a = Spawn("ActorNpcEnemy", {0, 0, 0}, kEnemy, 3);
    ActorData* b = Spawn("ActorNpcEnemy", {3, 0, 0}, kEnemy, 3);
    ActorData* c = Spawn("ActorNpcEnemy", {6, 0, 0}, kEnemy, 4);
    ActorData* mine1 = Spawn("ActorBot", {9, 0, 0}, 12, 1);
    ActorData* mine2 = Spawn("ActorBot", {12, 0, 0}, 12, 1);
    ActorData* other = Spawn("ActorBot", {15, 0, 0}, 13, 1);
    for (ActorData* x : {a, b, c}) x->SetActorRole(AiDuty::GuardPoint);
    b->actorPower = 3;
    Frames(2);
    EXPECT_EQ(ActorData::CountRoleOnTeam(GameUtils::NpcRoleFor(ActorType::Default, AiDuty::GuardPoint), 3),
              engine::Vector2(2, 4));
    EXPECT_EQ(ActorData::CountRoleOnTeam(NpcRole::Boss, 3), engine::Vector2(0, 0));
    EXPECT_EQ(b->GetKillScore(0), 30);

    // The same team changes nothing; another clears the damage credit and recolours.
    Hit(*a, "Body", 5, 9, 0, 1);
    ASSERT_NE(radar->ArrowOf(*a), nullptr);
    engine::Image& icon = *radar->ArrowOf(*a)->arrowImage;
    const engine::Color marked{0.1f, 0.2f, 0.3f, 0.4f};
    icon.SetColor(marked);
    a->SetTeam(3);
    EXPECT_NE(Stats(*a).DamageRecordOf(9), nullptr);
    EXPECT_EQ(icon.color(), marked);
    a->SetTeam(4);
    EXPECT_EQ(Stats(*a).DamageRecordOf(9), nullptr);
    EXPECT_EQ(a->components->networkAgent->teamId, 4);
    EXPECT_EQ(icon.color(), radar->GetArrowColor(*a));

    ActorData::SetTeamOfPlayer(12, 0);
    EXPECT_EQ(mine1->teamId, 0);
    EXPECT_EQ(mine2->teamId, 0);
    EXPECT_EQ(other->teamId, 1);

    a->attackForbidden = a->skillsForbidden = a->specialMovesForbidden = true;
    EXPECT_TRUE(a->IsAttackForbidden());
    a->isMine = false;  // a remote copy answers false to every restriction
    EXPECT_FALSE(a->IsAttackForbidden() || a->AreSkillsForbidden() || a->AreSpecialMovesForbidden());
}

TEST_F(ActorRegistry, HitVolumesRouteByAttackerPlayerAndTeam) {
    ActorData* player = Spawn("ActorBot", {0, 0, 0}, 3, 1);  // a real player's character
    ActorData* bot = Spawn("ActorBot", {4, 0, 0}, kBot, 1);
    Frames(2);
    DamageCount events;
    struct Case {
        ActorData* victim;
        int playerId, teamId, actorId;
        float damage;
        HitResult result;
        bool applied;
    };
    const int elsewhere = 900;  // some other actor's id
    for (const Case c : {
             Case{player, 3, 1, elsewhere, 5, HitResult::Friendly, true},   // own player: applied
             Case{player, 3, 1, elsewhere, -5, HitResult::Friendly, true},  // own heal
             Case{player, 4, 1, elsewhere, 5, HitResult::Friendly, false},  // ally damage refused
             Case{player, 4, 1, elsewhere, -5, HitResult::Friendly, true},  // ally heal applied
             Case{player, 5, 0, elsewhere, 5, HitResult::Damaged, true},
             Case{player, 5, 0, elsewhere, -5, HitResult::Ignored, false},  // no healing enemies
             Case{player, 5, 0, elsewhere, 0, HitResult::Damaged, true},
             // Another bot of the same team is an ally, though both carry the bots' player id.
             Case{bot, kBot, 1, elsewhere, 5, HitResult::Friendly, false},
             Case{bot, kBot, 2, elsewhere, 5, HitResult::Damaged, true},
             Case{bot, kBot, 1, bot->actorId, 5, HitResult::Friendly, true},  // its own hit
         }) {
        const int before = events.raised;
        EXPECT_EQ(Hit(*c.victim, "Body", c.damage, c.playerId, c.teamId, c.actorId), c.result)
            << c.playerId << " " << c.teamId << " " << c.damage;
        EXPECT_EQ(events.raised - before, c.applied ? 1 : 0)
            << c.playerId << " " << c.teamId << " " << c.damage;
    }
    EXPECT_FALSE(Receiver(*bot, "Body").IsHittableBy(kBot, 1));
    EXPECT_TRUE(Receiver(*player, "Body").IsHittableBy(3, 1));
    EXPECT_TRUE(Receiver(*player, "Legs").IsHittableBy(8, 2));
    EXPECT_EQ(Receiver(*player, "Head").GetTeamHitCode(1, 10),
              HitResult::Ignored);  // friendly bullets fly on
    EXPECT_EQ(Receiver(*player, "Head").GetTeamHitCode(1, -10), HitResult::Friendly);
    EXPECT_EQ(Receiver(*player, "Head").GetTeamHitCode(2, 10), HitResult::Damaged);
    EXPECT_EQ(Receiver(*player, "Head").GetActorId(), Receiver(*player, "Legs").GetActorId());

    // The head volume scales a hit by its multiplier, unless the bullet ignores receivers.
    player->SetHealth(player->GetHealthMax());
    Hit(*player, "Head", 4, 5, 0, elsewhere);
    const float head = events.last;
    Receiver(*player, "Head")
        .ApplyDamage(VDR::Hit{.attackerActorId = elsewhere,
                              .attackerPlayerId = 5,
                              .attackerTeamId = 0,
                              .damage = 4,
                              .ignoreReceiverCoefficient = true,
                              .direction = {0, 0, -1}});
    EXPECT_FLOAT_EQ(head, events.last * 1.5f);
}

TEST_F(ActorRegistry, MinionLimitAndAnOwnersDeathGoByTheOwningActor) {
    ActorData* botA = Spawn("ActorBot", {0, 0, 0}, kBot, 1);
    ActorData* botB = Spawn("ActorBot", {10, 0, 0}, kBot, 2);
    Frames(2);
    auto minion = [](ActorData* owner, float x, double age) {
        ActorData* m = Spawn("ActorMinion", {x, 0, 5}, kBot, owner->teamId);
        m->ownerActorId = owner->actorId;
        m->spawnServerTime = age;
        return engine::Ref<Actor>(m->actor);
    };
    auto a1 = minion(botA, 0, 1), a2 = minion(botA, 2, 2), b1 = minion(botB, 4, 3);
    Frames(2);
    auto a3 = minion(botA, 6, 4);
    Frames(2);
    ASSERT_EQ(ActorData::minionActors.size(), 4u);
    // The third minion of A ends A's oldest; B's minion is not A's, though it has the same player id.
    a3->GetComponent<ActorStatsManager>()->DestroyMinionsOverLimit();
    EXPECT_TRUE(a1->isDead());
    EXPECT_FALSE(a2->isDead() || a3->isDead() || b1->isDead());
    // A's death takes its minions along, and only those.
    Stats(*botA).Kill(false);
    EXPECT_TRUE(a2->isDead() && a3->isDead());
    EXPECT_FALSE(b1->isDead());
}

TEST_F(ActorRegistry, DeathPicksTheBodyAndTheLootBySelfKillAndKiller) {
    ActorData* bot = Spawn("ActorBot", {0, 0, 0}, kBot, 1);
    ActorData* otherBot = Spawn("ActorBot", {4, 0, 0}, kBot, 2);
    ActorData* npc = Spawn("ActorNpcEnemy", {8, 0, 0}, kEnemy, kEnemyTeam);
    ActorData* loner = Spawn("ActorNpcEnemy", {12, 0, 0}, kEnemy, kEnemyTeam);
    Frames(2);
    auto bodies = [](ActorData* a) {
        return std::pair{a->components->deadBodySpawner.As<DeadBodySpawner>()->bodiesSpawned,
                         a->components->secondDeadBodySpawner.As<DeadBodySpawner>()->bodiesSpawned};
    };
    // A bot this client runs kills an NPC: loot goes straight to it.
    Hit(*npc, "Body", 10000, kBot, 1, bot->actorId);
    EXPECT_EQ(npc->components->lootSpawner->killerLootGiven, 1);
    EXPECT_EQ(bodies(npc), std::pair(1, 0));
    // Killed by itself: the second body.
    Stats(*loner).Kill(false);
    EXPECT_EQ(bodies(loner), std::pair(0, 1));
    // A bot finished off after another bot's hit is that bot's kill, not a suicide.
    Hit(*otherBot, "Body", 1, kBot, 1, bot->actorId);
    Stats(*otherBot).Kill(true);
    EXPECT_EQ(bodies(otherBot), std::pair(1, 0));
}

TEST_F(ActorRegistry, RootAssignsControlAndTicksOnlyWhatItShould) {
    auto* camera = GameObject::Create("Camera")->AddComponent<GameCamera>();
    ActorData* hero = Spawn("ActorPlayerWarrior", {0, 0, 0}, 3, 0);
    hero->actor->playerControlledOnStart = true;
    ActorData* bot = Spawn("ActorBot", {4, 0, 0}, kBot, 1);
    ActorData* lone = Spawn("ActorNpcEnemy", {8, 0, 0}, kEnemy, kEnemyTeam);
    engine::DestroyImmediate(lone->components->controllerPlayer.Get());
    Frames(2);

    auto* heroInput = hero->components->controllerPlayer.Get();
    EXPECT_EQ(hero->actor->GetCurrentController(), heroInput);
    EXPECT_TRUE(heroInput->inputSubscribed);
    EXPECT_EQ(camera->target, hero->transform());
    EXPECT_EQ(bot->actor->GetCurrentController(), bot->components->controllerAi.Get());
    EXPECT_EQ(ActorControllerAi::aiControllers.size(), 1u);
    // Without a player controller there is no current controller, but the stats still tick.
    EXPECT_EQ(lone->actor->GetCurrentController(), nullptr);
    ASSERT_TRUE(lone->TrySpendStamina(-10));
    Frames(150);
    EXPECT_EQ(lone->GetStamina(), lone->GetStaminaMax());

    // Disabling a player-controlled actor unsubscribes its input; an AI-controlled one leaves
    // input alone and leaves the active list.
    hero->gameObject()->SetActive(false);
    EXPECT_FALSE(heroInput->inputSubscribed);
    bot->gameObject()->SetActive(false);
    EXPECT_FALSE(bot->components->controllerPlayer->inputSubscribed);
    EXPECT_TRUE(ActorControllerAi::aiControllers.empty());
}

}  // namespace
}  // namespace actortest
