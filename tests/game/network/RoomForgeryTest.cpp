// What a member that lies can make another client build or show: master-only templates, every
// shipped template, a character in another's name.
#include "tests/game/network/RoomRig.h"

#include <filesystem>

#include "platform/engine/SceneManager.h"

#include "game/data/ItemsStatsContainer.h"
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
// nowhere, the match keeps the master's director, and one data container stays.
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
    EXPECT_TRUE(Logged("only the master client makes it, as a room object"));
}

// A member's own characters dying one after another, each naming Ann as the killer, as their
// owner may: the first counts as a death in play would, the rest within the respawn cooldown not.
TEST_F(RoomForgery, FedDeathsCreditTheirKillerOncePerRespawn) {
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
    std::vector<net::ViewPtr> characters;
    for (int i = 0; i < 6; ++i) {
        characters.push_back(
            liar.Instantiate("ActorPlayer", Vector3(float(i), 0, 4), Quaternion::identity, record.Write()));
        Frames(3);
    }
    Frames(10);
    for (const net::ViewPtr& v : characters) {
        liar.Rpc(*v, "ActorDeathRPC", net::RpcTarget::Others, {net::Value(ann.playerId)});
        Frames(3);
    }
    Frames(10);
    EXPECT_EQ(ann.kills, 1);
    ScoreCounter* liarCounter = ScoreCounter::FindByPlayerId(std::stoi(liar.UserId()));
    ASSERT_NE(liarCounter, nullptr);
    EXPECT_EQ(liarCounter->deaths, 0) << "the liar's own counter is its own to stream";
}

}  // namespace
}  // namespace nettest
