#pragma once
// A match in an offline room: this client is the master, real characters from the shipped
// templates, score counters and a director instantiated over the (offline) network, a game
// manager, a match timer and the HUD stand-ins that the directors report to.
#include "tests/game/actor/ActorTest.h"

#include <cstdint>
#include <string>

#include "game/core/GameConstants.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/Director.h"
#include "game/match/ScoreCounter.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/session/GameManager.h"
#include "game/session/Timer.h"
#include "game/ui/hud/NotificationsManager.h"
#include "game/ui/hud/ScoreBarManager.h"
#include "game/ui/hud/ScoreBarTwoTeams.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace matchtest {

using namespace actortest;
using multiplayer::Network;

class MatchTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Hud();
        LightBakingManager::Instance()->levelMultipliers.clear();  // factor 1 at every level
    }
    // The floor, game manager, match timer and HUD stand-ins (again after a scene load).
    static void Hud() {
        Floor();
        Knockouts(false);
        GameObject::Create("Timer")->AddComponent<Timer>();
        GameObject::Create("HUD")->AddComponent<ScoreBarManager>();
        testsupport::AddHudNotifications();
    }
    // An offline room with the maximum score "ms" (none: no property).
    void OfflineRoom(std::optional<std::int16_t> ms, int mode = 0) {
        GameModeDataContainer::SetActiveGameMode(mode);
        net::RoomOptions options;
        if (ms) options.customRoomProperties["ms"] = net::Value(*ms);
        ASSERT_TRUE(Network::Client().CreateRoom(std::string("solo"), options));
        Frames(1);
        ASSERT_TRUE(Network::Client().InRoom());
    }
    static ScoreCounter* PlayerCounter(std::int32_t claimedId = 0) {
        GameObject* go =
            Network::Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, {false, claimedId});
        return go ? go->GetComponent<ScoreCounter>() : nullptr;
    }
    static net::ValueArray BotData(std::int32_t id, std::int32_t team, const std::string& name,
                                   std::uint8_t level) {
        net::ValueArray d{true, id, team, name, level, true};
        for (int i = 0; i < 10; ++i) d.emplace_back(std::uint8_t(1));
        for (int i = 0; i < 11; ++i) d.emplace_back(std::int32_t(0xffffff));
        for (int i = 0; i < 7; ++i) d.emplace_back(std::int16_t(2));
        for (int i = 0; i < 4; ++i) d.emplace_back(std::uint8_t(5));
        return d;
    }
    static ScoreCounter* BotCounter(std::int32_t id, std::int32_t team, std::uint8_t level = 0,
                                    bool activate = true) {
        GameObject* go =
            Network::InstantiateRoomObject("ScoreCounter", Vector3::zero, Quaternion::identity,
                                           BotData(id, team, "Bot " + std::to_string(id), level));
        auto* c = go ? go->GetComponent<ScoreCounter>() : nullptr;
        if (c && activate) c->SetActive(true);
        return c;
    }
    template <class D>
    static D* MakeDirector(const std::string& name) {
        GameObject* go = Network::InstantiateRoomObject(name, Vector3::zero, Quaternion::identity);
        return go ? go->GetComponent<D>() : nullptr;
    }
    // Game time for the active mode's respawn cooldown: a player's next death counts again.
    static void AwaitRespawn() {
        Frames(int(GameModeDataContainer::GetActiveGameMode()->respawnCooldown / kFrame) + 1);
    }
    // A kill through the victim's body volume, by that player's character.
    static void Kill(ActorData& victim, int killerPlayerId, int killerTeamId, int killerActorId) {
        Hit(victim, "Body", 100000, killerPlayerId, killerTeamId, killerActorId);
    }
    // The HUD's two-sided bar as the players see it: the two numbers and the primary fill.
    static ScoreBarTwoTeams* TeamsBar() {
        ScoreBarManager* m = ScoreBarManager::Instance();
        return m ? dynamic_cast<ScoreBarTwoTeams*>(m->currentBar.TryGet()) : nullptr;
    }
    static std::string Shown() {
        ScoreBarTwoTeams* bar = TeamsBar();
        return bar ? bar->scoreTextPrimary->text() + ":" + bar->scoreTextSecondary->text() : "no bar";
    }
    static int Balance() { return PhysicsStaticManager::Instance()->GetBalance(); }
    static int NoticesOfKind(int kind) {
        int n = 0;
        for (const auto& p : NotificationsManager::GetInstance()->panels)
            n += p.kind == kind ? 1 + p.updates : 0;
        return n;
    }
};

}  // namespace matchtest
