#include "tests/game/network/AgentRig.h"
#include "tests/game/network/ForgedCalls.h"
#include "tests/game/network/RoomRig.h"

#include "game/actor/ActorController.h"
#include "game/actor/ActorControllerAi.h"
#include "game/actor/ActorCustomizer.h"
#include "game/actor/EquipmentSet.h"
#include "game/actor/NetworkTransformSync.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/EventsManager.h"
#include "tests/game/abilities/AbilityKit.h"

#include <cmath>
#include <limits>
#include <vector>

namespace nettest {
namespace {

class ActorNetwork : public RoomRig {};

// A bot made by the master client and a player's character arrive on the other client set up from
// their records, and the owners' streams keep health, weapons, team and aim in step.
TEST_F(ActorNetwork, CopiesAreSetUpFromTheirRecordsAndFollowTheStream) {
    NetworkSession& a = Join("Ann");
    NetworkSession& b = Join("Ben");
    {
        Network::Scope scope(b);
        b.client().SetLocalPlayerProperties({{"t", net::Value(std::int32_t(1))}});
    }
    Frames(3);
    engine::GameObject* bot = Spawn(a, "ActorBot", BotRecord(-1000000, 0).Write(), true, {3, 0, 0});
    ASSERT_NE(bot, nullptr);
    // A player's own record claims a bot's id, a team and a bonus: only its owner says who it is.
    ActorSpawnData forged = BotRecord(-1000000, 5);
    forged.levelBonus = 9;
    engine::GameObject* ben = Spawn(b, "ActorPlayer", forged.Write(), false, {-3, 0, 0});
    ASSERT_NE(ben, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return CopyOn(b, ViewOf(bot)) && CopyOn(a, ViewOf(ben)); }));
    Frames(5);

    ActorData& botHere = *bot->GetComponent<ActorData>();
    ActorData& botThere = *CopyOn(b, ViewOf(bot));
    EXPECT_TRUE(botHere.isMine);
    EXPECT_FALSE(botThere.isMine);
    EXPECT_FALSE(botThere.isHuman);
    EXPECT_EQ(botThere.playerId, -1000000);
    EXPECT_EQ(botThere.teamId, 0);
    EXPECT_NE(botThere.gameObject()->name().find("_Team_0"), std::string::npos);
    ASSERT_TRUE(botThere.equipmentSet);
    EXPECT_EQ(botThere.actorId, botHere.actorId);

    ActorData& benThere = *CopyOn(a, ViewOf(ben));
    EXPECT_TRUE(benThere.isHuman);
    EXPECT_EQ(benThere.playerId, std::stoi(b.client().UserId()));
    EXPECT_EQ(benThere.teamId, 1);
    EXPECT_EQ(benThere.tempLevelBonus, 0);

    botHere.SetHealth(botHere.GetHealthMax() - 9);
    botHere.SetTeam(1);
    Agent(botHere).SetDrawnWeapons(11, 2);
    Frames(5);
    EXPECT_GT(botHere.GetHealthMax(), 9);
    EXPECT_EQ(botThere.GetHealthMax(), botHere.GetHealthMax());
    EXPECT_EQ(botThere.GetHealth(), botHere.GetHealthMax() - 9);
    EXPECT_EQ(botThere.teamId, 1);
    EXPECT_EQ(Agent(botThere).weaponPrimaryId, 11);
    // The bot's controller streams the yaw it turns to; once it settles the copy shows the same.
    botHere.transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    EXPECT_TRUE(FramesUntil([&] {
        return std::abs(Agent(botThere).GetRotationHorizontal() - Agent(botHere).GetRotationHorizontal()) <=
                   1.5f &&
               std::abs(Agent(botHere).GetRotationHorizontal() - botHere.transform()->localEulerAngles().y) <=
                   1.5f;
    }));
}

// An ability that counts the shots other clients spawned for it.
struct SpawnCounter : Ability {
    int spawns = 0;
    void OnRemoteSpawn(float lag, const Quaternion& rotation, const Vector3& position, int extra) override {
        Ability::OnRemoteSpawn(lag, rotation, position, extra);
        ++spawns;
    }
};

