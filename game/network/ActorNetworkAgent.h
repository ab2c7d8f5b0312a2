#pragma once
// Minimal form, to be completed by the networking subsystem: a character's network side as the
// actor core uses it, for offline play (the view is always this client's; nothing is sent).
#include <cstdint>
#include <map>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/core/ComponentFinder.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/net/View.h"

namespace VDR {

class ActorNetworkAgent : public engine::Component {
public:
    // The network view: its id (0: an offline id is given at start), owner and kind.
    std::int32_t viewId = 0;
    bool viewIsMine = true;
    bool viewIsSceneObject = false;

    // Replicated state.
    std::int32_t teamId = 0;
    bool grounded = true;
    bool sprint = false;
    bool crawling = false;
    std::int32_t health = 0;
    std::int32_t maxHealth = 0;
    bool dead = false;
    // The drawn weapon ids (int16 on the wire) and the attack flag.
    std::int32_t weaponPrimaryId = 0;
    std::int32_t weaponSecondaryId = 0;
    bool attacking = false;
    // In a room: the owner's announcements go out. Offline nothing is sent.
    bool inRoom = false;
    std::vector<std::int32_t> sentShootAnims;  // "ShootAnimRPC" weapon ids sent, oldest first
    std::vector<std::map<std::uint8_t, std::uint8_t>> sentWeaponsSets;  // "WeaponsSetRPC" maps sent

    // Who may send this actor's calls: the view's owner, or the master client for a room-owned
    // view. The service stamps each call with its real sender.
    std::int32_t viewOwnerActor = 0;
    std::int32_t masterClientActor = 0;
    double serverTime = 0;  // the service's clock, seconds
    int droppedCalls = 0;

    // A shot's pose as "ProjSpawnRPC" carries it (x 50, saturated), or a light call's weapon id.
    struct SentProjectileSpawn {
        bool light = false;
        bool ability = false;
        std::int32_t weaponId = 0;
        std::int32_t targetActorId = -1;
        std::int16_t packed[6] = {};
    };
    std::vector<SentProjectileSpawn> sentProjectileSpawns;
    int networkInstantiations = 0;

    void Initialize(ComponentFinder& finder) { componentFinder_ = &finder; }

    void SendProjectileSpawn(bool ability, std::int32_t weaponId, const engine::Vector3& position,
                             const engine::Quaternion& rotation, std::int32_t targetActorId);
    // This client's copy of a networked projectile, set up from `data`; none when the view is
    // another client's.
    engine::GameObject* NetworkInstantiate(const engine::TemplateRef& prefab, const engine::Vector3& position,
                                           const engine::Quaternion& rotation, const net::ValueArray& data);

    // Remote calls. Each acts only on a call from the view's owner (the master client for a
    // room-owned view), is ignored on the owning client, and drops the rest with a log line.
    void ShootAnimRPC(std::int32_t weaponId, const net::MessageInfo& info);
    void ProjSpawnRPC(bool ability, std::int16_t weaponId, std::int32_t targetActorId, std::int16_t px,
                      std::int16_t py, std::int16_t pz, std::int16_t ex, std::int16_t ey, std::int16_t ez,
                      const net::MessageInfo& info);
    void ProjSpawnLightRPC(bool ability, std::int32_t weaponId, const net::MessageInfo& info);
    void WeaponsSetRPC(const net::ValueMap& states, const net::MessageInfo& info);
    // "EffectRPC": one running effect, handed to the actor's effects manager.
    void EffectRPC(std::int32_t playerId, std::int32_t teamId, std::uint8_t effectId, std::int16_t time,
                   std::int16_t secondaryTime, std::int16_t power, std::int16_t coefficient,
                   const net::MessageInfo& info);

    // "EffectRPC" as sent: to every other client, or (toPlayer above 0) to that player only.
    struct SentEffect {
        std::int32_t playerId, teamId;
        std::uint8_t effectId;
        std::int16_t time, secondaryTime, power, coefficient;
        std::int32_t toPlayer;
    };
    std::vector<SentEffect> sentEffects;
    void SendEffect(std::int32_t playerId, std::int32_t teamId, std::uint8_t effectId, std::int16_t time,
                    std::int16_t secondaryTime, std::int16_t power, std::int16_t coefficient,
                    std::int32_t toPlayer = 0);

    // The actor takes its id from the view and learns whether this client simulates it.
    void OnActorStart() {
        TakeBoundView();
        if (viewId == 0) viewId = NextOfflineViewId()++;
        if (ActorData* data = actorData()) {
            data->isMine = viewIsMine;
            data->actorId = viewId;
        }
    }

    // Offline the owner removes the character; remote copies wait for the owner's removal.
    void SendDeath(int /*killerPlayerId*/) {
        if (viewIsMine) engine::Destroy(gameObject());
    }
    void SendTempLevelBonus(int /*bonus*/) {}
    void SetDrawnWeapons(std::int32_t primaryId, std::int32_t secondaryId) {
        weaponPrimaryId = primaryId;
        weaponSecondaryId = secondaryId;
    }
    void SendShootAnim(std::int32_t weaponId) {
        if (viewIsMine && inRoom) sentShootAnims.push_back(weaponId);
    }
    // "WeaponsSetRPC": the owner's ammunition by slot key, sent when there is any.
    void SendWeaponsSet(const std::map<std::uint8_t, std::uint8_t>& states) {
        if (viewIsMine && inRoom && !states.empty()) sentWeaponsSets.push_back(states);
    }
    void SetHealth(int value) { health = value; }
    void SetMaxHealth(int value) { maxHealth = value; }

    // "ActorDeathRPC": the owner announced the death and who killed.
    void ActorDeathRPC(int killerPlayerId) {
        dead = true;
        if (ActorData* data = actorData())
            if (ActorStatsManager* stats = data->statsManager.TryGet()) stats->DieKilledBy(killerPlayerId);
    }

private:
    // A networked copy takes id, owner and kind from its bound view, and the room's master.
    void TakeBoundView();
    bool AcceptCall(const char* call, const net::MessageInfo& info);
    float Elapsed(const net::MessageInfo& info) const;
    ActorWeaponsManager* weapons() const;

    ActorData* actorData() const { return componentFinder_ ? componentFinder_->actorData.TryGet() : nullptr; }
    static std::int32_t& NextOfflineViewId() {
        static std::int32_t next = 1;
        return next;
    }
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { NextOfflineViewId() = 1; });

    engine::Ref<ComponentFinder> componentFinder_;
};

}  // namespace VDR
