#include "game/network/ActorNetworkAgent.h"

#include <cmath>

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "platform/engine/Fields.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkSession.h"
#include "platform/multiplayer/NetworkView.h"

namespace VDR {

namespace {
constexpr float kPosePacking = 50;
constexpr size_t kMaxWeaponStates = 50;  // 25 slots of two weapons: all a byte key can name
}  // namespace

ActorWeaponsManager* ActorNetworkAgent::weapons() const {
    return componentFinder_ ? componentFinder_->weaponsManager.TryGet() : nullptr;
}

bool ActorNetworkAgent::AcceptCall(const char* call, const net::MessageInfo& info) {
    if (viewIsMine) return false;  // our own actor: we are the source of its calls
    const std::int32_t allowed = viewIsSceneObject ? masterClientActor : viewOwnerActor;
    if (info.senderActor != allowed || allowed == 0) {
        ++droppedCalls;
        engine::Debug::LogWarning(std::string(call) + " for view " + std::to_string(viewId) +
                                  " from player " + std::to_string(info.senderActor) +
                                  ", who does not own it: dropped");
        return false;
    }
    return true;
}

float ActorNetworkAgent::Elapsed(const net::MessageInfo& info) const {
    const double e = serverTime - info.sentServerTime;
    return std::isfinite(e) ? static_cast<float>(e) : 0.0f;
}

void ActorNetworkAgent::SendProjectileSpawn(bool ability, std::int32_t weaponId,
                                            const engine::Vector3& position,
                                            const engine::Quaternion& rotation, std::int32_t targetActorId) {
    if (!viewIsMine || !inRoom) return;
    SentProjectileSpawn s;
    s.ability = ability;
    s.weaponId = weaponId;
    s.targetActorId = targetActorId;
    if (rotation == engine::Quaternion::identity && position == engine::Vector3::zero && targetActorId < 0) {
        s.light = true;
    } else {
        const engine::Vector3 e = rotation.eulerAngles();
        const float v[6] = {position.x, position.y, position.z, e.x, e.y, e.z};
        // Saturated so a far position never wraps to the other side of the arena.
        for (int i = 0; i < 6; ++i)
            s.packed[i] = ProjectileSpawnData::SaturateInt16(static_cast<double>(v[i]) * kPosePacking);
        s.weaponId = ProjectileSpawnData::SaturateInt16(weaponId);
    }
    sentProjectileSpawns.push_back(s);
}

engine::GameObject* ActorNetworkAgent::NetworkInstantiate(const engine::TemplateRef& prefab,
                                                          const engine::Vector3& position,
                                                          const engine::Quaternion& rotation,
                                                          const net::ValueArray& data) {
    if (!viewIsMine || !prefab) return nullptr;
    ++networkInstantiations;
    engine::GameObject* go = engine::Instantiate(*prefab, position, rotation);
    if (auto* agent = go->GetComponent<BulletNetworkAgent>()) agent->OnNetworkInstantiate(data, 0);
    return go;
}

void ActorNetworkAgent::ShootAnimRPC(std::int32_t weaponId, const net::MessageInfo& info) {
    if (!AcceptCall("ShootAnimRPC", info)) return;
    if (ActorWeaponsManager* w = weapons()) w->PlayRemoteShot(weaponId);
}

void ActorNetworkAgent::ProjSpawnRPC(bool ability, std::int16_t weaponId, std::int32_t targetActorId,
                                     std::int16_t px, std::int16_t py, std::int16_t pz, std::int16_t ex,
                                     std::int16_t ey, std::int16_t ez, const net::MessageInfo& info) {
    if (!AcceptCall("ProjSpawnRPC", info) || ability) return;
    const engine::Vector3 position(px / kPosePacking, py / kPosePacking, pz / kPosePacking);
    const engine::Quaternion rotation =
        engine::Quaternion::Euler(ex / kPosePacking, ey / kPosePacking, ez / kPosePacking);
    if (ActorWeaponsManager* w = weapons())
        w->SpawnRemoteProjectile(weaponId, Elapsed(info), position, rotation, targetActorId);
}

void ActorNetworkAgent::ProjSpawnLightRPC(bool ability, std::int32_t weaponId, const net::MessageInfo& info) {
    if (!AcceptCall("ProjSpawnLightRPC", info) || ability) return;
    if (ActorWeaponsManager* w = weapons())
        w->SpawnRemoteProjectile(weaponId, Elapsed(info), engine::Vector3::zero, engine::Quaternion::identity,
                                 -1);
}

void ActorNetworkAgent::WeaponsSetRPC(const net::ValueMap& states, const net::MessageInfo& info) {
    if (!AcceptCall("WeaponsSetRPC", info)) return;
    if (states.size() > kMaxWeaponStates) {
        ++droppedCalls;
        engine::Debug::LogWarning("WeaponsSetRPC with " + std::to_string(states.size()) +
                                  " entries: dropped");
        return;
    }
    ActorWeaponsManager::WeaponStates map;
    for (const net::MapEntry& e : states) {
        const auto* k = e.key.TryGet<std::uint8_t>();
        const auto* v = e.value.TryGet<std::uint8_t>();
        if (!k || !v) {
            ++droppedCalls;
            engine::Debug::LogWarning("WeaponsSetRPC holds a key or value that is not a byte: dropped");
            return;
        }
        map[*k] = *v;
    }
    if (ActorWeaponsManager* w = weapons()) w->SetPendingWeaponStates(map);
}

void ActorNetworkAgent::TakeBoundView() {
    const auto* view = GetComponent<multiplayer::NetworkView>();
    if (!view || !view->bound()) return;
    viewId = view->viewId();
    viewIsMine = view->isMine();
    viewIsSceneObject = view->isRoomObject();
    viewOwnerActor = view->ownerActorNr();
    inRoom = true;
    if (multiplayer::NetworkSession* session = view->session())
        if (const net::Room* room = session->client().CurrentRoom()) masterClientActor = room->masterClientId;
}

void ActorNetworkAgent::SendEffect(std::int32_t playerId, std::int32_t teamId, std::uint8_t effectId,
                                   std::int16_t time, std::int16_t secondaryTime, std::int16_t power,
                                   std::int16_t coefficient, std::int32_t toPlayer) {
    if (!viewIsMine || !inRoom) return;
    sentEffects.push_back({playerId, teamId, effectId, time, secondaryTime, power, coefficient, toPlayer});
    auto* view = GetComponent<multiplayer::NetworkView>();
    if (!view || !view->bound()) return;
    if (toPlayer > 0)
        view->RpcToPlayer(toPlayer, "EffectRPC", playerId, teamId, effectId, time, secondaryTime, power,
                          coefficient);
    else
        view->RPC("EffectRPC", net::RpcTarget::Others, playerId, teamId, effectId, time, secondaryTime, power,
                  coefficient);
}

void ActorNetworkAgent::EffectRPC(std::int32_t playerId, std::int32_t teamId, std::uint8_t effectId,
                                  std::int16_t time, std::int16_t secondaryTime, std::int16_t power,
                                  std::int16_t coefficient, const net::MessageInfo& info) {
    TakeBoundView();
    if (!AcceptCall("EffectRPC", info)) return;
    if (ActorEffectsManager* effects = componentFinder_ ? componentFinder_->effectsManager.TryGet() : nullptr)
        effects->ReceiveEffect(playerId, teamId, effectId, time, secondaryTime, power, coefficient);
}

VDR_COMPONENT(ActorNetworkAgent, viewId, viewIsMine, viewIsSceneObject);
VDR_NETWORK_METHODS(ActorNetworkAgent, EffectRPC);

}  // namespace VDR
