/*
 * Ties a bullet to its network view: creation data is read, checked against the owner and the
 * item, and passed to the bullet's Setup, and the owner's later detonation, chain, weapon id and
 * removal are sent to the other copies. Senders act only on the owning client, and each receiving
 * method first asks AcceptCall whether the call came from that owner. Outside an online room the
 * same requests go straight to the local bullet. Data that fails its checks leaves the copy inert,
 * without a Setup call.
 */
#include "game/combat/bullets/BulletNetworkAgent.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "game/actor/ActorData.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/networked/BulletProjectileNetworked.h"
#include "game/combat/bullets/projectiles/BulletChainNetworked.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/core/GameUtils.h"
#include "game/data/ItemData.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/data/RecordReader.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkSession.h"
#include "platform/multiplayer/NetworkView.h"

namespace VDR {

namespace {

// The largest damage type number CheckData lets through to the cast in Launch.
constexpr int kHighestDamageType = 7;
// Slack over the item's damage for the owner's stat multipliers and buffs.
constexpr float kDamageCapFactor = 4.0f;

// The loaded flag tells a list that is empty, or failed to load, from one not read yet.
struct Listed {
    bool loaded = false;
    std::vector<std::string> names;
};
Listed& ListedTemplates() {
    static Listed l;
    return l;
}
// The most a weapon item's shot may carry: its weapon template's stop force and range.
struct ShotCaps {
    float force = 0, range = Bullet::kMaxRange;
};
std::unordered_map<std::int32_t, ShotCaps>& CapsByWeapon() {
    static std::unordered_map<std::int32_t, ShotCaps> caps;
    return caps;
}
// Both caches are dropped on a world reset, so the next use reads the list and the weapon
// templates anew.
const bool kResetRegistered = engine::Runtime::OnReset([] {
    ListedTemplates() = Listed{};
    CapsByWeapon().clear();
});

// Read once per weapon from a throwaway copy of its template (the template is data only).
const ShotCaps* WeaponCaps(const ItemData& item) {
    // Returns null when the item is no weapon, its template does not load or the template has no
    // Weapon; such a failure is not stored, so the next call tries again.
    auto& caps = CapsByWeapon();
    if (auto it = caps.find(item.itemId); it != caps.end()) return &it->second;
    const auto* weapon = dynamic_cast<const ItemDataWeapon*>(&item);
    auto t = weapon ? engine::Resources::Load(weapon->template_) : nullptr;
    if (!t) return nullptr;
    WeaponTypesContainer::EnsureContentLoaded();  // the weapon template names its records
    engine::GameObject* probe = engine::Instantiate(*t);
    const Weapon* w = probe ? probe->GetComponent<Weapon>() : nullptr;
    ShotCaps c;
    // A template range of 250 is stored as 100, the limit that holds for every bullet.
    if (w) c = ShotCaps{w->stopForce, std::min(w->fireRange, Bullet::kMaxRange)};
    if (probe) engine::DestroyImmediate(probe);
    if (!w) return nullptr;
    // Map elements stay in place when the map grows, so the pointer holds until the reset clears
    // the map.
    return &caps.emplace(item.itemId, c).first->second;
}

// Strips every trailing copy mark, since a copy of a copy carries several: "Rocket(Clone)(Clone)"
// becomes "Rocket".
std::string BaseName(std::string name) {
    static const std::string kClone = "(Clone)";
    while (name.size() >= kClone.size() &&
           name.compare(name.size() - kClone.size(), kClone.size(), kClone) == 0)
        name.resize(name.size() - kClone.size());
    return name;
}

}  // namespace

// Marks the list as loaded, so the content file is not read over the given names.
void BulletNetworkAgent::SetListedTemplates(std::vector<std::string> names) {
    ListedTemplates() = Listed{true, std::move(names)};
}

bool BulletNetworkAgent::IsListedTemplate(const std::string& templateName) {
    Listed& l = ListedTemplates();
    if (!l.loaded) {
        // Set before the read, so a file that fails is reported once and not tried again at every
        // launch. Names read before the failure stay listed; CheckData turns down all others.
        l.loaded = true;
        const auto file = engine::Paths::ContentDir() / "data" / "bullets" / "networkedBullets.json";
        try {
            const auto doc = engine::LoadContentJson(file);
            for (const auto& n : doc.at("templates")) l.names.push_back(n.get<std::string>());
        } catch (const std::exception& e) {
            engine::Debug::LogAlways(
                engine::LogType::Error,
                file.string() + ": cannot read the networked bullet templates: " + e.what());
        }
    }
    return std::find(l.names.begin(), l.names.end(), BaseName(templateName)) != l.names.end();
}

// Looks the component up again whenever the stored handle is empty.
Bullet* BulletNetworkAgent::FindBullet() {
    if (!bullet) bullet = GetComponent<Bullet>();
    return bullet.TryGet();
}

bool BulletNetworkAgent::IsOwner() const {
    const multiplayer::NetworkView* v = networkView();
    // A copy the network removed is not made this client's in its last frame: it would run its
    // owner's removal (and pre-destroy) again.
    return !v || (!v->bound() && !v->destroyedByNetwork()) || v->isMine();
}

// Offline mode counts as not in a room, which sends callers down their local path instead of
// through an RPC.
bool BulletNetworkAgent::InRoom() const {
    const multiplayer::NetworkView* v = networkView();
    if (!v || !v->bound()) return false;
    const multiplayer::NetworkSession* s = v->session();
    return s && s->client().InRoom() && !s->client().OfflineMode();
}

void BulletNetworkAgent::Refuse(const std::string& why) {
    ++droppedCalls;
    engine::Debug::LogAlways(engine::LogType::Error, "bullet '" + gameObject()->name() + "': " + why);
}

// The rightful sender is the view's owner or, for a room object, the room's current master client,
// so the answer follows a change of master. With owner 3, a call from player 5 is counted, logged
// and dropped.
bool BulletNetworkAgent::AcceptCall(const char* call, const net::MessageInfo& info) {
    const multiplayer::NetworkView* v = networkView();
    if (!v || !v->bound()) return true;  // no view: only this client's own code reaches it
    std::int32_t owner = v->ownerActorNr();
    if (v->isRoomObject())
        if (const multiplayer::NetworkSession* s = v->session(); s && s->client().CurrentRoom())
            owner = s->client().CurrentRoom()->masterClientId;
    if (info.senderActor == owner) return true;
    Refuse(std::string(call) + " from player " + std::to_string(info.senderActor) + ", not the owner " +
           std::to_string(owner) + "; dropped");
    return false;
}

// Returns null on a client that does not own this object, so that a child is not created once per
// client. A scene object creates its child as a room object; any other creates one through the
// plain Instantiate.
engine::GameObject* BulletNetworkAgent::NetworkInstantiate(const std::string& templateName,
                                                           const engine::Vector3& position,
                                                           const engine::Quaternion& rotation,
                                                           const net::ValueArray& data) {
    if (!IsOwner()) return nullptr;
    const multiplayer::NetworkView* v = networkView();
    multiplayer::NetworkSession* s = v ? v->session() : nullptr;
    if (!s) s = &multiplayer::Network::Session();
    return v && v->isSceneView() ? s->InstantiateRoomObject(templateName, position, rotation, data, 0)
                                 : s->Instantiate(templateName, position, rotation, data, 0);
}

// Runs in two steps, each guarded by its own flag so that repeated calls do nothing more: the
// pre-destroy hook first, while the copies still exist to run it, then the removal. In a room the
// hook is reached through PreDestroyRPC here too, as the call goes to All.
void BulletNetworkAgent::NetworkDestroy() {
    if (!IsOwner()) return;
    if (!preDestroySent) {
        preDestroySent = true;
        if (InRoom())
            networkView()->RPC("PreDestroyRPC", net::RpcTarget::All);
        else if (Bullet* b = FindBullet())
            b->OnPreDestroyHook();
    }
    // One request is enough: the removal reaches every client.
    if (destroyRequested) return;
    destroyRequested = true;
    const multiplayer::NetworkView* v = networkView();
    if (v && v->bound() && v->session())
        v->session()->Destroy(gameObject());
    else
        engine::Destroy(gameObject());
}

// Only the first call counts. In a room a copy that is not the owner's just marks itself and waits
// for DetonateRPC; the owner sends its own position, so that all copies detonate at the same
// place.
void BulletNetworkAgent::NetworkDetonate(const engine::Quaternion& rotation, bool detonationFlag) {
    if (detonated) return;
    detonated = true;
    if (!InRoom()) {
        if (Bullet* b = FindBullet()) b->OnPoseHook(transform()->position(), rotation, detonationFlag);
        return;
    }
    if (IsOwner())
        networkView()->RPC("DetonateRPC", net::RpcTarget::All, transform()->position(), rotation,
                           detonationFlag);
}

// Sent to Others only, and does nothing outside a room, where there is no other copy to tell.
void BulletNetworkAgent::SyncChain(const std::vector<std::int32_t>& actorIds) {
    if (!IsOwner() || !InRoom()) return;
    net::ValueArray ids;
    ids.reserve(actorIds.size());
    for (std::int32_t id : actorIds) ids.emplace_back(id);
    networkView()->RPC("SyncChainRPC", net::RpcTarget::Others, std::move(ids));
}

void BulletNetworkAgent::SyncWeaponId(std::int32_t weaponId) {
    if (weaponId < 0 || !IsOwner()) return;
    // Narrowed once, so this copy and the remote ones get the same 16-bit value.
    const std::int16_t id = ProjectileSpawnData::SaturateInt16(weaponId);
    if (auto* p = GetComponent<BulletProjectileNetworked>()) p->OnWeaponIdSynced(id);
    // Goes to Others because the line above has already set this copy.
    if (InRoom()) networkView()->RPC("SyncWeaponIdRPC", net::RpcTarget::OthersBuffered, id);
}

void BulletNetworkAgent::PreDestroyRPC(const net::MessageInfo& info) {
    if (!AcceptCall("PreDestroyRPC", info)) return;
    if (Bullet* b = FindBullet()) b->OnPreDestroyHook();
}

void BulletNetworkAgent::DetonateRPC(const engine::Vector3& position, const engine::Quaternion& rotation,
                                     bool detonationFlag, const net::MessageInfo& info) {
    if (!AcceptCall("DetonateRPC", info)) return;
    // Uses the position that was sent, not this copy's own, which may have drifted from the
    // owner's.
    if (Bullet* b = FindBullet()) b->OnPoseHook(position, rotation, detonationFlag);
}

void BulletNetworkAgent::SyncChainRPC(const net::ValueArray& actorIds, const net::MessageInfo& info) {
    if (!AcceptCall("SyncChainRPC", info)) return;
    auto* chain = GetComponent<BulletChainNetworked>();
    if (!chain) return;
    // Two limits hold at once: the fixed kMaxChainIds and this chain's maxHits, taken as at least
    // 1. With maxHits 4, a list of five ids is refused.
    if (actorIds.size() > kMaxChainIds ||
        actorIds.size() > static_cast<std::size_t>(std::max(chain->maxHits, 1))) {
        Refuse("SyncChainRPC with " + std::to_string(actorIds.size()) +
               " ids, more than the chain holds; dropped");
        return;
    }
    // Fills the chain's own list in place. If one id has the wrong type the list is emptied again,
    // so ReceiveChain is not called with part of a chain.
    std::vector<std::int32_t>& ids = chain->receivedIds;
    ids.clear();
    for (const net::Value& v : actorIds) {
        const std::int32_t* id = v.TryGet<std::int32_t>();
        if (!id) {
            Refuse("SyncChainRPC with an id that is not a 32-bit integer; dropped");
            ids.clear();
            return;
        }
        ids.push_back(*id);
    }
    chain->ReceiveChain(ids);
}

void BulletNetworkAgent::SyncWeaponIdRPC(std::int16_t weaponId, const net::MessageInfo& info) {
    if (!AcceptCall("SyncWeaponIdRPC", info)) return;
    if (auto* p = GetComponent<BulletProjectileNetworked>()) p->OnWeaponIdSynced(weaponId);
}

// Returns an empty string when the data may be used, otherwise the reason for the log. With
// checkOwner off, as for this client's own shots, the owner checks are skipped and an unknown item
// is let through, but the template, damage type and range limits still hold.
std::string BulletNetworkAgent::CheckData(const ProjectileSpawnData& d, std::int32_t creator,
                                          bool checkOwner) const {
    if (d.damageType > kHighestDamageType)
        return "damage type " + std::to_string(d.damageType) + " is not 0-7";
    if (!IsListedTemplate(gameObject()->name()))
        return "template '" + BaseName(gameObject()->name()) + "' is not a networked bullet";
    if (checkOwner) {
        // An actor's id is its view's; a creation replayed to a late joiner can come in the frame
        // before its actor starts and registers, so the view is looked up first.
        const ActorData* registered = ActorData::FindByActorId(d.ownerActorId);
        const multiplayer::NetworkView* view = nullptr;
        // An actor id doubles as a view id here, which is why one number serves both lookups.
        if (const multiplayer::NetworkView* mine = networkView(); mine && mine->session())
            view = mine->session()->FindView(d.ownerActorId);
        const ActorData* owner = view ? view->GetComponent<ActorData>() : registered;
        if (!owner) return "owner actor " + std::to_string(d.ownerActorId) + " is not here";
        if (!view) view = owner->GetComponent<multiplayer::NetworkView>();
        if (!view || !view->bound()) return "owner actor " + std::to_string(d.ownerActorId) + " has no view";
        // The player who created the bullet must be the one who controls its owner actor. A room
        // object, such as one run by the master client, has that client as its controller.
        std::int32_t controller = view->ownerActorNr();
        if (view->isRoomObject())
            if (const multiplayer::NetworkSession* s = view->session(); s && s->client().CurrentRoom())
                controller = s->client().CurrentRoom()->masterClientId;
        if (controller != creator)
            return "player " + std::to_string(creator) + " does not control actor " +
                   std::to_string(d.ownerActorId);
        // Team and player are known once the actor has started.
        if (registered == owner) {
            // Compared only for an actor found in the registry; before that its team and player
            // fields may not be filled in yet.
            if (owner->teamId != d.ownerTeamId)
                return "team " + std::to_string(d.ownerTeamId) + " is not the owner's";
            if (owner->playerId != d.ownerPlayerId)
                return "player id " + std::to_string(d.ownerPlayerId) + " is not the owner's";
        }
    }
    const ItemType type =
        d.sourceItemType == ProjectileSpawnData::kSourceAbility ? ItemType::Ability : ItemType::Weapon;
    const ItemData* item = ItemsStatsContainer::GetItem(type, d.weaponId);
    if (checkOwner && !item) return "item " + std::to_string(d.weaponId) + " is not known";
    if (item) {
        // An item with damage 50 allows up to 200, and one with damage 0 still allows 1. The
        // absolute value is compared, so negative damage has the same limit.
        const float cap = std::max(1.0f, static_cast<float>(item->damage) * kDamageCapFactor);
        if (std::fabs(d.damage) > cap)
            return "damage " + std::to_string(d.damage) + " is beyond item " + std::to_string(d.weaponId);
        // A tenth of slack: the values travel in tenths.
        if (const ShotCaps* c = type == ItemType::Weapon ? WeaponCaps(*item) : nullptr) {
            // A weapon template with force 5 accepts up to 5.1.
            if (std::fabs(d.stopForce) > c->force + 0.1f)
                return "force " + std::to_string(d.stopForce) + " is beyond weapon " +
                       std::to_string(d.weaponId);
            if (d.range > c->range + 0.1f)
                return "range " + std::to_string(d.range) + " is beyond weapon " + std::to_string(d.weaponId);
        }
    }
    // Also covers abilities and weapons without caps, and gives no slack: 100 passes, 100.1 does
    // not.
    if (d.range > Bullet::kMaxRange)
        return "range " + std::to_string(d.range) + " is beyond " + std::to_string(100);
    return {};
}

// Shared by both ways in: a creation over the network, with checkOwner on, and this client's own
// shot. Returns false only when data was refused; an object without a Bullet still keeps its data
// and returns true.
bool BulletNetworkAgent::Launch(const net::ValueArray& data, float elapsed, std::int32_t creator,
                                bool checkOwner) {
    Bullet* b = FindBullet();
    preDestroySent = false;
    // Over the network the data must be whole; this client's own shot may carry none.
    if (!data.empty() || checkOwner) {
        std::string error;
        std::optional<ProjectileSpawnData> d = ProjectileSpawnData::Read(data, &error);
        // CheckData runs only on data that could be read, and its answer replaces the error text,
        // so an empty text means accepted.
        if (d && (error = CheckData(*d, creator, checkOwner)).empty()) {
            spawnData = d;
        } else {
            // Values of an earlier launch are dropped too, so a refused copy does not keep them.
            spawnData.reset();
            inert = true;
            Refuse((error.empty() ? std::string("bad creation data") : error) + "; the copy stays inert");
            return false;
        }
        ownerLevel = spawnData->ownerLevel;
        lifetime = spawnData->launchParameter;
        // Effects do not travel in the data: an ability's are built here from its item id and
        // damage, and a weapon's shot starts with none. Clearing first keeps a reused agent from
        // adding to its old list.
        effects.clear();
        if (spawnData->sourceItemType == ProjectileSpawnData::kSourceAbility)
            GameUtils::ApplyAbilityItemEffects(false, spawnData->weaponId, spawnData->damage, &effects);
    } else {
        // With no data given the shot gets default values; a target of -1 matches the bullet's own
        // default.
        spawnData = ProjectileSpawnData{};
        spawnData->sourceItemType = 0;
        spawnData->targetActorId = -1;
    }
    inert = false;
    if (!b) return true;
    const ProjectileSpawnData& d = *spawnData;
    // Comes before Setup, so a subclass already knows how late the copy is when its set-up runs.
    b->ApplySpawnTimeOffset(elapsed, lifetime);
    b->Setup(d.sourceItemType, d.weaponTypeId, d.weaponId, d.ownerActorId, d.ownerPlayerId, d.ownerTeamId,
             d.damage, 1.0f, d.ballisticsId, d.stopForce, d.range, d.targetActorId,
             static_cast<DamageType>(d.damageType), &effects, nullptr);
    return true;
}

// A copy is late by the time between sending and now: sent at 100.0 and created at 100.15 gives
// 0.15 seconds for the bullet to catch up. Without a session both times are equal and the offset
// is 0, as it is for a value that is not finite.
void BulletNetworkAgent::OnNetworkInstantiate(const net::MessageInfo& info) {
    const multiplayer::NetworkView* v = networkView();
    spawnServerTime = info.sentServerTime;
    double now = info.sentServerTime;
    if (v && v->session()) now = v->session()->client().ServerTime();
    const float elapsed = static_cast<float>(std::fabs(now - spawnServerTime));
    static const net::ValueArray kNone;
    Launch(v ? v->instantiationData() : kNone, std::isfinite(elapsed) ? elapsed : 0.0f, info.senderActor,
           true);
}

// This client's own launch: the creator number 0 is not looked at, because checkOwner is off.
bool BulletNetworkAgent::OnNetworkInstantiate(const net::ValueArray& data, float elapsed) {
    return Launch(data, elapsed, 0, false);
}

VDR_COMPONENT(BulletNetworkAgent);
// These names must match the strings passed to RPC above, so rename a method in both places.
VDR_NETWORK_METHODS(BulletNetworkAgent, PreDestroyRPC, DetonateRPC, SyncChainRPC, SyncWeaponIdRPC);

}  // namespace VDR
