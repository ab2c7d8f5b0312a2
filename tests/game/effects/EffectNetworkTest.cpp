// "EffectRPC" from both ends: what the owning client sends (packing, resend schedule, the resend
// to a joining player) and what a copy does with a call (only from the actor's owner, times kept
// at 0 or more), plus the registry's content and its refusals.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/effects/ActorEffectDataDamage.h"
#include "game/combat/effects/ActorEffectDataHold.h"
#include "game/combat/effects/EffectMessage.h"
#include "game/data/GameDatabase.h"
#include "game/network/ActorNetworkAgent.h"
#include "tests/game/effects/EffectsTest.h"

namespace effectstest {
namespace {

class EffectNetwork : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        Floor();
        // Records 3 and 200 are synced and 4 isn't, so the tests can tell which effects are sent.
        Record<ActorEffectDataStun>(3, [](ActorEffectData& r) { r.networkSync = true; });
        Record<ActorEffectDataDamageInstant>(200, [](ActorEffectData& r) { r.networkSync = true; });
        Record(4);  // stays on this client
    }
    // A character controlled here, in a room.
    ActorData& Owned() {
        ActorData& a = Target(kOther, 0);
        // Outside a room nothing would be sent, so the tests put the agent in one by hand.
        agent(a).inRoom = true;
        return a;
    }
    // The copy of a character that player 2 controls.
    ActorData& Copy() {
        ActorData* a = Spawn("ActorNpcEnemy", {5, 0, 0}, kOther, 0);
        // Ownership is taken away before the first frames run, so the actor starts up as a copy.
        a->GetComponent<ActorNetworkAgent>()->viewIsMine = false;
        Frames(3);
        // Calls are accepted from this player only; the tests send as 2 for the owner and as 3 for
        // a stranger.
        agent(*a).viewOwnerActor = 2;
        agent(*a).inRoom = true;
        return *a;
    }
    static ActorNetworkAgent& agent(ActorData& a) {
        return *a.components->networkAgent.As<ActorNetworkAgent>();
    }
};

// A value is multiplied by ten, cut towards zero and limited to 16 bits: 0.05 gives 0, -0.15 gives
// -1, and 4000 would be 40000 but stops at 32767. Converting a float that doesn't fit, or NaN, to
// an integer is undefined in C++, so the limits must be applied before the conversion.
TEST_F(EffectNetwork, ValuesTravelAsSaturatedTenths) {
    struct Case {
        float value;
        std::int16_t packed;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case c : {Case{2.3f, 23}, Case{0.05f, 0}, Case{-0.15f, -1}, Case{4000, 32767},
                         Case{-4000, -32768}, Case{inf, 32767}, Case{-inf, -32768}, Case{std::nanf(""), 0}})
        EXPECT_EQ(EffectMessage::Pack(c.value), c.packed) << c.value;
    EXPECT_FLOAT_EQ(EffectMessage::Unpack(32767), 3276.7f);
    // -20 would be -2 s; times, unlike other values, are raised to 0 on arrival.
    EXPECT_FLOAT_EQ(EffectMessage::UnpackTime(-20), 0);
}

TEST_F(EffectNetwork, TheOwnerSendsSyncedEffectsAndAtMostOneRefreshASecond) {
    ActorData& a = Owned();
    // The unsynced effect goes first and leaves no trace: the one send counted below is the
    // stun's.
    Apply(a, Act(4, 1, 5));
    Apply(a, Act(3, 2.5f, 4000, 1.25f, 0.5f), 11, 21, 31);
    ASSERT_EQ(agent(a).sentEffects.size(), 1u);
    // A reference into the vector, to be used only before the next send, because growth may move
    // the entries.
    const ActorNetworkAgent::SentEffect& s = agent(a).sentEffects[0];
    EXPECT_EQ(s.playerId, 21);
    EXPECT_EQ(s.teamId, 31);
    EXPECT_EQ(s.effectId, 3);
    EXPECT_EQ(s.time, 32767) << "a long buff arrives as 3276.7 s, never negative";
    // 1.25 s is 12.5 tenths and is cut to 12.
    EXPECT_EQ(s.secondaryTime, 12);
    EXPECT_EQ(s.power, 25);
    EXPECT_EQ(s.coefficient, 5);
    // 0 means that the call isn't aimed at a single player; the resend below fills in a player's
    // number.
    EXPECT_EQ(s.toPlayer, 0);

    // Three refreshes within the first second: one more send, in the first frame past 1 s.
    for (int i = 0; i < 3; ++i) {
        Frames(10);
        Apply(a, Act(3, 1, 1));
    }
    // The loop took 0.6 s. These 19 frames reach 0.98 s, still inside the first second, and the
    // next two reach 1.02 s.
    Frames(19);
    EXPECT_EQ(agent(a).sentEffects.size(), 1u);
    Frames(2);
    EXPECT_EQ(agent(a).sentEffects.size(), 2u);
    // Nothing is left to send after the one refresh. The 1 s refreshes haven't cut the long stun
    // short either: it still runs for the resend below.
    Frames(100);
    EXPECT_EQ(agent(a).sentEffects.size(), 2u);

    // A player comes in: the running synced effects go to that player alone.
    Apply(a, Act(200, 30, 5));
    // Taken after record 200 was applied, so that its own first send isn't counted as part of the
    // resend.
    const size_t before = agent(a).sentEffects.size();
    agent(a).ResendState(4);
    // Two sends, for 3 and 200. Effect 4 has run about 3 of its 5 s and is left out because it
    // isn't synced.
    ASSERT_EQ(agent(a).sentEffects.size(), before + 2);
    for (size_t i = before; i < agent(a).sentEffects.size(); ++i)
        EXPECT_EQ(agent(a).sentEffects[i].toPlayer, 4);
}