struct KillCounter {
    int kills = 0;
    std::vector<int> killers;
    void OnKilled(ActorData& /*victim*/, int killer) {
        ++kills;
        killers.push_back(killer);
    }
};

// The master's clean-up reaches the server before a creation another client sent before it heard
// of it: that client destroys its creation again, so it stands on no client (a player's score
// counter left that way once showed beside the one its reload made).
TEST_F(ActorNetwork, ACreationCrossingTheMastersCleanUpIsGoneEverywhere) {
    NetworkSession& a = Join("Ann");
    NetworkSession& b = Join("Ben");
    ASSERT_TRUE(a.client().IsMasterClient());
    {
        Network::Scope scope(a);
        ASSERT_TRUE(a.DestroyAll());
    }
    engine::GameObject* late = Spawn(b, "ScoreCounter", {false, std::int32_t(0)}, false);
    ASSERT_NE(late, nullptr);
    const std::int32_t id = ViewOf(late);
    Frames(10);
    EXPECT_EQ(a.FindView(id), nullptr);
    EXPECT_EQ(b.FindView(id), nullptr);
    NetworkSession& c = Join("Cyd");  // and the server's buffer holds nothing of it
    EXPECT_EQ(c.FindView(id), nullptr);
}

class ActorCalls : public RoomRig {
protected:
    NetworkSession* a = nullptr;
    NetworkSession* b = nullptr;
    engine::GameObject* bot = nullptr;
    ActorData* here = nullptr;
    ActorData* there = nullptr;

    void SetUp() override {
        RoomRig::SetUp();
        a = &Join("Ann");
        b = &Join("Ben");
        bot = Spawn(*a, "ActorBot", BotRecord(-1000000, 0).Write(), true, {3, 0, 0});
        ASSERT_NE(bot, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return CopyOn(*b, ViewOf(bot)); }));
        Frames(3);
        here = bot->GetComponent<ActorData>();
        there = CopyOn(*b, ViewOf(bot));
        // The copy's ability 2 (not one the bot is equipped with), the one the calls below name.
        thereAbility = &abilitytest::AbilityKit::Give<SpawnCounter>(*there, kit.Item(2));
        Frames(1);  // its idle tick: ready, off the ticking list
    }
    abilitytest::AbilityKit kit;
    Ability* thereAbility = nullptr;
    int ThereSpawns() const {
        auto* c = dynamic_cast<SpawnCounter*>(thereAbility);
        return c ? c->spawns : -1;
    }
    ActorController* ThereController() { return there->actor->GetCurrentController(); }
    ActorAbilitiesManager& ThereAbilities() { return *there->components->abilitiesManager; }
    ActorEffectsManager& ThereEffects() { return *there->components->effectsManager; }
};

// The owner's one-off events reach the copy, each handed to the part it concerns.
TEST_F(ActorCalls, OwnersEventsReachTheCopy) {
    ActorNetworkAgent& owner = Agent(*here);
    ASSERT_NE(ThereController(), nullptr);
    owner.SendMovement(1);
    owner.SendMovement(0);
    owner.SendMovement(2);  // no such move
    owner.SendEffect(7, 1, 3, 2.5f, 1, 4, 0.5f);
    owner.SendEffect(7, 1, 300, 1, 1, 1, 1);  // not a byte: refused here
    owner.SendAbility(2);
    owner.SendAbility(999);                                                       // no such ability item
    owner.SendProjectileSpawn(true, 2, Vector3::zero, Quaternion::identity, -1);  // at the origin: full too
    owner.SendProjectileSpawn(true, 2, {1, 0, 0}, Quaternion::identity, -1);
    owner.SendProjectileSpawn(true, 999, {1, 0, 0}, Quaternion::identity, -1);
    Frames(3);
    EXPECT_EQ(Agent(*there).jumpsReplayed, 1);
    EXPECT_EQ(Agent(*there).rollsReplayed, 1);
    ASSERT_EQ(ThereEffects().effects().size(), 1u);
    const ActorEffectBase& e = *ThereEffects().effects()[0];
    EXPECT_EQ(e.SourceActorId(), 0);
    EXPECT_EQ(e.SourcePlayerId(), 7);
    EXPECT_EQ(e.EffectData()->id, 3);
    EXPECT_NEAR(e.EffectTimeLeft(), 2.5f, 0.1f);  // less the frames it has run since
    EXPECT_FLOAT_EQ(e.DamageToPowerCoeff(), 0.5f);
    EXPECT_TRUE(Logged("effect id 300"));
    EXPECT_TRUE(thereAbility->isActive);
    EXPECT_EQ(ThereAbilities().currentAbility, thereAbility);
    EXPECT_EQ(ThereSpawns(), 2) << "an ability's spawn always carries its pose";
    EXPECT_TRUE(Logged("names no ability item 999"));
    // The sender applied nothing to itself through the network.
    EXPECT_TRUE(here->components->effectsManager->effects().empty());
}

