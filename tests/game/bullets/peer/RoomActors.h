#pragma once
// What the bullet peers share: the room's actors with their views' ids, actors made as
// the host's own or as the master's room objects, a weapon shot's creation data, and the
// components of a kind on this client.
#include <vector>

#include "game/actor/ActorData.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "game/match/ActorSpawnData.h"
#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/multiplayer/NetworkSession.h"
#include "platform/multiplayer/NetworkView.h"

namespace roomactors {

// Actors arrive with their team and player in the creation data; their id is their view's, on
// every client (the actor core's offline ids differ between processes).
inline std::vector<VDR::ActorData*> Actors() {
    std::vector<VDR::ActorData*> out;
    for (auto* go : engine::Runtime::AllObjects()) {
        auto* view = go->GetComponent<multiplayer::NetworkView>();
        auto* data = go->GetComponent<VDR::ActorData>();
        if (!view || !view->bound() || !data) continue;
        data->isMine = view->isMine();
        if (auto* agent = data->GetComponent<VDR::ActorNetworkAgent>()) agent->viewId = view->viewId();
        if (data->actorId != view->viewId()) {
            auto it = VDR::ActorData::actorsByActorId.find(data->actorId);
            if (it != VDR::ActorData::actorsByActorId.end() && it->second.TryGet() == data)
                VDR::ActorData::actorsByActorId.erase(it);
            data->actorId = view->viewId();
            VDR::ActorData::actorsByActorId.emplace(data->actorId, data);
        }
        out.push_back(data);
    }
    return out;
}

// A player's own character takes its team from its owner; the others are the master's room
// objects, whose record names their team and player. `templateName` carries a network view.
inline VDR::ActorData* MakeActor(multiplayer::NetworkSession& s, const engine::Vector3& at, int team,
                                 int player, const char* templateName = "NetActor") {
    VDR::ActorSpawnData record;
    record.aiDriven = true;
    record.playerId = player;
    record.teamId = team;
    const engine::Quaternion facing = engine::Quaternion::Euler(0, 180, 0);
    const bool own = player == s.client().LocalActorNr();
    if (own) s.client().SetLocalPlayerProperties({{"t", net::Value(std::int32_t(team))}});
    engine::GameObject* go = own ? s.Instantiate(templateName, at, facing, record.Write())
                                 : s.InstantiateRoomObject(templateName, at, facing, record.Write());
    if (!go) return nullptr;
    auto* data = go->GetComponent<VDR::ActorData>();
    data->teamId = team;
    data->SetPlayerId(player);
    if (auto* agent = go->GetComponent<VDR::ActorNetworkAgent>())
        agent->viewId = go->GetComponent<multiplayer::NetworkView>()->viewId();
    return data;
}

// A weapon shot's creation data from `owner`, played by `player`; callers add what their shot needs.
inline VDR::ProjectileSpawnData WeaponShot(const VDR::ActorData& owner, int player, int weaponId) {
    VDR::ProjectileSpawnData d;
    d.sourceItemType = VDR::ProjectileSpawnData::kSourceWeapon;
    d.weaponId = weaponId;
    d.ownerActorId = owner.actorId;
    d.ownerPlayerId = player;
    d.ownerTeamId = owner.teamId;
    return d;
}

template <class T>
std::vector<T*> All() {
    std::vector<T*> out;
    for (auto* go : engine::Runtime::AllObjects())
        if (auto* c = go->GetComponent<T>()) out.push_back(c);
    return out;
}

}  // namespace roomactors
