#pragma once
// The network side of a bullet that exists on every client: it turns the 14-value creation data
// into the same set-up on each client and carries the bullet's remote calls. Only calls from the
// bullet view's owner (the master client for a room object) act; creation data that does not
// hold up (types, an owner actor the creator does not control, values beyond the firing item)
// leaves the copy inert. Every refusal is logged.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/combat/weapons/ProjectileSpawnData.h"
#include "game/data/ActorEffectActivator.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/multiplayer/NetworkBehaviour.h"

namespace VDR {

class Bullet;

class BulletNetworkAgent : public multiplayer::NetworkBehaviour {
public:
    static constexpr std::size_t kMaxChainIds = 64;

    float lifetime = 0;
    engine::Ref<Bullet> bullet;
    bool detonated = false;
    bool preDestroySent = false;
    std::int32_t ownerLevel = 0;
    std::vector<ActorEffectActivator> effects;
    double spawnServerTime = 0;

    // The accepted creation data (none while inert), and the calls and data refused.
    std::optional<ProjectileSpawnData> spawnData;
    bool inert = false;
    int droppedCalls = 0;
    bool destroyRequested = false;

    engine::GameObject* NetworkInstantiate(const std::string& templateName, const engine::Vector3& position,
                                           const engine::Quaternion& rotation, const net::ValueArray& data);
    float GetSpawnServerTime() const { return static_cast<float>(spawnServerTime); }
    void NetworkDestroy();
    void NetworkDetonate(const engine::Quaternion& rotation, bool detonationFlag);
    void SyncChain(const std::vector<std::int32_t>& actorIds);
    void SyncWeaponId(std::int32_t weaponId);

    // Remote calls.
    void PreDestroyRPC(const net::MessageInfo& info);
    void DetonateRPC(const engine::Vector3& position, const engine::Quaternion& rotation, bool detonationFlag,
                     const net::MessageInfo& info);
    void SyncChainRPC(const net::ValueArray& actorIds, const net::MessageInfo& info);
    void SyncWeaponIdRPC(std::int16_t weaponId, const net::MessageInfo& info);

    // Created over the network: the creator is the server-stamped sender.
    void OnNetworkInstantiate(const net::MessageInfo& info) override;
    // Created here for this client's own shot (no view to check): trusted data, `elapsed` late.
    bool OnNetworkInstantiate(const net::ValueArray& data, float elapsed);

    // This client owns the bullet's view (always, for a bullet without a bound view).
    bool IsOwner() const;
    // Template names that may be created over the network (content/data/bullets).
    static bool IsListedTemplate(const std::string& templateName);
    static void SetListedTemplates(std::vector<std::string> names);

private:
    Bullet* FindBullet();
    bool InRoom() const;
    bool AcceptCall(const char* call, const net::MessageInfo& info);
    // The data's checks beyond its types; empty when it holds.
    std::string CheckData(const ProjectileSpawnData& d, std::int32_t creator, bool checkOwner) const;
    bool Launch(const net::ValueArray& data, float elapsed, std::int32_t creator, bool checkOwner);
    void Refuse(const std::string& why);
};

}  // namespace VDR
