// A match's score as the other clients hear it.
#include "tests/game/network/RoomRig.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/actor/ActorStatsManager.h"
#include "game/actor/Hit.h"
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
