// Score counters: creation checks, the flagged stream, registries and rankings.
#include "tests/game/match/MatchTest.h"

#include "game/actor/EquipmentSet.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/DirectorDeathmatch.h"
#include "platform/multiplayer/NetworkStream.h"

namespace matchtest {
namespace {

// Takes score counters through offline rooms: creation data is checked, records pass from owner to
// follower, deaths credit killers, and game over freezes the counts. Write and Read run the same
// serialize method in opposite directions, so a record can be carried between counters by hand.
// Followers are built on plain objects, which makes them copies this client does not own. The
// registries are static and shared by all counters, so tests that look a follower up by id enter
// it in countersByPlayerId themselves.
class ScoreCounterTest : public MatchTest {
protected:
    // Each call counts as a send: it uses up the pending changes, so writing twice in a row gives
    // a bare mask the second time.
    static net::ValueArray Write(ScoreCounter& c) {
        net::StreamWriter writer;
        multiplayer::NetworkStream stream(writer);
        c.OnNetworkSerializeView(stream, {});
        return writer.values();
    }
    // Errors in the record are thrown out of here to the caller, which the malformed cases need.
    static void Read(ScoreCounter& c, const net::ValueArray& values) {
        net::StreamReader reader(values);
        multiplayer::NetworkStream stream(reader);
        c.OnNetworkSerializeView(stream, {});
    }
};

TEST_F(ScoreCounterTest, WritesCarryAllFieldsFirstThenOnlyWhatChangedAndAFollowerAppliesThem) {
    OfflineRoom(std::int16_t(10));
    ScoreCounter* owner = PlayerCounter();
    Frames(1);
    const net::ValueArray first = Write(*owner);
    // The mask 31 is 1 + 2 + 4 + 8 + 16, five fields, so the record is the mask and five values in
    // bit order. Bit 1 is active, 4 the score, 8 the kills and 16 the deaths.
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[0], net::Value(std::uint8_t(31)));
    EXPECT_EQ(first[1], net::Value(true));
    EXPECT_EQ(first[2], net::Value(std::uint8_t(0)));
    EXPECT_EQ(first[4], net::Value(std::int16_t(0)));
    // With nothing changed the record is still sent, as a mask of 0 with no values.
    EXPECT_EQ(Write(*owner), (net::ValueArray{std::uint8_t(0)}));
    owner->score = 120;
    owner->kills = 5;
    // The mask is 12: the score as 32 bits, then the kills as 16 bits. Unchanged fields take no
    // place in the record.
    EXPECT_EQ(Write(*owner), (net::ValueArray{std::uint8_t(4 | 8), std::int32_t(120), std::int16_t(5)}));

    // A follower (no view of its own) applies the record; a deactivation zeroes it.
    ScoreCounter* follower = GameObject::Create("Follower")->AddComponent<ScoreCounter>();
    Read(*follower, first);
    EXPECT_TRUE(follower->active);
    Read(*follower, {std::uint8_t(4 | 8 | 16), std::int32_t(120), std::int16_t(5), std::int16_t(3)});
    EXPECT_EQ(follower->score, 120);
    EXPECT_EQ(follower->deaths, 3);
    // The record holds only the active flag; the follower zeroes its counts itself, as none were
    // sent.
    Read(*follower, {std::uint8_t(1), false});
    EXPECT_FALSE(follower->active);
    EXPECT_EQ(follower->score, 0);
    EXPECT_EQ(follower->kills, 0);

