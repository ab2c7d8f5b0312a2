/*
 * Places the two kings when the match starts and ends it when one of them is killed. TakeControl
 * leads to SpawnMissingKings, which looks through the live actors and calls SpawnKing for a side
 * that has none. OnActorKilled then turns a king's death into the base's game-over call on the
 * owner.
 */
#include "game/match/DirectorRoyalHunt.h"

#include <algorithm>

#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/match/ActorSpawnData.h"
#include "game/scene/ScenePointsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

void DirectorRoyalHunt::TakeControl(bool atStart) {
    Director::TakeControl(atStart);
    if (atStart && !IsGameOver()) SpawnMissingKings();
}

// Looking before spawning keeps a side from getting a second king. If only red's king is found,
// only blue's is spawned; a king of any other team counts for neither side.
void DirectorRoyalHunt::SpawnMissingKings() {
    bool red = false, blue = false;
    for (const auto& ref : ActorData::allActors) {
        const ActorData* a = ref.TryGet();
        if (!a || static_cast<int>(a->actorType) != kKingActorType) continue;
        if (a->teamId == GameConstants::TEAM_RED_TEAM_ID)
            red = true;
        else if (a->teamId == GameConstants::TEAM_BLUE_TEAM_ID)
            blue = true;
    }
    // The kings take two different player ids, the neutral one and the one below it, so they can
    // be told apart by id.
    if (!red) SpawnKing(kingTeamRed, GameConstants::NEUTRAL_PLAYER_ID, GameConstants::TEAM_RED_TEAM_ID);
    if (!blue)
        SpawnKing(kingTeamBlue, GameConstants::NEUTRAL_PLAYER_ID - 1, GameConstants::TEAM_BLUE_TEAM_ID);
}

void DirectorRoyalHunt::SpawnKing(const std::string& templateName, int playerId, int teamId) {
    if (!multiplayer::Network::Client().IsMasterClient()) return;
    ActorSpawnData record;
    record.aiDriven = true;
    record.displayName = "King";
    // The room's level is held to 0 to 255, so a level of 300 gives a king of level 255.
    record.levelInitial = std::clamp(Session::RoomNPCLevel(), 0, 255);
    record.playerId = playerId;
    record.teamId = teamId;
    record.aiRole = 2;
    ScenePointsManager* points = ScenePointsManager::Instance();
    // A scene without a points manager is treated like one without a king point: a warning and no
    // king.
    engine::Transform* point = points ? points->FindPoint(kKingActorType, teamId) : nullptr;
    if (!point) {
        engine::Debug::LogWarning("royal hunt: no king point for team " + std::to_string(teamId) +
                                  "; no king");
        return;
    }
    engine::GameObject* king = multiplayer::Network::InstantiateRoomObject(templateName, point->position(),
                                                                           point->rotation(), record.Write());
    if (!king) {
        engine::Debug::LogWarning("royal hunt: king template '" + templateName + "' did not instantiate");
        return;
    }
    // This is set on the object created here and isn't part of the spawn record passed to the
    // instantiation.
    if (Actor* actor = king->GetComponent<Actor>()) actor->playerControlledOnStart = false;
}

void DirectorRoyalHunt::OnActorKilled(ActorData& victim, int /*killerPlayerId*/) {
    if (gameOver || static_cast<int>(victim.actorType) != kKingActorType || !OwnsView()) return;
    // The result is always told from red's side: red's king dying gives (false, red), blue's gives
    // (true, red). The gameOver test above keeps a second king's death from declaring again.
    DeclareGameOver(victim.teamId != GameConstants::TEAM_RED_TEAM_ID, GameConstants::TEAM_RED_TEAM_ID);
}

VDR_DERIVED_COMPONENT(DirectorRoyalHunt, Director, kingTeamRed, kingTeamBlue);

}  // namespace VDR
