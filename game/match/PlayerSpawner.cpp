/*
 * Brings the local player into the match in two steps: PrepareLocalPlayer settles the nickname and
 * creates the score counter, then SpawnLocalPlayer creates the character. The counter should exist
 * by then, or the spawn goes ahead without passing it a level. The character, its actor data and
 * the counter are kept in shared references, and a live character makes a further spawn call
 * return at once. A spawn that fails before the character exists is logged and put back on the
 * respawn cooldown.
 */
#include "game/match/PlayerSpawner.h"

#include <algorithm>

#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/EquipmentSet.h"
#include "game/core/GameConstants.h"
#include "game/core/SceneUi.h"
#include "game/core/Session.h"
#include "game/data/ConsumablesContainer.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/loot/LootManager.h"
#include "game/match/ActorSpawnData.h"
#include "game/match/Director.h"
#include "game/match/ScoreCounter.h"
#include "game/match/SpawnPointsManager.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

namespace {
constexpr float kRetrySeconds = 1.0f;
constexpr float kCrowdOffset = 2.0f;
constexpr int kGameScreen = 2;
}  // namespace

void PlayerSpawner::Awake() {
    // If several spawners wake, the last one is kept.
    Kept() = this;
}

void PlayerSpawner::PrepareLocalPlayer() {
    EnsureNickname();
    CreateLocalScoreCounter(Session::LocalPlayerId(), Session::LocalTeamId());
}

void PlayerSpawner::EnsureNickname() {
    net::NetworkClient& client = multiplayer::Network::Client();
    const std::string name = client.Nickname();
    // An empty name or "Player" counts as not chosen and is replaced using the actor number, so
    // actor 3 becomes "玩家 3".
    if (name == "Player" || name.empty())
        client.SetNickname("玩家 " + std::to_string(client.LocalActorNr()));
    else
        client.SetNickname(name);
}

void PlayerSpawner::CreateLocalScoreCounter(std::int32_t playerId, std::int32_t teamId) {
    net::NetworkClient& client = multiplayer::Network::Client();
    // The team is set as a player property before the counter is created, because the counter's
    // own creation data carries the player id but no team.
    net::Properties props;
    props[std::string(GameConstants::PLAYER_PROPS_TEAM_ID)] = net::Value(teamId);
    client.SetLocalPlayerProperties(props);
    engine::GameObject* go = multiplayer::Network::Instantiate(
        kScoreCounterTemplate, engine::Vector3::zero, engine::Quaternion::identity, {false, playerId});
    // A failed creation stores null, so a counter from an earlier call is not mistaken for the new
    // one.
    LocalScoreCounterRef() = go ? go->GetComponent<ScoreCounter>() : nullptr;
    if (!LocalScoreCounter())
        engine::Debug::LogAlways(engine::LogType::Error,
                                 "player spawner: the local score counter was not made");
}

// Does not spawn anything itself; it starts a one-second cooldown. Callers must leave right after
// it, which SpawnLocalPlayer does by returning the call.
void PlayerSpawner::RetryLater(const std::string& why) {
    engine::Debug::LogAlways(engine::LogType::Error, "player spawner: " + why + "; trying again shortly");
    Session::StartRespawnCooldown(kRetrySeconds);
}

void PlayerSpawner::SpawnLocalPlayer() {
    if (LocalCharacter()) return;
    // The timers are stopped before the checks below, so a failure after this point has to go
    // through RetryLater to start a new cooldown. Once the game is over none is started.
    Session::StopRespawnTimers();
    if (Director::IsGameOver()) return;
    ConsumablesContainer::Reset();

    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    SpawnPointsManager* points = SpawnPointsManager::Instance();
    // Also null when the manager or the game mode is absent. A point that is set therefore proves
    // that points is set, which the offset call below relies on.
    engine::Transform* point =
        points && mode ? points->SelectSpawnPoint(mode->spawnPointRulePlayer, Session::LocalTeamId())
                       : nullptr;
    if (!point) return RetryLater("no spawn point for team " + std::to_string(Session::LocalTeamId()));
    const engine::Vector3 position = point->position() + points->GetCrowdOffset(*point, kCrowdOffset);
    const engine::Quaternion rotation = point->rotation();

    const EquipmentSet& set = EquipmentSetsContainer::GetCurrentSet();
    const std::int32_t classLevel = LightBakingManager::Instance()->GetLevelForXp(set.cl);
    net::NetworkClient& client = multiplayer::Network::Client();
    ActorSpawnData record;
    record.aiDriven = GameConstants::TEST_MODE;
    record.displayName = client.Nickname();
    record.levelInitial = classLevel;
    record.playerId = Session::LocalPlayerId();
    record.teamId = Session::LocalTeamId();
    record.equipment = ActorSpawnData::Equipment::FromSet(set);
    const engine::Template* prefab = PrefabFor(set.gr);
    if (!prefab) return RetryLater(std::string("no ") + (set.gr ? "male" : "female") + " character template");
    net::ValueArray data;
    // Write throws when a value does not fit the record. Catching it here turns that into a retry,
    // before anything has been created.
    try {
        data = record.Write();
    } catch (const SpawnRecordError& e) {
        return RetryLater(std::string("the current set does not fit the spawn record: ") + e.what());
    }

    engine::GameObject* character =
        multiplayer::Network::Instantiate(prefab->name(), position, rotation, std::move(data));
    if (!character) return RetryLater("character template '" + prefab->name() + "' did not instantiate");
    // Stored before the components are looked up, so the check at the top sees this character even
    // if it has no actor data, and a second one is not made.
    LocalCharacterRef() = character;
    ComponentFinder* finder = character->GetComponent<ComponentFinder>();
    ActorData* actor = finder ? finder->actorData.TryGet() : nullptr;
    LocalPlayerRef() = actor;
    if (actor) {
        actor->actorArchetype = ActorArchetype::Player;
        // In test mode the character is not marked human, matching the aiDriven flag in its
        // record.
        actor->isHuman = !GameConstants::TEST_MODE;
        actor->isMine = true;
        // A negative id means not summoned: NPCSpawner::IsMinion then falls back to comparing
        // player ids.
        actor->ownerActorId = -1;
    }
    if (Actor* root = finder ? finder->actor.TryGet() : nullptr) root->playerControlledOnStart = true;
    SceneUi::ShowScreen(kGameScreen);
    if (ScoreCounter* counter = LocalScoreCounter())
        counter->SetLevel(static_cast<std::uint8_t>(std::clamp(classLevel, 0, 255)));
    LootManager::RebuildDropList();
}

VDR_DERIVED_COMPONENT(PlayerSpawner, PawnSpawner);

}  // namespace VDR