    // Malformed records change nothing.
    follower->score = 7;
    // Bit 4 promises a 32-bit score but a 16-bit value follows, so the cast fails before the score
    // is touched.
    EXPECT_THROW(Read(*follower, {std::uint8_t(4), std::int16_t(9)}), net::InvalidCastError);
    // 0x24 is 32 + 4, and 32 lies outside the five known fields. The score value itself is well
    // formed, so a score still at 7 shows that the mask is checked before anything is applied.
    EXPECT_THROW(Read(*follower, {std::uint8_t(0x24), std::int32_t(9)}), std::runtime_error);
    EXPECT_EQ(follower->score, 7);
    // The owner ignores what others would stream for it.
    Read(*owner, {std::uint8_t(4), std::int32_t(999)});
    EXPECT_EQ(owner->score, 120);
}

TEST_F(ScoreCounterTest, CreationDataIsCheckedBeforeAnyRegistryChanges) {
    OfflineRoom(std::int16_t(10));
    // The arguments are the player id, the team, the level and whether to activate the counter.
    ScoreCounter* bot = BotCounter(-1000001, 1, 7, false);
    ASSERT_NE(bot, nullptr);
    EXPECT_TRUE(bot->isBot);
    EXPECT_EQ(bot->playerName, "Bot -1000001");
    EXPECT_EQ(bot->level, 7);
    EXPECT_EQ(bot->appearance->str, 5);
    EXPECT_FALSE(bot->active) << "bots wait for their spawner";
    // A bot is ranked from its creation on, even while it is inactive.
    EXPECT_EQ(ScoreCounter::botRanking.size(), 1u);

    // The room flag picks how the counter is made: as a room object, the way bots are, or as the
    // local player's own object.
    struct Case {
        const char* what;
        bool room;
        net::ValueArray data;
    };
    net::ValueArray shortBot = BotData(-1000002, 0, "b", 1);
    // Only the length is wrong here; the entries that remain are those of a valid bot.
    shortBot.resize(37);
    net::ValueArray mistyped = BotData(-1000003, 0, "b", 1);
    // One entry of the wrong type is enough to refuse the whole counter.
    mistyped[30] = net::Value(std::int32_t(2));
    const Case cases[] = {
        {"37 entries", true, shortBot},
        {"a mistyped entry", true, mistyped},
        {"a room counter that is no bot's", true, {false, std::int32_t(5)}},
        {"a player's counter claiming to be a bot", false, BotData(-1000004, 0, "b", 1)},
        {"a player's counter with extra entries", false, {false, std::int32_t(0), std::int32_t(1)}},
        {"a bot id already taken", true, BotData(-1000001, 0, "again", 1)},
        {"no entries", false, {}},
    };
    for (const Case& c : cases) {
        // Sizes are taken anew for each case, before the counter is made, so a registration left
        // half done would show as a difference.
        const std::size_t all = ScoreCounter::allCounters.size();
        const std::size_t ids = ScoreCounter::countersByPlayerId.size();
        GameObject* go =
            c.room
                ? Network::InstantiateRoomObject("ScoreCounter", Vector3::zero, Quaternion::identity, c.data)
                : Network::Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, c.data);
        // Refusal does not stop the object from being made: it exists, but its counter is marked
        // refused and stands in no registry.
        ASSERT_NE(go, nullptr) << c.what;
        EXPECT_TRUE(go->GetComponent<ScoreCounter>()->refused()) << c.what;
        EXPECT_EQ(ScoreCounter::allCounters.size(), all) << c.what;
        EXPECT_EQ(ScoreCounter::countersByPlayerId.size(), ids) << c.what;
        EXPECT_EQ(ScoreCounter::botRanking.size(), 1u) << c.what;
    }
    // The attempt to take this id again has not displaced its first holder.
    EXPECT_EQ(ScoreCounter::FindByPlayerId(-1000001), bot);
}

// A refused counter stays off the board whatever its stream says (a refused second counter of a
// player once showed on every other board as a nameless row with that player's count).
TEST_F(ScoreCounterTest, ARefusedCounterShowsNothingItsStreamSays) {
    OfflineRoom(std::int16_t(10));
    ScoreCounter* bot = BotCounter(-1000001, 1);
    ASSERT_NE(bot, nullptr);
    // A first record carries every field, the active flag among them, so it would put the refused
    // counter on the board if it were applied.
    const net::ValueArray record = Write(*bot);
    GameObject* go = Network::InstantiateRoomObject("ScoreCounter", Vector3::zero, Quaternion::identity,
                                                    BotData(-1000001, 0, "again", 1));
    ASSERT_NE(go, nullptr);
    ScoreCounter* refused = go->GetComponent<ScoreCounter>();
    ASSERT_TRUE(refused->refused());
    Read(*refused, record);
    EXPECT_FALSE(refused->active);
    ASSERT_EQ(ScoreCounter::activeCounters.size(), 1u);
    EXPECT_EQ(ScoreCounter::activeCounters[0].TryGet(), bot);
}

