// What a member that lies can make another client build or show: master-only templates, every
// shipped template, a character in another's name.
#include "tests/game/network/RoomRig.h"

#include <filesystem>

#include "platform/engine/SceneManager.h"

#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/Hit.h"
#include "game/audio/SoundsContainer.h"
#include "game/data/GameModeDataContainer.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/loot/LootManager.h"
#include "game/match/Director.h"
#include "game/match/ScoreCounter.h"

namespace nettest {
namespace {

class RoomForgery : public RoomRig {};

// A character's shown name is its owner's, whatever its record says.
TEST_F(RoomForgery, ACharacterShowsItsOwnersNameNotItsRecords) {
    NetworkSession& a = Join("Ann");
    NetworkSession& b = Join("Ben");
    ActorSpawnData record = BotRecord(0, 0);
    record.aiDriven = false;
    record.displayName = "Ann";
    engine::GameObject* ben = Spawn(b, "ActorPlayer", record.Write(), false);
    ASSERT_NE(ben, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return CopyOn(a, ViewOf(ben)) != nullptr; }));
    EXPECT_EQ(CopyOn(a, ViewOf(ben))->displayName, "Ben");
    EXPECT_EQ(ben->GetComponent<ActorData>()->displayName, "Ben");
}

// Every shipped template made by a member as its own object: the master-only ones are built
// nowhere, the match keeps the master's director, and one data object stays, the effects and
// loot the creations asked for on it beside the data and the sounds.
TEST_F(RoomForgery, EveryTemplateFromAMemberLeavesTheMastersDirectorAndOneDataContainer) {
    NetworkSession& a = Join("Ann");
    engine::GameObject* real = Spawn(a, "DirectorDeathmatch", {}, true);
    ASSERT_NE(real, nullptr);
    Frames(2);
    ASSERT_EQ(Director::Instance(), real->GetComponent<Director>());
    const size_t containers = engine::FindObjectsOfType<ItemsStatsContainer>().size();

    net::NetworkClient& liar = BareJoin("Liar");
    for (const auto& file : std::filesystem::directory_iterator(VDR_SOURCE_DIR "/content/templates")) {
        if (file.path().extension() != ".json") continue;
        liar.Instantiate(file.path().stem().string(), Vector3(0, 0, 0), Quaternion::identity, {});
        Frames(2);  // inside the server's rate
    }
    Frames(30);
    EXPECT_EQ(Director::Instance(), real->GetComponent<Director>());
    EXPECT_EQ(engine::FindObjectsOfType<Director>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<ItemsStatsContainer>().size(), containers);
    // And across a scene load: the data container is the one kept.
    ASSERT_TRUE(engine::SceneManager::LoadScene("ArenaColosseum"));
    Frames(3);
    EXPECT_EQ(engine::FindObjectsOfType<ItemsStatsContainer>().size(), containers);
    engine::GameObject* data = ItemsStatsContainer::GetInstance()->gameObject();
    ASSERT_NE(LootManager::GetInstance(), nullptr);
    EXPECT_EQ(LootManager::GetInstance()->gameObject(), data);
    for (const auto* sounds : engine::FindObjectsOfType<SoundsContainer>(true))
        EXPECT_EQ(sounds->gameObject(), data);
    EXPECT_TRUE(Logged("only the master client makes it, as a room object"));
}

