#include "tests/game/network/RoomRig.h"

#include <deque>
#include <map>

#include "game/core/GameConstants.h"
#include "game/network/MasterClientManager.h"
#include "game/services/SettingsManager.h"
#include "game/session/GameManager.h"
#include "platform/engine/system/Prefs.h"

namespace nettest {
namespace {

// Round trips from a script: the client's own, one per sample, and what the server measures of
// each player, by name.
class ScriptedPings : public MasterClientManager {
public:
    std::deque<int> pings;
    std::map<std::string, float> measured;

protected:
    int RoundTripMs() const override {
        auto& p = const_cast<std::deque<int>&>(pings);
        if (p.empty()) return 100;
        const int v = p.front();
        p.pop_front();
        return v;
    }
    float PingOf(const net::Player& player) const override {
        auto it = measured.find(player.nickname);
        return it == measured.end() ? kUnpublishedPing : it->second;
    }
};

class MasterDuties : public RoomRig {
protected:
    NetworkSession* a = nullptr;
    ScriptedPings* manager = nullptr;

    void SetUp() override {
        RoomRig::SetUp();
        a = &Join("Ann");
        manager = engine::GameObject::Create("MasterClientManager")->AddComponent<ScriptedPings>();
        // The match scene's game manager carries out the disconnect that the manager asks for.
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    // Frames of one second: the sampling takes one sample per frame.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            now += 1.0;
            server->Service(0);
            for (auto& c : bareClients) c->Service();
            engine::Runtime::Step(1.0);
            for (auto& c : bareClients) c->SendOutgoingCommands();
            server->Service(0);
        }
    }
    // A member that publishes `ping` of itself and, in its match, streams a view of its own, as a
    // game streams its character and counter; one still loading streams nothing.
    net::NetworkClient& Peer(const std::string& name, std::optional<net::Value> ping, bool inMatch = true) {
        net::NetworkClient& c = BareJoin(name);
        if (ping) c.SetLocalPlayerProperties({{"p", *ping}});
        if (inMatch)
            c.Instantiate("Mark", {}, engine::Quaternion::identity, {})
                ->AddObserver({[](net::StreamWriter& w) { w.SendNext(net::Value(true)); }, nullptr});
        Frames(3);
        return c;
    }
    std::optional<float> Published() const {
        const net::Player* me = a->client().LocalPlayer();
        return me ? me->Get<float>("p") : std::nullopt;
    }
};

TEST_F(MasterDuties, MeanOfTenSamplesIsPublishedAndTwoHundredIsAllowed) {
    engine::Prefs::SetString(SettingsManager::kManualRegionKey, "eu");
    manager->pings = {150, 150, 150, 150, 150, 250, 250, 250, 250, 250};
    manager->StartPingSampling();
    Seconds(9);
    EXPECT_FALSE(Published());
    Seconds(1);
    ASSERT_TRUE(Published());
    EXPECT_FLOAT_EQ(*Published(), 200);
    EXPECT_TRUE(a->client().InRoom());
    EXPECT_EQ(engine::Prefs::GetString(SettingsManager::kManualRegionKey), "eu");
}

TEST_F(MasterDuties, TooSlowOnAHandPickedRegionDisconnects) {
    engine::Prefs::SetString(SettingsManager::kManualRegionKey, "eu");
    manager->pings = std::deque<int>(10, 201);
    manager->StartPingSampling();
    Seconds(11);
    EXPECT_EQ(engine::Prefs::GetString(SettingsManager::kManualRegionKey), "");
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::DISCONNECT_REASON_ID), 2);
    EXPECT_FALSE(a->client().IsConnected());
    EXPECT_FALSE(manager->handOverRunning);
}

// 15 s after its measurement the master hands over to the player with the shortest round trip
// the server measured (ties to the earlier player), whatever each says of itself; nobody the
// server has not measured is ever chosen, nor one the server does not see in play, however near.
TEST_F(MasterDuties, HandsOverToTheShortestMeasuredRoundTripFifteenSecondsAfterSampling) {
    Peer("Loading", net::Value(1.0f), false);
    Peer("NoPing", net::Value(1.0f));
    net::NetworkClient& fast = Peer("Fast", net::Value(300.0f));
    Peer("AlsoFast", net::Value(-1.0f));
    manager->measured = {{"Ann", 120}, {"Loading", 5}, {"Fast", 50}, {"AlsoFast", 50}};
    manager->pings = std::deque<int>(10, 120);
    manager->StartPingSampling();
    Seconds(10);
    ASSERT_TRUE(manager->handOverRunning);
    Seconds(14);
    EXPECT_TRUE(a->client().IsMasterClient());
    Seconds(2);
    EXPECT_FALSE(a->client().IsMasterClient());
    EXPECT_EQ(a->client().CurrentRoom()->masterClientId, fast.LocalActorNr());
    EXPECT_FALSE(manager->handOverRunning);
}

// The role moves only to a player clearly nearer than the master (30 ms shorter and at most half):
// round trips between near equals are noise, and a hand-over on noise would only come back. A
// member that says its ping is -1, measured as what it is, is no nearer.
struct NearerCase {
    const char* name;
    float master, other;
    bool handsOver;
};
class MasterHandOver : public MasterDuties, public ::testing::WithParamInterface<NearerCase> {};

TEST_P(MasterHandOver, OnlyToAPlayerClearlyNearer) {
    Peer("Other", net::Value(-1.0f));
    manager->measured = {{"Ann", GetParam().master}, {"Other", GetParam().other}};
    manager->pings = std::deque<int>(10, int(GetParam().master));
    manager->StartPingSampling();
    Seconds(10 + 16);
    EXPECT_EQ(a->client().IsMasterClient(), !GetParam().handsOver);
}

INSTANTIATE_TEST_SUITE_P(RoundTrips, MasterHandOver,
                         ::testing::Values(NearerCase{"NoiseOnOneMachine", 12, 3, false},
                                           NearerCase{"ALiarAsNearAsTheMaster", 40, 38, false},
                                           NearerCase{"NearerNotByHalf", 100, 60, false},
                                           NearerCase{"ClearlyNearer", 100, 45, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MasterDuties, KeepsTheRoleWhileBestThenChecksEverySixtySeconds) {
    Peer("Peer", std::nullopt);
    manager->measured = {{"Ann", 120}, {"Peer", 300}};
    manager->pings = std::deque<int>(10, 120);
    manager->StartPingSampling();
    Seconds(10 + 16);
    EXPECT_TRUE(a->client().IsMasterClient());
    manager->measured["Peer"] = 20;
    Seconds(58);
    EXPECT_TRUE(a->client().IsMasterClient());
    Seconds(3);
    EXPECT_FALSE(a->client().IsMasterClient());
}

TEST_F(MasterDuties, AloneNeverHandsOverAndARestartSamplesFromZero) {
    manager->pings = {900, 900, 900, 900, 900, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
    manager->StartPingSampling();
    Seconds(5);
    manager->StartPingSampling();  // a master change within the first ten seconds
    Seconds(9);
    EXPECT_FALSE(Published());
    Seconds(1);
    ASSERT_TRUE(Published());
    EXPECT_FLOAT_EQ(*Published(), 100);
    Seconds(80);
    EXPECT_TRUE(a->client().IsMasterClient());
    EXPECT_TRUE(manager->handOverRunning);
}

}  // namespace
}  // namespace nettest