// A client that does not control the bot (nor anyone's character) has every kind of call dropped,
// logged, and nothing changes; the state stream of a non-owner never reaches the copy either.
TEST_F(ActorCalls, ForgedCallsChangeNothing) {
    net::NetworkClient& mallory = BareJoin("Mallory");
    Frames(3);
    std::shared_ptr<net::View> view = mallory.GetView(ViewOf(bot));
    ASSERT_TRUE(view);
    const int jumps = Agent(*there).jumpsReplayed;
    const float health = there->GetHealth();
    const auto calls = ForgedActorCalls(2);
    for (const auto& [method, args] : calls)
        EXPECT_TRUE(mallory.Rpc(*view, method, net::RpcTarget::Others, args));
    Frames(4);
    EXPECT_EQ(Agent(*there).droppedCalls, int(calls.size()));
    EXPECT_EQ(Agent(*here).droppedCalls, 0);  // the owner ignores calls on what it controls
    EXPECT_EQ(Agent(*there).jumpsReplayed, jumps);
    EXPECT_TRUE(ThereEffects().effects().empty());
    EXPECT_FALSE(thereAbility->isActive);
    EXPECT_EQ(thereAbility->charges, 1);
    EXPECT_EQ(thereAbility->cooldownLeft, 0);
    EXPECT_EQ(ThereSpawns(), 0);
    EXPECT_FALSE(there->actor->isDead());
    EXPECT_EQ(there->GetHealth(), health);
    EXPECT_TRUE(Logged("ActorDeathRPC for view " + std::to_string(ViewOf(bot)) + " from player " +
                       std::to_string(mallory.LocalActorNr()) + ", who does not control it"));
}

// The owner's death reaches the copy once and takes the object away everywhere; offline the death
// only removes the character.
TEST_F(ActorCalls, DeathRunsOnceOnEveryClient) {
    const std::int32_t id = ViewOf(bot);
    KillCounter counter;
    EventsManager::AddActorKilledListener({&counter, &KillCounter::OnKilled});
    here->statsManager->Die();
    here->statsManager->Die();
    ASSERT_TRUE(FramesUntil([&] { return !CopyOn(*b, id) && !CopyOn(*a, id); }));
    EventsManager::RemoveActorKilledListener({&counter, &KillCounter::OnKilled});
    EXPECT_EQ(counter.kills, 2);  // once on the owner, once on the copy
    EXPECT_FALSE(Logged("dropped"));
}

// A copy the stream has brought to no health dies on its owner's word, with the killer the owner
// names: a hit landing here in between credits nobody (a late joiner's own character was seen
// taking another's kill that way).
TEST_F(ActorCalls, ACopyAtNoHealthDiesOnItsOwnersWordWithTheOwnersKiller) {
    const std::int32_t id = ViewOf(bot);
    KillCounter counter;
    EventsManager::AddActorKilledListener({&counter, &KillCounter::OnKilled});
    there->SetHealth(0);
    there->statsManager->ApplyDamage(VDR::Hit{.attackerActorId = 0,
                                              .attackerPlayerId = 7,
                                              .attackerTeamId = 1,
                                              .damage = 10,
                                              .ignoreModifiers = true});
    EXPECT_FALSE(there->actor->isDead());
    EXPECT_EQ(counter.kills, 0);
    here->statsManager->DieKilledBy(42);
    ASSERT_TRUE(FramesUntil([&] { return !CopyOn(*b, id); }));
    EventsManager::RemoveActorKilledListener({&counter, &KillCounter::OnKilled});
    EXPECT_EQ(counter.killers, (std::vector<int>{42, 42}));  // the owner, then the copy
}