// A member's own characters dying one after another, each naming Ann as the killer, as their
// owner may: one live character at a time, the next only after the respawn time, and only the
// death of a character this game saw Ann strike, however long before, counts.
TEST_F(RoomForgery, FedDeathsCreditNothingWithoutTheKillersHit) {
    NetworkSession& a = Join("Ann");
    ASSERT_NE(Spawn(a, "DirectorDeathmatch", {}, true), nullptr);
    engine::GameObject* annCounter = Spawn(a, "ScoreCounter", {false, std::int32_t(0)}, false);
    ASSERT_NE(annCounter, nullptr);
    ScoreCounter& ann = *annCounter->GetComponent<ScoreCounter>();
    Frames(2);

    net::NetworkClient& liar = BareJoin("Liar");
    liar.Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, {false, std::int32_t(0)});
    ActorSpawnData record = BotRecord(0, 0);
    record.aiDriven = false;
    const auto character = [&] {
        net::ViewPtr v =
            liar.Instantiate("ActorPlayer", Vector3(0, 0, 4), Quaternion::identity, record.Write());
        Frames(5);
        return v;
    };
    const auto die = [&](const net::ViewPtr& v) {
        liar.Rpc(*v, "ActorDeathRPC", net::RpcTarget::Others, {net::Value(ann.playerId)});
        Frames(3);
        liar.Destroy(*v);
        Frames(3);
    };
    const auto taken = [](const net::ViewPtr& v) {
        const ActorData* d = ActorData::FindByActorId(v->ViewId());
        return d && d->gameObject()->activeSelf();
    };
    const net::ViewPtr first = character();
    EXPECT_TRUE(taken(first));
    const net::ViewPtr second = character();
    EXPECT_FALSE(taken(second));
    EXPECT_TRUE(Logged("already has a live one"));
    die(first);
    const net::ViewPtr third = character();
    EXPECT_FALSE(taken(third));
    EXPECT_TRUE(Logged("within the respawn time"));
    EXPECT_EQ(ann.kills, 0) << "a death without Ann's hit";

    Frames(int(GameModeDataContainer::GetActiveGameMode()->respawnCooldown / kDt) + 1);
    const net::ViewPtr fourth = character();
    ASSERT_TRUE(taken(fourth));
    ActorData::FindByActorId(fourth->ViewId())
        ->statsManager->ApplyDamage(VDR::Hit{
            .attackerActorId = 999999, .attackerPlayerId = ann.playerId, .attackerTeamId = 99, .damage = 1});
    // Well after the blow this game saw: the fatal one may be a blow only the victim's game saw.
    Frames(int(8 / kDt));
    die(fourth);
    EXPECT_EQ(ann.kills, 1);
    ScoreCounter* liarCounter = ScoreCounter::FindByPlayerId(std::stoi(liar.UserId()));
    ASSERT_NE(liarCounter, nullptr);
    EXPECT_EQ(liarCounter->deaths, 0) << "the liar's own counter is its own to stream";
}

// A counter's owner may stream any count of kills, and a player who comes in later has nothing
// else to go by for the kills before it came: it shows the master's count once the master tells
// it, and a count from any other member changes nothing.
TEST_F(RoomForgery, ALateJoinerShowsTheMastersCountNotTheOwnersClaim) {
    bareClients.push_back(std::make_unique<net::NetworkClient>(Settings("Ann"), network.ClientFactory()));
    net::NetworkClient& master = *bareClients.back();
    master.Connect();
    ASSERT_TRUE(FramesUntil([&] { return master.State() == net::ClientState::ConnectedToMaster; }));
    net::RoomOptions options;
    options.publishUserId = true;
    master.CreateRoom(std::string("arena"), options);
    ASSERT_TRUE(FramesUntil([&] { return master.InRoom(); }));
    net::NetworkClient& liar = BareJoin("Liar");
    net::ViewPtr claimed =
        liar.Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, {false, std::int32_t(0)});
    claimed->AddObserver({[](net::StreamWriter& w) {
                              w.SendNext(net::Value(std::uint8_t(1 << 3)));
                              w.SendNext(net::Value(std::int16_t(77)));
                          },
                          nullptr});
    Frames(10);

    NetworkSession& ben = Network::Configure(Settings("Ben"), network.ClientFactory());
    ASSERT_TRUE(ben.ConnectAndJoin("127.0.0.1", kPort, "Ben", "arena"));
    ScoreCounter* copy = nullptr;
    // Alone, the owner's first stream is the past.
    ASSERT_TRUE(FramesUntil([&] {
        copy = ScoreCounter::FindByPlayerId(std::stoi(liar.UserId()));
        return copy && copy->kills == 77;
    }));
    liar.Rpc(*claimed, "CreditedKillsRPC", net::RpcTarget::Others, {net::Value(std::int32_t(77))});
    Frames(10);
    EXPECT_TRUE(Logged("not the master client's count: ignored"));
    master.RpcToPlayer(*master.GetView(claimed->ViewId()), ben.client().LocalActorNr(), "CreditedKillsRPC",
                       {net::Value(std::int32_t(0))});
    ASSERT_TRUE(FramesUntil([&] { return copy->kills == 0; }));
    Frames(10);
    EXPECT_EQ(copy->kills, 0) << "the owner's stream goes on claiming 77";
}

}  // namespace
}  // namespace nettest
