#pragma once
// Streams driven as the stream spell drives them (off at set-up; aim answers, Setup and on when
// fired; aim answers and off at reset), on the bullets' real floor and characters.
#include "game/combat/bullets/stream/BulletStream.h"
#include "game/core/ObjectPool.h"
#include "game/core/UpdateManager.h"
#include "tests/game/bullets/BulletRig.h"

namespace streamtest {

using namespace bullettest;
// An owner no character is: no local player's, so no camera shake.
inline constexpr int kNobodyActor = 9999;

// The stream spell's side, as the ability will call it.
struct Spell {
    VDR::BulletStream& stream;
    float aimSpeed = -1;
    engine::Vector3 aimGravity;
    explicit Spell(VDR::BulletStream& s) : stream(s) { stream.SetStreamActive(false); }
    void Fire(int owner, int team, float damagePerSecond, float range = 10) {
        aimSpeed = stream.GetAimProjectileSpeed();
        aimGravity = stream.GetAimGravity();
        stream.Setup(14, 0, 1, owner, owner, team, damagePerSecond, 0, 0, 1, range, -1, DamageType::Physical,
                     nullptr, nullptr);
        stream.SetStreamActive(true);
    }
    void Reset() {
        aimSpeed = stream.GetAimProjectileSpeed();
        aimGravity = stream.GetAimGravity();
        stream.SetStreamActive(false);
    }
};

class StreamTest : public BulletTest {
protected:
    template <class S>
    static S& Stream(const char* name, const Vector3& at = {0, 1.2f, 0}) {
        GameObject* go = engine::Instantiate(*engine::Resources::LoadOrThrow(name));
        go->transform()->SetPosition(at);
        return *go->GetComponent<S>();
    }
    static int Listed() { return VDR::UpdateManager::Instance()->updateListCount(); }
    // Copies of the template out of its pool.
    static int Spawned(const char* name) {
        return VDR::ObjectPool::CountSpawned(VDR::PoolTemplate(engine::Resources::LoadOrThrow(name)));
    }
    static int Bolts() { return Spawned("Projectile_GunBolt"); }
    // Frames of `dt` until the stream leaves the update list (at most 100).
    static int FramesUntilUnlisted(const VDR::BulletStream& s, double dt) {
        int frames = 0;
        for (; s.listed() && frames < 100; ++frames) engine::Runtime::StepFrames(1, dt);
        return frames;
    }
};

}  // namespace streamtest
