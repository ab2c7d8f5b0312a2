// A match's score as the other clients hear it.
#include "tests/game/network/RoomRig.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/Hit.h"
#include "game/core/EventsManager.h"
#include "game/match/Director.h"
#include "game/match/ScoreCounter.h"
#include "game/session/GameManager.h"
#include "platform/engine/SceneManager.h"

namespace nettest {
namespace {

class MatchEnd : public RoomRig {
protected:
    // How many rows the board has for player `id`.
    static long RowsOf(std::int32_t id) {
        return std::count_if(ScoreCounter::activeCounters.begin(), ScoreCounter::activeCounters.end(),
                             [&](const auto& ref) { return ref.TryGet() && ref.TryGet()->playerId == id; });
    }
    // Ann in the room and Ben's game with two counters: the first shown here (null if it never
    // was), the second made after it and refused while the first stands.
    struct TwoCounters {
        net::NetworkClient* ben = nullptr;
        std::int32_t id = 0;
        net::ViewPtr first, second;
        ScoreCounter* shown = nullptr;
    };
    TwoCounters BenWithTwoCounters() {
        Join("Ann");
        net::NetworkClient& ben = BareJoin("Ben");
        TwoCounters c;
        c.ben = &ben;
        c.id = std::stoi(ben.UserId());
        c.first =
            ben.Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, {false, std::int32_t(0)});
        if (!FramesUntil([&] { return (c.shown = ScoreCounter::FindByPlayerId(c.id)) != nullptr; })) return c;
        c.second =
            ben.Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, {false, std::int32_t(0)});
        Frames(5);
        return c;
    }
};

// The kill that ends a match reaches every client before its game over: the victim's game sends
// the death before its own handlers (the director's count among them) end the match. The other
// way round, the killer's game stopped counting at the game over and missed the kill that won it.
TEST_F(MatchEnd, TheWinningKillReachesEveryClientBeforeItsGameOver) {
    NetworkSession& ann = Join("Ann");
    ASSERT_TRUE(ann.client().SetRoomProperties({{"ms", net::Value(std::int16_t(1))}}));
    ASSERT_NE(Spawn(ann, "DirectorTeamDeathmatch", {}, true), nullptr);
    engine::GameObject* bot = Spawn(ann, "ActorPlayer", BotRecord(-1000001, 1).Write(), true);
    ASSERT_NE(bot, nullptr);
    net::NetworkClient& ben = BareJoin("Ben");
    ben.SetLocalPlayerProperties({{"t", net::Value(std::int32_t(0))}});
    ben.Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, {false, std::int32_t(0)});
    ScoreCounter* killer = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        killer = ScoreCounter::FindByPlayerId(std::stoi(ben.UserId()));
        return killer && killer->active && killer->teamId == 0 && ben.Views().size() >= 3;
    }));
    std::vector<std::string> heard;
    for (const net::ViewPtr& v : ben.Views())
        v->SetRpcHandler([&](const net::RpcCall& call) { heard.push_back(call.method); });

    ActorStatsManager& stats = *bot->GetComponent<ActorData>()->statsManager;
    stats.ApplyDamage(VDR::Hit{
        .attackerActorId = 999999, .attackerPlayerId = killer->playerId, .attackerTeamId = 0, .damage = 1});
    stats.DieKilledBy(killer->playerId);
    const auto at = [&](const char* method) {
        return std::find(heard.begin(), heard.end(), method) - heard.begin();
    };
    ASSERT_TRUE(FramesUntil([&] { return at("GameOverRPC") < std::ptrdiff_t(heard.size()); }))
        << "the kill did not end the match";
    EXPECT_LT(at("ActorDeathRPC"), at("GameOverRPC"));
}

