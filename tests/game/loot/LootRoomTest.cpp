// Loot between clients of an in-process room server: every client rolls its own copy's death for
// the local player, nothing about loot goes on the wire, and a death forged by a member that does not own the
// actor drops nothing.
#include "tests/game/network/RoomRig.h"

#include <gmock/gmock.h>

#include "game/core/GameConstants.h"
#include "game/loot/LootCur.h"
#include "game/loot/LootManager.h"
#include "game/loot/LootSpawner.h"
#include "game/session/GameManager.h"

namespace loottest {
namespace {

using multiplayer::NetworkSession;
using VDR::ActorData;

constexpr std::int32_t kLocal = 7;

class LootRoom : public nettest::RoomRig {
protected:
    static int Coins() { return static_cast<int>(engine::FindObjectsOfType<VDR::LootCur>().size()); }
};

TEST_F(LootRoom, EachClientRollsItsOwnDeathAndAForgedDeathDropsNothing) {
    VDR::GameManager::SetLocalPlayerId(kLocal);
    VDR::GameManager::SetLocalTeamId(0);
    NetworkSession& a = Join("Ann");
    NetworkSession& b = Join("Ben");
    engine::GameObject* npc = Spawn(
        a, "ActorNpcEnemy",
        BotRecord(VDR::GameConstants::ENEMY_PLAYER_ID, VDR::GameConstants::ENEMY_TEAM_ID).Write(), true);
    ASSERT_NE(npc, nullptr);
    const std::int32_t id = ViewOf(npc);
    ASSERT_TRUE(FramesUntil([&] { return CopyOn(b, id) && CopyOn(b, id)->actor->IsStarted(); }));
    ActorData& here = *npc->GetComponent<ActorData>();
    ActorData& there = *CopyOn(b, id);
    Frames(3);

    // A member that does not own the actor announces its death in the local player's name.
    net::NetworkClient& liar = BareJoin("Liar");
    std::shared_ptr<net::View> view = liar.GetView(id);
    ASSERT_TRUE(view);
    EXPECT_TRUE(liar.Rpc(*view, "ActorDeathRPC", net::RpcTarget::Others, {net::Value(kLocal)}));
    Frames(5);
    EXPECT_TRUE(Logged("ActorDeathRPC for view " + std::to_string(id) + " from player " +
                       std::to_string(liar.LocalActorNr()) + ", who does not control it"));
    EXPECT_FALSE(here.actor->isDead());
    EXPECT_FALSE(there.actor->isDead());
    EXPECT_EQ(here.components->lootSpawner->drops + there.components->lootSpawner->drops, 0);
    EXPECT_EQ(Coins(), 0);

    // The local player kills it on its owner: the owner rolls, and the copy rolls again when the
    // death reaches it, each for its own client's player.
    const int value = here.GetLootValue(VDR::LootManager::CurrentClassLevel());
    ASSERT_GE(value, 1);
    const int piles = (value + 199) / 200;
    // What a watching member hears of it: the death, and no object or call about loot.
    std::vector<std::string> calls;
    int made = 0;
    liar.SetInstantiateHandler([&](const net::ViewPtr&) { ++made; });
    for (const net::ViewPtr& v : liar.Views())
        v->SetRpcHandler([&](const net::RpcCall& c) { calls.push_back(c.method); });
    engine::Ref<ActorData> copy(&there);
    Hit(here, "Body", 1e6f, kLocal, 0, 1);
    ASSERT_TRUE(here.actor->isDead());
    EXPECT_EQ(Coins(), piles);
    ASSERT_TRUE(FramesUntil([&] { return !copy.IsLive(); }));
    EXPECT_EQ(Coins(), 2 * piles);
    Frames(5);
    EXPECT_EQ(made, 0);
    EXPECT_THAT(calls, ::testing::Contains("ActorDeathRPC"));
    EXPECT_THAT(calls, ::testing::Each(::testing::Not(::testing::HasSubstr("Loot"))));
}

}  // namespace
}  // namespace loottest