// When the master client hands over, the new one takes the room's characters: it controls them,
// sends their whole record, and plays no pose it buffered as a remote copy; players' characters
// stay with their owners.
TEST_F(ActorCalls, MasterSwitchHandsRoomCharactersOver) {
    engine::GameObject* ben = Spawn(*b, "ActorPlayer", BotRecord(0, 1).Write(), false, {-3, 0, 0});
    ASSERT_TRUE(FramesUntil([&] { return CopyOn(*a, ViewOf(ben)) != nullptr; }));
    Frames(5);
    ActorData& benThere = *CopyOn(*a, ViewOf(ben));
    auto* sync = there->components->transformSync.TryGet();
    ASSERT_NE(sync, nullptr);
    EXPECT_GT(sync->Buffer().Count(), 0u);
    // A use runs on both copies when control moves.
    ThereAbilities().StartAbilityRemote(2);
    Ability& benUse = abilitytest::AbilityKit::Give(benThere, kit.Item(2));
    benThere.components->abilitiesManager->StartAbilityRemote(2);
    ASSERT_TRUE(thereAbility->isActive);
    ASSERT_TRUE(benUse.isActive);

    {
        Network::Scope scope(*a);
        ASSERT_TRUE(a->client().SetMasterClient(b->client().LocalActorNr()));
    }
    ASSERT_TRUE(FramesUntil([&] { return there->isMine; }));
    EXPECT_EQ(sync->Buffer().Count(), 0u);
    EXPECT_TRUE(there->components->controllerAi->aiEnabled);
    EXPECT_FALSE(thereAbility->isActive);  // the new controller starts with no use running
    EXPECT_FALSE(benThere.isMine);
    EXPECT_TRUE(benUse.isActive);

    // The former owner's copy now follows the new owner.
    ASSERT_TRUE(FramesUntil([&] { return !here->isMine; }));
    there->transform()->SetPositionAndRotation({8, 0, 4}, Quaternion::Euler(0, 90, 0));
    there->SetHealth(there->GetHealthMax() - 3);
    Frames(30);
    EXPECT_LT(Vector3::Distance(here->transform()->position(), there->transform()->position()), 0.5f);
    EXPECT_EQ(here->GetHealth(), there->GetHealth());
}

// A player who joins late gets the whole record from the next two writes, and the snapshots only
// it lacks, once per send interval however many times its counter starts.
TEST_F(ActorCalls, LateJoinerGetsFullRecordAndOneResend) {
    here->SetHealth(here->GetHealthMax() - 7);
    Frames(5);
    NetworkSession& d = Join("Dee");
    ASSERT_TRUE(FramesUntil([&] { return CopyOn(d, ViewOf(bot)) != nullptr; }));
    Frames(3);
    ActorData& late = *CopyOn(d, ViewOf(bot));
    EXPECT_TRUE(late.equipmentSet);
    EXPECT_NE(late.GetHealth(), here->GetHealth());  // nothing changed since: steady writes only

    const double before = Agent(*here).lastResendTime;
    EventsManager::RaiseScoreCounterStarted(d.client().LocalActorNr());
    const double first = Agent(*here).lastResendTime;
    Frame();
    EventsManager::RaiseScoreCounterStarted(d.client().LocalActorNr());  // a later start resends again
    EventsManager::RaiseScoreCounterStarted(d.client().LocalActorNr());  // within the interval: no
    Frames(3);
    EXPECT_EQ(late.GetHealth(), here->GetHealth());
    EXPECT_GT(first, before);
    EXPECT_GT(Agent(*here).lastResendTime, first);
    ASSERT_EQ(Agent(*here).lastResendTimeByPlayer.size(), 1u);
    EXPECT_EQ(Agent(*here).lastResendTimeByPlayer.begin()->first, d.client().LocalActorNr());
    EXPECT_TRUE(Agent(*there).lastResendTimeByPlayer.empty());  // only the owner resends
}