// Two kills in the frame that ends the match: every game puts each death on the side of the
// whistle that the victim's own game saw. The master's bot that dies after its game over is said
// so before its death goes out; another game's character dying by its word lies before the
// whistle here too, though its death reaches this game after the game-over call ran, and one its
// game says came after lies after.
TEST_F(MatchEnd, EveryGamePutsADeathOnTheSideOfTheWhistleItsOwnGameSaw) {
    NetworkSession& ann = Join("Ann");
    ASSERT_TRUE(ann.client().SetRoomProperties({{"ms", net::Value(std::int16_t(1))}}));
    ASSERT_NE(Spawn(ann, "DirectorTeamDeathmatch", {}, true), nullptr);
    engine::GameObject* winning = Spawn(ann, "ActorPlayer", BotRecord(-1000001, 1).Write(), true);
    engine::GameObject* late = Spawn(ann, "ActorPlayer", BotRecord(-1000002, 1).Write(), true, {3, 0, 0});
    ASSERT_TRUE(winning && late);
    net::NetworkClient& ben = BareJoin("Ben");
    ben.SetLocalPlayerProperties({{"t", net::Value(std::int32_t(0))}});
    ben.Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, {false, std::int32_t(0)});
    // Ben's character, and Cyd's in a game of his own.
    net::NetworkClient& cyd = BareJoin("Cyd");
    std::vector<net::ViewPtr> chars;
    for (net::NetworkClient* c : {&ben, &cyd}) {
        ActorSpawnData record = BotRecord(std::stoi(c->UserId()), 0);
        record.aiDriven = false;
        chars.push_back(c->Instantiate("ActorPlayer", Vector3(0, 0, 4.0f * float(chars.size() + 1)),
                                       Quaternion::identity, record.Write()));
    }
    ScoreCounter* killer = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        killer = ScoreCounter::FindByPlayerId(std::stoi(ben.UserId()));
        return killer && killer->active && ben.Views().size() >= 5 && CopyOn(ann, chars[0]->ViewId()) &&
               CopyOn(ann, chars[1]->ViewId());
    }));
    const std::int32_t bensActor = CopyOn(ann, chars[0]->ViewId())->actorId;
    const std::int32_t cydsActor = CopyOn(ann, chars[1]->ViewId())->actorId;
    // What Ben's game hears of Ann's calls, by view, and the side of the whistle of each death here.
    std::vector<std::pair<std::int32_t, std::string>> heard;
    for (const net::ViewPtr& v : ben.Views())
        v->SetRpcHandler(
            [&heard, id = v->ViewId()](const net::RpcCall& call) { heard.emplace_back(id, call.method); });
    struct Sides {
        std::map<std::int32_t, bool> after;
        void OnKilled(ActorData& victim, int) {
            after[victim.actorId] = victim.statsManager->DiedAfterGameOver();
        }
    } sides;
    std::map<std::int32_t, bool>& after = sides.after;
    EventsManager::AddActorKilledListener({&sides, &Sides::OnKilled});

    const std::int32_t winningActor = winning->GetComponent<ActorData>()->actorId,
                       winningView = ViewOf(winning);
    const std::int32_t lateActor = late->GetComponent<ActorData>()->actorId, lateView = ViewOf(late);
    // One frame: the winning kill, whose count ends the match on Ann, then her second bot.
    for (engine::GameObject* bot : {winning, late}) {
        ActorStatsManager& stats = *bot->GetComponent<ActorData>()->statsManager;
        stats.ApplyDamage(VDR::Hit{.attackerActorId = 999999,
                                   .attackerPlayerId = killer->playerId,
                                   .attackerTeamId = 0,
                                   .damage = 1});
        stats.DieKilledBy(killer->playerId);
    }
    // Ben's character died before his game heard the whistle; Cyd's after his game had.
    ben.Rpc(*chars[0], "ActorDeathRPC", net::RpcTarget::Others, {net::Value(std::int32_t(-1000001))});
    ASSERT_TRUE(FramesUntil([] { return Director::Instance()->gameOverHandled; }));
    cyd.Rpc(*chars[1], "DeathAfterGameOverRPC", net::RpcTarget::Others);
    cyd.Rpc(*chars[1], "ActorDeathRPC", net::RpcTarget::Others, {net::Value(std::int32_t(-1000001))});
    ASSERT_TRUE(FramesUntil([&] { return after.size() == 4; })) << after.size();

    EXPECT_FALSE(after[winningActor]);
    EXPECT_TRUE(after[lateActor]);
    EXPECT_FALSE(after[bensActor]);
    EXPECT_TRUE(after[cydsActor]);
    const auto calls = [&](std::int32_t view) {
        std::vector<std::string> out;
        for (const auto& [id, method] : heard)
            if (id == view && method.find("Death") != std::string::npos) out.push_back(method);
        return out;
    };
    EXPECT_EQ(calls(winningView), std::vector<std::string>{"ActorDeathRPC"});
    EXPECT_EQ(calls(lateView), (std::vector<std::string>{"DeathAfterGameOverRPC", "ActorDeathRPC"}));
    // The team has the one point that ended the match.
    EXPECT_EQ(Director::Instance()->redScore, 1);
    EventsManager::RemoveActorKilledListener({&sides, &Sides::OnKilled});
}