TEST_F(ScoreCounterTest, RegistriesRankingsAndScoreOnlyOnTheOwner) {
    OfflineRoom(std::int16_t(10));
    GameManager::SetLocalPlayerId(0);
    GameManager::SetLocalTeamId(1);
    // Without a counter of one's own the position is -1, and without any counter the average level
    // is 1.
    EXPECT_EQ(ScoreCounter::MyPositionPersonal(), -1);
    EXPECT_EQ(ScoreCounter::GetAverageLevel(), 1);
    ScoreCounter* mine = PlayerCounter();
    mine->teamId = 1;
    ScoreCounter* a = BotCounter(-1000001, 1, 2);
    ScoreCounter* b = BotCounter(-1000002, 0, 3);
    Frames(1);
    mine->level = 2;
    EXPECT_EQ(ScoreCounter::GetAverageLevel(), 2) << "levels 2, 2, 3: 2.33";
    // Inactive counters drop out of the average, which leaves the levels 2 and 3. Together with
    // the 3.5 below this pins the rounding: rounding halves up would give 3 here, and cutting off
    // would give 3 there.
    mine->SetActive(false);
    EXPECT_EQ(ScoreCounter::GetAverageLevel(), 2) << "2.5 rounds to even";
    b->level = 4;
    a->level = 3;
    EXPECT_EQ(ScoreCounter::GetAverageLevel(), 4) << "3.5 rounds to even";
    mine->SetActive(true);

    a->score = 50;
    b->score = 80;
    mine->score = 10;
    // Positions count from 0. The scores are 80, 50 and 10, so two counters stand ahead overall,
    // but only the one with 50 is on team 1.
    EXPECT_EQ(ScoreCounter::MyPositionPersonal(), 2);
    EXPECT_EQ(ScoreCounter::MyPositionInTeam(), 1) << "one team mate ahead";
    std::int32_t same = 0, other = 0;
    // The counts are relative to the team passed in: two counters on team 1, one elsewhere.
    ScoreCounter::CountActiveByTeam(1, same, other);
    EXPECT_EQ(same, 2);
    EXPECT_EQ(other, 1);

    ScoreCounter::AddScore(-1000002, 5);
    EXPECT_EQ(b->score, 85);
    ScoreCounter* follower = GameObject::Create("Follower")->AddComponent<ScoreCounter>();
    follower->playerId = 55;
    // Registered by hand so that AddScore finds it; the score must then stay at 0 for want of
    // ownership, not because the id is unknown.
    ScoreCounter::countersByPlayerId[55] = follower;
    ScoreCounter::AddScore(55, 5);
    EXPECT_EQ(follower->score, 0) << "a copy that does not own the counter waits for its stream";

    // A counter that goes removes only its own id entry.
    ScoreCounter* stale = GameObject::Create("Stale")->AddComponent<ScoreCounter>();
    // This counter bears the bot's id without being the one registered under it, so its end must
    // leave the bot's entry alone.
    stale->playerId = -1000001;
    engine::DestroyImmediate(stale->gameObject());
    EXPECT_EQ(ScoreCounter::FindByPlayerId(-1000001), a);
    engine::DestroyImmediate(a->gameObject());
    EXPECT_EQ(ScoreCounter::FindByPlayerId(-1000001), nullptr);
    // The local player's counter and the second bot remain; the follower was never activated.
    EXPECT_EQ(ScoreCounter::activeCount, 2);
}

TEST_F(ScoreCounterTest, DeathTimeIsStampedOnlyAtTheCountersOwnDeath) {
    OfflineRoom(std::int16_t(10));
    // Each bot's team is its own id, so the kill below is not one between team mates.
    ScoreCounter* a = BotCounter(-1000001, -1000001);
    ScoreCounter* b = BotCounter(-1000002, -1000002);
    ActorData* victim = Spawn("ActorBot", {0, 0, 0}, -1000001, -1000001);
    Frames(3);
    Kill(*victim, -1000002, -1000002, 77);
    Frames(1);
    EXPECT_GT(a->deathTime, 0);
    // -60 is what a counter holds before its first death; the killer's time must not move with the
    // victim's.
    EXPECT_EQ(b->deathTime, -60.0);
    EXPECT_EQ(b->score, 10);
    EXPECT_EQ(b->kills, 0) << "without a director no kill counts";
}

// A death credits its killer once per the victim player's respawn: a player feeding deaths gains
// its killer no more than dying in play would, and a killer out of the match gains nothing.
TEST_F(ScoreCounterTest, KillsAreCreditedOncePerRespawnAndOnlyToPlayersInTheMatch) {
    OfflineRoom(std::int16_t(50));
    const float cooldown = GameModeDataContainer::GetActiveGameMode()->respawnCooldown;
    ASSERT_NE(MakeDirector<DirectorDeathmatch>("DirectorDeathmatch"), nullptr);
    ScoreCounter* victim = BotCounter(-1000001, -1000001);
    ScoreCounter* killer = BotCounter(-1000002, -1000002);
    // Registered but left inactive, so it can be named as a killer without being in the match.
    ScoreCounter* benched = BotCounter(-1000003, -1000003, 0, false);
    Frames(2);
    // Spawns a new body for the same victim player each round and steps a frame before and after
    // the kill, so every death is handled on its own.
    const auto feed = [&](int killerId, int count) {
        for (int i = 0; i < count; ++i) {
            ActorData* body = Spawn("ActorBot", {float(i), 0, 3}, -1000001, -1000001);
            Frames(1);
            Kill(*body, killerId, killerId, 77);
            Frames(1);
        }
    };
    // One honest death counts; five more within the cooldown add nothing, deaths all the same.
    feed(-1000002, 6);
    EXPECT_EQ(killer->kills, 1);
    EXPECT_EQ(victim->deaths, 6);
    // Once the victim could have respawned, its next death counts again.
    Frames(int(cooldown / kFrame) + 1);
    // The wait is cut to whole frames, so the one added frame carries it past the cooldown.
    feed(-1000002, 1);
    EXPECT_EQ(killer->kills, 2);
    // A killer whose counter is not in the match is credited nothing.
    Frames(int(cooldown / kFrame) + 1);
    // The cooldown was waited out again, so only the killer's absence from the match can keep this
    // death from counting.
    feed(-1000003, 1);
    EXPECT_EQ(benched->kills, 0);
}

