#pragma once
// Base of the bullets that stay where they were spawned and act on an area for a while: a
// warm-up, an active and a fade-out phase with their own particles and clips, one countdown of
// the remaining lifetime that the subclass ticks drive, the lifetime's catch-up for a copy made
// late on another client, and the end of life (back to the pool, or the owner's network destroy).
#include <string>
#include <vector>

#include "game/combat/bullets/Bullet.h"
#include "platform/engine/audio/AudioClip.h"

namespace engine {
class ParticleSystem;
}

namespace VDR {

class BulletStatic : public Bullet {
public:
    enum class Phase : std::int32_t { WarmUp = 0, Active = 1, FadeOut = 2 };

    // Below this an active time counts as an instantaneous act, never lost to lateness.
    static constexpr float kInstantActiveTime = 0.01f;

    // ---- template values ----
    float warmUpTime = 0;
    bool emitParticlesByCodeLogic = false;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystemsWarmUp;
    std::shared_ptr<const engine::AudioClip> audioClipActiveState;
    float audioClipActiveStateVolume = 1;
    std::shared_ptr<const engine::AudioClip> audioClipWarmUpState;
    float audioClipWarmUpVolume = 1;

    // ---- run-time state ----
    float particlesLifetime = 0;
    float warmUpTimeLeft = 1;
    float activeTimeLeft = 0;
    float lifetimeLeft = 0;
    engine::Ref<engine::ParticleSystem> mainModule;
    Phase phase = Phase::WarmUp;

    void CacheComponents() override;
    void OnActivatedHook() override;
    void ResetHitState() override;
    void ApplySpawnTimeOffset(float elapsed, float activeTime) override;
    void OnLaunchedHook() override;
    virtual float GetParticlesLifetime();
    virtual void SetPhase(Phase value) { phase = value; }
    void SetPhaseEffects(bool activePhase, bool play);

    // The damage factor of every hit of a tick for a spawn with `activeTime`: the tick period (an
    // amount per second of standing in the area), or the full damage without an active time.
    static float TickFactor(float tickTime, float activeTime);

    // A periodic timer of the active phase: true, and back to 0 (the surplus dropped), once it is
    // strictly past its period.
    static bool PeriodPassed(float& timer, float period) {
        if (!(timer > period)) return false;
        timer = 0;
        return true;
    }

    // What is wrong with this template's values, empty when nothing; checked when it wakes.
    virtual std::string ConfigProblem() const;
    // A template whose values do not hold never acts: its launch ends it.
    bool refused() const { return refused_; }
    // Where the template came from, for messages: "templates/<Name>.json".
    std::string TemplateFile() const;

protected:
    // The shared countdown steps of the subclass ticks (the Parts' lifetime model).
    // WarmUp to Active once the warm-up share has passed.
    void AdvanceWarmUp();
    // Active to FadeOut once the active share has passed; true when it switched.
    bool EnterFadeOutWhenDue();
    // The phase clip fades over the fade-out tail, `speed` times as fast.
    void FadeSound(float speed = 1);
    // Counts the lifetime down by `dt`; past its end, ends the bullet (every frame until gone).
    void CountDown(float dt);
    // Back to the pool (local), network destroy (owner), or nothing (another client's copy).
    void EndLife();
    // A stop of an area that runs its course: the base's stop, the sound cut, the life ended.
    void EndOnStop();
    // The shared refusal at launch: ends a refused bullet at once. True when it was refused.
    bool EndIfRefused();

    bool refused_ = false;
    bool inUpdateList_ = false;

private:
    float LongestStartLifetime(const std::vector<engine::Ref<engine::ParticleSystem>>& systems);
};

}  // namespace VDR