// A game that comes into the room before its maker's match has started loads that same match:
// the maker's start neither clears what the joiner made (its one score counter) nor asks it to load
// the scene again, which gave it a second counter. A restart clears the old match for everyone.
TEST_F(MatchEnd, AJoinerBeforeTheMakersStartKeepsItsOneCounterUntilARestart) {
    NetworkSession& ann = Join("Ann");
    ASSERT_TRUE(ann.client().SetRoomProperties({{"s", net::Value(std::uint8_t{1})},
                                                {"m", net::Value(std::uint8_t{0})},
                                                {"d", net::Value(std::uint8_t{1})},
                                                {"b", net::Value(false)}}));
    // Ann's game loads the room's match, holding what arrives meanwhile, as a joined room loads.
    ann.client().LoadLevel("ArenaColosseum");
    net::NetworkClient& ben = BareJoin("Ben");
    const std::int32_t id = std::stoi(ben.UserId());
    ben.Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, {false, std::int32_t(0)});
    // The score counters Ben's game holds of its own making.
    const auto bensCounters = [&] {
        const auto views = ben.Views();
        return std::count_if(views.begin(), views.end(), [&](const net::ViewPtr& v) {
            return v->CreatorActorNr() == ben.LocalActorNr() &&
                   v->Instantiation().templateName == "ScoreCounter";
        });
    };
    Frames(5);
    ASSERT_EQ(bensCounters(), 1);

    ASSERT_TRUE(engine::SceneManager::LoadScene("ArenaColosseum"));
    GameManager* first = GameManager::GetInstance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return Director::Instance() && ScoreCounter::FindByPlayerId(id); }));
    Frames(10);
    EXPECT_EQ(bensCounters(), 1);
    EXPECT_EQ(RowsOf(id), 1);

    // A restart clears the old match for everyone: Ben's game is to load the new one.
    first->RestartMatch();
    ASSERT_TRUE(
        FramesUntil([&] { return GameManager::GetInstance() && GameManager::GetInstance() != first; }));
    Frames(10);
    EXPECT_EQ(bensCounters(), 0);
    EXPECT_EQ(ScoreCounter::FindByPlayerId(id), nullptr);
}

// Another game's second counter (its reload's, made while the first one's destruction is still on
// its way) takes the first one's place when that goes: refusing it for good left the player with no
// row on the board. While the first stands, and its owner writes only the first, the second waits.
TEST_F(MatchEnd, AnotherGamesSecondCounterTakesTheFirstOnesPlaceWhenItGoes) {
    const auto [ben, id, first, second, shown] = BenWithTwoCounters();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(ScoreCounter::FindByPlayerId(id), shown);
    EXPECT_EQ(RowsOf(id), 1);
    EXPECT_TRUE(Logged("player " + std::to_string(id) + " already has a counter"));

    ben->Destroy(*first);
    ScoreCounter* taken = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        taken = ScoreCounter::FindByPlayerId(id);
        return taken && taken != shown;
    })) << "no counter took the first one's place";
    EXPECT_FALSE(taken->refused());
    EXPECT_TRUE(taken->active);
    EXPECT_EQ(taken->playerName, "Ben");
    EXPECT_EQ(RowsOf(id), 1);
    // Its stream shows from then on, but for kills nobody here saw credited.
    second->AddObserver({[](net::StreamWriter& w) {
                             w.SendNext(net::Value(std::uint8_t(1 << 2 | 1 << 3)));
                             w.SendNext(net::Value(std::int32_t(40)));
                             w.SendNext(net::Value(std::int16_t(77)));
                         },
                         nullptr});
    EXPECT_TRUE(FramesUntil([&] { return taken->score == 40; }));
    EXPECT_EQ(taken->kills, 0);
}

// A game's first counter that its reload left here and nobody destroys writes nothing; its second
// one, which its owner writes, takes the place: the player's row shows what its game counts.
TEST_F(MatchEnd, AnotherGamesSecondCounterTakesThePlaceOnceItsOwnerWritesIt) {
    const auto [ben, id, first, live, stale] = BenWithTwoCounters();
    ASSERT_NE(stale, nullptr);
    ASSERT_EQ(ScoreCounter::FindByPlayerId(id), stale);
    live->AddObserver({[](net::StreamWriter& w) {
                           w.SendNext(net::Value(std::uint8_t(1 << 2)));
                           w.SendNext(net::Value(std::int32_t(30)));
                       },
                       nullptr});
    ScoreCounter* shown = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        shown = ScoreCounter::FindByPlayerId(id);
        return shown && shown != stale && shown->score == 30;
    }));
    EXPECT_TRUE(stale->refused());
    EXPECT_EQ(RowsOf(id), 1);
}

}  // namespace
}  // namespace nettest
