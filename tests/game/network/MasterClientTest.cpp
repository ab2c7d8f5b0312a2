#include "tests/game/network/RoomRig.h"

#include <deque>

#include "game/core/GameConstants.h"
#include "game/network/MasterClientManager.h"
#include "game/services/SettingsManager.h"
#include "game/session/GameManager.h"
#include "platform/engine/system/Prefs.h"

namespace nettest {
namespace {

// Round trips from a script, one per sample.
class ScriptedPings : public MasterClientManager {
public:
    std::deque<int> pings;

protected:
    int RoundTripMs() const override {
        auto& p = const_cast<std::deque<int>&>(pings);
        if (p.empty()) return 100;
        const int v = p.front();
        p.pop_front();
        return v;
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
    net::NetworkClient& Peer(const std::string& name, std::optional<net::Value> ping) {
        net::NetworkClient& c = BareJoin(name);
        if (ping) c.SetLocalPlayerProperties({{"p", *ping}});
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

// 15 s after its measurement the master hands over to the lowest published ping (ties to the
// earlier player); nobody unpublished or with a ping that is not a float is ever chosen.
TEST_F(MasterDuties, HandsOverToTheLowestPingFifteenSecondsAfterSampling) {
    Peer("NoPing", std::nullopt);
    Peer("Text", net::Value("1"));
    net::NetworkClient& fast = Peer("Fast", net::Value(50.0f));
    Peer("AlsoFast", net::Value(50.0f));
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

TEST_F(MasterDuties, KeepsTheRoleWhileBestThenChecksEverySixtySeconds) {
    net::NetworkClient& peer = Peer("Peer", net::Value(300.0f));
    manager->pings = std::deque<int>(10, 120);
    manager->StartPingSampling();
    Seconds(10 + 16);
    EXPECT_TRUE(a->client().IsMasterClient());
    peer.SetLocalPlayerProperties({{"p", net::Value(20.0f)}});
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