TEST_F(EffectNetwork, ACopyTakesEffectsOnlyFromTheActorsOwner) {
    ActorData& copy = Copy();
    ActorAnimationManager& animation = *copy.components->animationManager;
    // The arguments are player, team, effect id, then time, secondary time, power and coefficient
    // in tenths. Only the sender differs from the accepted call below, so the sender alone
    // decides.
    agent(copy).EffectRPC(21, 31, 3, 23, 0, 10, 0, {.senderActor = 3});  // a third client forges it
    EXPECT_EQ(Running(copy, 3), nullptr);
    EXPECT_FALSE(animation.stunned);
    EXPECT_EQ(agent(copy).droppedCalls, 1);
    bool logged = false;
    for (const std::string& l : logs) logged = logged || l.find("EffectRPC") != std::string::npos;
    EXPECT_TRUE(logged);

    agent(copy).EffectRPC(21, 31, 3, 23, 0, 10, 0, {.senderActor = 2});
    ActorEffectBase* stun = Running(copy, 3);
    ASSERT_NE(stun, nullptr);
    EXPECT_FLOAT_EQ(stun->EffectTimeLeft(), 2.3f);
    EXPECT_FLOAT_EQ(stun->EffectPower(), 1);
    // The call carries the source's player and team but no actor, so the source actor stays 0.
    EXPECT_EQ(stun->SourceActorId(), 0);
    EXPECT_EQ(stun->SourcePlayerId(), 21);
    EXPECT_TRUE(animation.stunned) << "the copy is held";
    EXPECT_TRUE(agent(copy).sentEffects.empty()) << "a copy never sends";
    // 116 frames are 2.32 s, just past the 2.3 s that were sent.
    Frames(116);
    EXPECT_FALSE(animation.stunned);

    // A negative time starts nothing that lasts; an id no record has adds nothing.
    agent(copy).EffectRPC(21, 31, 3, -50, -1, 0, 0, {.senderActor = 2});
    ASSERT_NE(Running(copy, 3), nullptr);
    // -50 would be -5 s and is raised to 0, so the stun exists until the next frame ends it.
    EXPECT_FLOAT_EQ(Running(copy, 3)->EffectTimeLeft(), 0);
    Frames(1);
    EXPECT_EQ(Running(copy, 3), nullptr);
    agent(copy).EffectRPC(21, 31, 77, 50, 0, 0, 0, {.senderActor = 2});
    EXPECT_TRUE(Effects(copy).effects().empty());

    // The owning client ignores calls for its own actor.
    ActorData& own = Owned();
    // Makes the sender match the owner, so the call is ignored because the actor is controlled
    // here and not because of a wrong sender.
    agent(own).viewOwnerActor = 2;
    agent(own).EffectRPC(21, 31, 3, 23, 0, 10, 0, {.senderActor = 2});
    EXPECT_EQ(Running(own, 3), nullptr);
}

// ---- the registry ----

class EffectRecords : public EffectsTest {
protected:
    std::vector<std::string> problems;
    // Wraps the bare entries in the file's outer object and collects the complaints of this call
    // only. The database is passed along so that references to items can be checked too.
    std::vector<EffectsDataContainer::Record> Parse(const std::string& records) {
        problems.clear();
        return EffectsDataContainer::Parse("{\"effectsData\": [" + records + "]}", "effects.json",
                                           &GameDatabase::Get(), problems);
    }
    // Looks for a part of a message, so the cases need to give only the piece that matters.
    bool Names(const std::string& what) const {
        for (const std::string& p : problems)
            if (p.find(what) != std::string::npos) return true;
        return false;
    }
};