// Another's counter shows the kills this client saw credited: an owner streaming more is held to them.
TEST_F(ScoreCounterTest, AFollowerShowsNoMoreKillsThanItSawCredited) {
    OfflineRoom(std::int16_t(50));
    ASSERT_NE(MakeDirector<DirectorDeathmatch>("DirectorDeathmatch"), nullptr);
    ScoreCounter* victim = BotCounter(-1000001, -1000001);
    ASSERT_NE(victim, nullptr);
    ScoreCounter* follower = GameObject::Create("Follower")->AddComponent<ScoreCounter>();
    follower->playerId = 55;
    ScoreCounter::countersByPlayerId[55] = follower;
    Read(*follower, {std::uint8_t(1 | 8), true, std::int16_t(0)});  // its first record: no past
    Frames(2);
    Read(*follower, {std::uint8_t(8), std::int16_t(77)});
    EXPECT_EQ(follower->kills, 0) << "77 claimed, none seen";
    ActorData* body = Spawn("ActorBot", {0, 0, 3}, -1000001, -1000001);
    Frames(1);
    // No new record arrives after this kill. The follower must remember the claim of 77 and show
    // the smaller of claimed and seen: 1.
    Kill(*body, 55, 55, 77);
    Frames(1);
    EXPECT_EQ(follower->kills, 1) << "one seen, 77 claimed";
    Read(*follower, {std::uint8_t(8), std::int16_t(1)});
    EXPECT_EQ(follower->kills, 1);
    Read(*follower, {std::uint8_t(8), std::int16_t(0)});
    EXPECT_EQ(follower->kills, 0) << "the owner's lower count is taken: it may have been reset";
}

// At game over the owner's counts stop where they stand and are final: the board shows them,
// and nothing after the whistle (a kill, points, a level) moves them; a death still times its
// respawn.
TEST_F(ScoreCounterTest, AtGameOverTheOwnersCountsStopAndAreFinal) {
    OfflineRoom(std::int16_t(50));
    auto* director = MakeDirector<DirectorDeathmatch>("DirectorDeathmatch");
    ASSERT_NE(director, nullptr);
    ScoreCounter* victim = BotCounter(-1000001, -1000001);
    // Level 3 gives the late SetLevel(9) something to be told apart from.
    ScoreCounter* killer = BotCounter(-1000002, -1000002, 3);
    Frames(2);
    // Waiting for the respawn ends each kill, so the rule of one credit per respawn cannot be what
    // holds back the second one.
    const auto kill = [&] {
        ActorData* body = Spawn("ActorBot", {0, 0, 3}, -1000001, -1000001);
        Frames(1);
        Kill(*body, -1000002, -1000002, 77);
        AwaitRespawn();
    };
    kill();
    ASSERT_EQ(killer->kills, 1);
    EXPECT_FALSE(ScoreCounter::AllActiveFinal());
    director->DeclareGameOver(true, -1000002);
    // The director deals with the declared end during a frame; the counts are checked as final
    // only after that.
    Frames(1);
    ASSERT_TRUE(director->gameOverHandled);
    EXPECT_TRUE(killer->IsFinal() && victim->IsFinal() && ScoreCounter::AllActiveFinal());
    const std::int32_t score = killer->score;
    const double diedAt = victim->deathTime;
    kill();
    // Points and levels reach the counter by calls of their own, so each is tried besides the
    // kill.
    ScoreCounter::AddScore(-1000002, 10);
    killer->SetLevel(9);
    EXPECT_EQ(killer->kills, 1);
    EXPECT_EQ(killer->score, score);
    EXPECT_EQ(killer->level, 3);
    EXPECT_EQ(victim->deaths, 1);
    EXPECT_GT(victim->deathTime, diedAt) << "its respawn is still timed";
}

}  // namespace
}  // namespace matchtest
