#include "tests/game/network/RoomRig.h"

#include "game/actor/ActorController.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/core/EventsManager.h"
#include "game/network/NetworkTransformSync.h"
#include "game/progress/EquipmentSet.h"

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
    Agent(botHere).SetRotationHorizontal(45);
    Frames(5);
    EXPECT_GT(botHere.GetHealthMax(), 9);
    EXPECT_EQ(botThere.GetHealthMax(), botHere.GetHealthMax());
    EXPECT_EQ(botThere.GetHealth(), botHere.GetHealthMax() - 9);
    EXPECT_EQ(botThere.teamId, 1);
    EXPECT_EQ(Agent(botThere).weaponPrimaryId, 11);
    EXPECT_NEAR(Agent(botThere).GetRotationHorizontal(), 45, 1.5);
}

}  // namespace
}  // namespace nettest