TEST_F(ActorCalls, MinionRecordOfSevenSetsUpWithoutEquipment) {
    ActorSpawnData r;
    r.aiDriven = true;
    r.levelInitial = 4;
    r.levelBonus = 2;
    r.playerId = 9;
    r.teamId = 1;
    r.aiRole = 3;
    engine::GameObject* minion = Spawn(*a, "ActorMinion", r.Write(), true);
    ASSERT_NE(minion, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return CopyOn(*b, ViewOf(minion)) != nullptr; }));
    Frames(2);
    ActorData& copy = *CopyOn(*b, ViewOf(minion));
    EXPECT_EQ(copy.levelInitial, 4);
    EXPECT_EQ(copy.tempLevelBonus, 2);
    EXPECT_EQ(copy.playerId, 9);
    EXPECT_EQ(copy.teamId, 1);
    EXPECT_FALSE(copy.equipmentSet);
    EXPECT_EQ(copy.components->controllerAi->botRole, 3);
    EXPECT_GE(Agent(copy).GetSpawnAge(), 0);
}

// A record of another length, or with one element of the wrong type, sets nothing up: the copy is
// switched off and the reason logged.
TEST_F(ActorCalls, MalformedRecordsChangeNothing) {
    const net::ValueArray good = BotRecord(-1000001, 1).Write();
    std::vector<net::ValueArray> bad = {
        net::ValueArray(good.begin(), good.begin() + 6),
        net::ValueArray(good.begin(), good.begin() + 8),
        net::ValueArray(good.begin(), good.begin() + 39),
        good,
    };
    bad.back()[36] = net::Value(std::int32_t(5));  // a stat as int32
    for (const net::ValueArray& data : bad) {
        SCOPED_TRACE(data.size());
        logs.clear();
        engine::GameObject* go = Spawn(*a, "ActorBot", data, true);
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(FramesUntil([&] {
            NetworkView* v = b->FindView(ViewOf(go));
            return v != nullptr;
        }));
        Frames(2);
        NetworkView* v = b->FindView(ViewOf(go));
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->gameObject()->activeSelf());
        ActorData& copy = *v->gameObject()->GetComponent<ActorData>();
        EXPECT_NE(copy.playerId, -1000001);
        EXPECT_FALSE(copy.equipmentSet);
        EXPECT_TRUE(Logged("refused its spawn record"));
    }
}

// A copy set up a quarter second or more after its owner made it is shown at once; one set up in
// time plays its spawn animation, which shows the body a frame later. A send time in the future
// (or none) counts as no lag.
TEST_F(ActorCalls, LateCopiesShowAtOnceTimelyOnesPlayTheirSpawn) {
    ActorAnimationManager& anim = *there->components->animationManager;
    ActorCustomizer& body = *there->components->customizer;
    anim.spawnAnimationIndex = 500;
    struct Case {
        double lag;
        bool atOnce;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case c : {Case{0.02, false}, Case{0.249, false}, Case{0.25, true}, Case{5, true},
                         Case{-3, false}, Case{nan, false}}) {
        SCOPED_TRACE(c.lag);
        anim.currentActionType = 0;
        anim.pendingAction = false;
        body.SetVisible(false);
        const double sent = std::isnan(c.lag) ? nan : Agent(*there).NetworkTime() - c.lag;
        Agent(*there).OnNetworkInstantiate(net::MessageInfo{a->client().LocalActorNr(), sent});
        EXPECT_EQ(body.visible, c.atOnce);
        EXPECT_EQ(anim.pendingAction && anim.currentActionType == 500, !c.atOnce);
        Frames(2);
        EXPECT_TRUE(body.visible);
    }
}

class OfflineActor : public enginetest::EngineTest {};

TEST_F(OfflineActor, DeathRemovesTheCharacterAndSendsNothing) {
    Character offline(true, false);
    engine::Ref<engine::GameObject> go(offline.go);
    offline.agent->SendDeath(3, false);
    offline.agent->RemoveAfterDeath();
    engine::Runtime::Step(0.02);
    EXPECT_FALSE(go.IsLive());
    for (const std::string& l : logs) EXPECT_EQ(l.find("ActorDeathRPC"), std::string::npos) << l;
}

}  // namespace
}  // namespace nettest
