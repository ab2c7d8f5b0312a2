#pragma once
// A deferred bullet whose action creates one object at its spawn point when the warm-up is over:
// a local child bullet on every client, or, on the owner's client, a networked bullet with the
// spawner's shot data or a networked bot of the owner's player and team.
#include "game/combat/bullets/deferred/BulletStaticDeferred.h"
#include "platform/net/wire/Value.h"

namespace VDR {

class BulletStaticDeferredSpawn : public BulletStaticDeferred {
public:
    enum class SpawnMode : std::int32_t {
        Nothing = 0,
        NetworkObject = 1,
        LocalBullet = 2,
        NetworkBullet = 3
    };
    // The bot's AI role in its spawn data.
    static constexpr std::uint8_t kSummonedBotRole = 3;

    // ---- template values ----
    engine::TemplateRef objectToSpawn;
    engine::Ref<engine::Transform> spawnPoint;
    bool spawnOnNavMeshOnly = false;

    // ---- run-time state ----
    float childActiveTime = 999;
    SpawnMode spawnMode = SpawnMode::Nothing;

    void CacheComponents() override;
    void ApplySpawnTimeOffset(float elapsed, float activeTime) override;
    void DeferredAction() override;
    std::string ConfigProblem() const override;

    SpawnMode ChooseSpawnMode() const;
    // Where the bot goes: onto the navigation mesh below when asked and it is more than 1 away.
    Vector3 BotPosition() const;
    net::ValueArray BotSpawnData() const;
    net::ValueArray BulletSpawnData() const;

private:
    std::int32_t OwnerLevel() const;
};

}  // namespace VDR
