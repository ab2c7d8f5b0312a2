// The music reads the local player's surroundings through MusicManager's hook; the player spawner
// knows the local character and the actor data every character, so the answer is given here.
#include "game/actor/ActorData.h"
#include "game/audio/MusicManager.h"
#include "game/core/GameConstants.h"
#include "game/match/PlayerSpawner.h"
#include "platform/engine/Transform.h"

namespace VDR {
namespace {

bool EnemyNear(const ActorData& local) {
    const engine::Transform* localRoot = local.actorTransform.TryGet();
    if (!localRoot) return false;
    const engine::Vector3 at = localRoot->position();
    for (const auto& ref : ActorData::allActors) {
        const ActorData* a = ref.TryGet();
        if (!a || a->teamId == local.teamId || a->teamId <= GameConstants::NEUTRAL_TEAM_ID) continue;
        const engine::Transform* root = a->actorTransform.TryGet();
        if (!root) continue;
        const float reach = MusicManager::kEnemyDistance;
        if ((root->position() - at).sqrMagnitude() < reach * reach) return true;
    }
    return false;
}

const bool kMusicHooks = [] {
    MusicManager::LocalThreatNow.Set([] {
        const ActorData* local = PlayerSpawner::LocalPlayer();
        if (!local || !local->actorTransform) return MusicManager::LocalThreat::NoLocalPlayer;
        return EnemyNear(*local) ? MusicManager::LocalThreat::EnemyNear : MusicManager::LocalThreat::Clear;
    });
    return true;
}();

}  // namespace
}  // namespace VDR
