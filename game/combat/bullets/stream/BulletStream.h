#pragma once
// Base of the bullets a stream spell holds on its caster: switched on, it hits or fires once every
// hitEverySeconds, each hit carrying that share of the set-up damage per second, and shakes the
// camera for the local player's own streams; switched off, its sound fades before it leaves the
// update loop. It sits in the update loop once, from its turn-on to the end of its fade.
#include <string>
#include <vector>

#include "game/combat/bullets/Bullet.h"

namespace engine {
class ParticleSystem;
}

namespace VDR {

class ActorData;

class BulletStream : public Bullet {
public:
    enum class StreamPhase : std::int32_t { Starting = 0, Running = 1, Stopping = 2 };

    // ---- template values ----
    float hitEverySeconds = 0.2f;
    float shakeCameraPower = 0.2f;

    // ---- run-time state ----
    bool cameraShakeEnabled = false;
    bool streamActive = false;
    StreamPhase streamPhase = StreamPhase::Starting;
    float hitTimer = 0;
    float defaultVolume = 0;
    float fadeElapsed = 0;
    float fadeDuration = 0;
    engine::Ref<ActorData> ownerActor;

    void CacheComponents() override;
    void OnLaunchedHook() override;
    void ResetHitState() override;
    void Tick() override;

    virtual Vector3 GetAimGravity() { return Vector3::zero; }
    virtual float GetAimProjectileSpeed() { return 0; }
    virtual void SetStreamActive(bool on);

    // What is wrong with this template's values, empty when nothing; checked when it wakes.
    virtual std::string ConfigProblem() const;
    // A refused stream never ticks, hits or fires.
    bool refused() const { return refused_; }
    bool listed() const { return listed_; }

protected:
    // One running tick's countdown and hit or shot.
    virtual void RunningTick(float /*dt*/) {}
    // A fading tick, with the new fadeElapsed.
    virtual void OnFade() {}
    void ShakeCamera();
    void SetVolume(float volume);
    // The sound's share of defaultVolume left at this fadeElapsed.
    void FadeVolume();
    // Tested before the countdown and not reset at turn-on, so quick off-and-on never hits
    // faster: true on the tick a hit is due, which restarts the period.
    bool CountDownHit(float dt);
    // The longest constant start lifetime among `systems`, and at least `atLeast`: a fade's length.
    static float LongestLifetime(float atLeast,
                                 const std::vector<engine::Ref<engine::ParticleSystem>>& systems);
    // The problem of a thrown-projectile field `field` (e.g. "BulletStreamSpray.projectilePrefab"),
    // empty when it names a template with a Bullet at its root.
    static std::string ProjectileProblem(const std::string& field, const engine::TemplateRef& prefab);

private:
    void Unlist();
    bool refused_ = false;
    bool listed_ = false;
};

}  // namespace VDR