TEST_F(EffectRecords, TheShippedRecordsLoadAndEveryFamilyIsThere) {
    const auto& records = EffectsDataContainer::ContentRecords();
    std::vector<std::string> kinds;
    for (const auto& r : records) kinds.push_back(r->kind);
    // The empty kind is the plain record without a family of its own.
    for (const char* kind :
         {"", "damageInstant", "damageOverTime", "damageOverTimeWasps", "demageToHealing", "freeze",
          "regenRelative", "regenHealth", "regenMana", "regenStamina", "regenHealthAbsolute", "removeEffects",
          "restoreStamina", "revive", "slowDown", "stun", "weaponBuff"})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    // The registry on the shared data object finds them by id.
    ASSERT_NE(EffectsDataContainer::GetEffectData(3), nullptr);
    EXPECT_EQ(EffectsDataContainer::GetEffectData(3)->kind, "stun");
    // An id that no record has gives null and doesn't throw, so callers must check the result.
    EXPECT_EQ(EffectsDataContainer::GetEffectData(9999), nullptr);
    EXPECT_EQ(EffectsDataContainer::GetInstance()->gameObject()->name(), "GameDataContainer");
    EXPECT_EQ(EffectsDataContainer::GetInstance(), EffectsDataContainer::GetInstance());
}

TEST_F(EffectRecords, BrokenRecordsAreRefusedNamingFileAndRecord) {
    struct Case {
        std::string records, problem;
    };
    const std::string ok = R"({"id": 1, "kind": "stun"})";
    // One broken record makes the whole text yield nothing: the first two cases also hold a valid
    // record, yet the result is empty. Messages give the index in the list and, where the entry
    // has one, its id.
    for (const Case& c : {
             Case{ok + ", " + ok, "effectsData[1] (id 1): a second record with id 1"},
             Case{ok + ", null", "effectsData[1]: empty entry"},
             Case{R"({"id": 300, "networkSync": true})",
                  "(id 300): a synced record's id must be from 0 to 255"},
             Case{R"({"id": 5, "vfxPrefab": "Vfx_EffectAura"})",
                  "(id 5): field vfxPrefab needs attachToPrimary"},
             Case{R"({"id": 5, "vfxPrefab": "Vfx_WeaponGlow", "attachToPrimary": 1})",
                  "has no VisualEffectBase"},
             // A hit's impact comes from the pool and only its effect hands it back; a weapon's
             // effect is fitted by its item visual.
             Case{R"({"id": 5, "vfxWeaponImpactPrefab": "Vfx_WeaponGlow"})",
                  "(id 5): field vfxWeaponImpactPrefab: template \"Vfx_WeaponGlow\" has no VisualEffectBase"},
             Case{R"({"id": 5, "vfxWeaponPrefab": "Vfx_EffectBurst"})",
                  "(id 5): field vfxWeaponPrefab: template \"Vfx_EffectBurst\" has no item visual"},
             Case{R"({"id": 5, "vfxPrefab": "../secrets", "attachToPrimary": 1})", "(id 5)"},
             Case{R"({"id": 19, "kind": "weaponBuff"})",
                  "(id 19): field actorEffectDataWeapon must name another"},
             Case{R"({"id": 6, "kind": "teleport"})", "(id 6): unknown kind \"teleport\""},
             Case{R"({"id": 6, "updateCooldown": -1})", "(id 6): field updateCooldown"},
             Case{R"({"id": 6, "updateCooldown": "Infinity"})", "(id 6): field updateCooldown"},
             Case{R"({"id": 6, "restrictions": {"forbidAtack": 1}})",
                  "restrictions: unknown field \"forbidAtack\""},
         }) {
        EXPECT_TRUE(Parse(c.records).empty()) << c.records;
        EXPECT_TRUE(Names("effects.json: ")) << c.records;
        EXPECT_TRUE(Names(c.problem)) << c.records << "\n" << (problems.empty() ? "" : problems.front());
    }
    problems.clear();
    // Text that breaks off is reported as a problem like any other and doesn't throw, even with no
    // database given.
    EXPECT_TRUE(
        EffectsDataContainer::Parse("{\"effectsData\": [", "effects.json", nullptr, problems).empty());
    EXPECT_TRUE(Names("effects.json: not readable JSON"));
}

TEST_F(EffectRecords, ItemsMustNameRecordsThatExistWithValuesAMessageCarries) {
    // The shipped items name records 1 to 7 and 18; without them every one is named.
    Parse(R"({"id": 1, "kind": "regenHealthAbsolute"})");
    // The lookup goes from the items to the records: the single record here is valid, and the
    // complaints are about items whose effects aren't in the list.
    EXPECT_TRUE(Names("sItems item 2 names absent effect record 3"));
    EXPECT_TRUE(Names("consumablesItems item 103 names absent effect record 7"));
    // The space at the end matters: without it the text would also match a message about record
    // 18.
    EXPECT_FALSE(Names("record 1 "));
}

}  // namespace
}  // namespace effectstest
