/*
 * Drives a stationary bullet through its phases by one falling number, lifetimeLeft.
 * ApplySpawnTimeOffset has to run before OnLaunchedHook, because it works out the warm-up and
 * active shares that the launch adds to the particle tail. After that the subclass tick calls the
 * countdown steps, which compare lifetimeLeft with those shares to switch phase. Bad template
 * values are only flagged when the components are cached; the launch then ends the bullet through
 * EndIfRefused.
 */
#include "game/combat/bullets/area/BulletStatic.h"

#include <algorithm>
#include <cmath>

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
// Spawners hand times from the wire and from spells: a value beyond any shot's life is bad data.
constexpr float kMaxSpawnTime = 3600;

// A NaN would make every later comparison false, so the countdown would never end; it becomes 0,
// as does an infinite time. A finite 5000 becomes 3600.
float SaneTime(float t) {
    return std::isfinite(t) ? std::clamp(t, -kMaxSpawnTime, kMaxSpawnTime) : 0.0f;
}
}  // namespace

// With a tick of 0.5 s and an active time of 4 s each hit counts half, so about two hits a second
// add up to the full damage. An active time of 0 gives 1.
float BulletStatic::TickFactor(float tickTime, float activeTime) {
    return std::fabs(tickTime) > 0.001f && std::fabs(activeTime) > 0.001f ? tickTime : 1.0f;
}

std::string BulletStatic::TemplateFile() const {
    std::string name = gameObject()->name();
    static const std::string kClone = "(Clone)";
    // Loops because a copy of a copy carries the suffix more than once: "Spikes(Clone)(Clone)"
    // gives "templates/Spikes.json".
    while (name.size() >= kClone.size() &&
           name.compare(name.size() - kClone.size(), kClone.size(), kClone) == 0)
        name.resize(name.size() - kClone.size());
    return "templates/" + name + ".json";
}

std::string BulletStatic::ConfigProblem() const {
    // Written as a negation so that NaN is refused along with negative values.
    if (!(warmUpTime >= 0))
        return "BulletStatic.warmUpTime is " + std::to_string(warmUpTime) + ", must be 0 or more";
    for (size_t i = 0; i < particleSystems.size(); ++i)
        if (!particleSystems[i]) return "BulletStatic.particleSystems[" + std::to_string(i) + "] is empty";
    for (size_t i = 0; i < particleSystemsWarmUp.size(); ++i)
        if (!particleSystemsWarmUp[i])
            return "BulletStatic.particleSystemsWarmUp[" + std::to_string(i) + "] is empty";
    return {};
}

void BulletStatic::CacheComponents() {
    Bullet::CacheComponents();
    networkAgent = GetComponent<BulletNetworkAgent>();
    if (const std::string problem = ConfigProblem(); !problem.empty()) {
        refused_ = true;
        engine::Debug::LogAlways(engine::LogType::Error,
                                 TemplateFile() + ": " + problem + "; the bullet is refused");
    }
}

void BulletStatic::OnActivatedHook() {
    Bullet::OnActivatedHook();
    // The flag pairs each registration with one removal in ResetHitState, so a repeated activation
    // does not register the bullet twice.
    if (inUpdateList_) return;
    UpdateManager::RegisterUpdate(this);
    inUpdateList_ = true;
}

void BulletStatic::ResetHitState() {
    Bullet::ResetHitState();
    if (!inUpdateList_) return;
    UpdateManager::UnregisterUpdate(this);
    inUpdateList_ = false;
}

void BulletStatic::ApplySpawnTimeOffset(float elapsed, float activeTime) {
    Bullet::ApplySpawnTimeOffset(elapsed, activeTime);
    elapsed = std::max(SaneTime(elapsed), 0.0f);
    activeTime = SaneTime(activeTime);
    if (activeTime < 0) {
        engine::Debug::LogAlways(
            engine::LogType::Error,
            TemplateFile() + ": active time " + std::to_string(activeTime) + " is negative; taken as 0");
        activeTime = 0;
    }
    warmUpTimeLeft = warmUpTime - elapsed;
    float overshoot = 0;
    if (warmUpTimeLeft < 0) {
        overshoot = elapsed - warmUpTime;
        warmUpTimeLeft = 0;
    }
    // Lateness uses up the warm-up first, then the active time. With warm-up 2, active 3 and 2.5
    // elapsed, 0 and 2.5 remain; with 6 elapsed the share is -1, which also shortens the fade-out
    // tail by a second.
    activeTimeLeft = activeTime - overshoot;
    // An instantaneous act that arrives 0.3 s late would stand at -0.3 and go straight to
    // fade-out; raised to 0, it still gets its active phase.
    if (activeTime < kInstantActiveTime && activeTimeLeft < 0) activeTimeLeft = 0;
}

void BulletStatic::OnLaunchedHook() {
    Bullet::OnLaunchedHook();
    particlesLifetime = GetParticlesLifetime();
    lifetimeLeft = particlesLifetime + (warmUpTimeLeft + activeTimeLeft);
    if (warmUpTimeLeft > 0) {
        SetPhase(Phase::WarmUp);
        SetPhaseEffects(false, true);
    } else if (activeTimeLeft > -kInstantActiveTime) {
        SetPhase(Phase::Active);
        SetPhaseEffects(true, true);
    } else {
        SetPhase(Phase::FadeOut);
    }
}

// The phase leaves WarmUp and Active before the end of life, because a copy that this client does
// not own stays until its owner destroys it.
bool BulletStatic::EndIfRefused() {
    if (!refused_) return false;
    SetPhase(Phase::FadeOut);
    EndLife();
    return true;
}

float BulletStatic::LongestStartLifetime(const std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
    // The floor also keeps the division in FadeSound away from zero when no system is set.
    float longest = 0.1f;
    for (const auto& ref : systems) {
        engine::ParticleSystem* ps = ref.TryGet();
        if (!ps) continue;
        mainModule = ps;
        longest = std::max(longest, ps->main.startLifetime.constant());
    }
    return longest;
}

float BulletStatic::GetParticlesLifetime() {
    // The warm-up systems count only when the template has no active ones.
    particlesLifetime = 0.1f;
    if (!particleSystems.empty())
        particlesLifetime = LongestStartLifetime(particleSystems);
    else if (!particleSystemsWarmUp.empty())
        particlesLifetime = LongestStartLifetime(particleSystemsWarmUp);
    return particlesLifetime;
}

void BulletStatic::SetPhaseEffects(bool activePhase, bool play) {
    engine::AudioSource* source = audioSource.TryGet();
    const auto& clip = activePhase ? audioClipActiveState : audioClipWarmUpState;
    if (play && source && clip) {
        source->clip = clip;
        source->SetVolume(activePhase ? audioClipActiveStateVolume : audioClipWarmUpVolume);
        source->Play();
    }
    // Only the active particles are left to code; the clip above has already started.
    if (activePhase && emitParticlesByCodeLogic) return;
    for (const auto& ref : activePhase ? particleSystems : particleSystemsWarmUp) {
        engine::ParticleSystem* ps = ref.TryGet();
        if (!ps) continue;
        if (play)
            ps->Play();
        else
            ps->Stop();
    }
}

void BulletStatic::AdvanceWarmUp() {
    // activeTimeLeft keeps its launch value while lifetimeLeft falls: with 3 s active and a 1 s
    // tail, the switch comes once less than 4 s are left.
    if (phase != Phase::WarmUp || !(lifetimeLeft < activeTimeLeft + particlesLifetime)) return;
    SetPhase(Phase::Active);
    SetPhaseEffects(false, false);
    SetPhaseEffects(true, true);
}

bool BulletStatic::EnterFadeOutWhenDue() {
    // The comparison is strict: an instantaneous act without warm-up starts with lifetimeLeft
    // equal to the tail, so it stays active until time has been counted down.
    if (phase != Phase::Active || !(lifetimeLeft < particlesLifetime)) return false;
    SetPhase(Phase::FadeOut);
    SetPhaseEffects(true, false);
    return true;
}

void BulletStatic::FadeSound(float speed) {
    engine::AudioSource* source = audioSource.TryGet();
    if (phase != Phase::FadeOut || !source) return;
    // With a 2 s tail and 1.5 s left, t is 0.25 and the volume 75 percent; at speed 2 it is 50
    // percent.
    const float t = std::clamp(speed * (1.0f - lifetimeLeft / particlesLifetime), 0.0f, 1.0f);
    source->SetVolume(audioClipActiveStateVolume * (1.0f - t));
}

void BulletStatic::CountDown(float dt) {
    lifetimeLeft -= dt;
    if (lifetimeLeft < 0) EndLife();
}

void BulletStatic::EndOnStop() {
    Bullet::OnStoppedHook();
    if (engine::AudioSource* source = audioSource.TryGet()) source->Stop();
    EndLife();
}

void BulletStatic::EndLife() {
    BulletNetworkAgent* agent = networkAgent.TryGet();
    if (!agent) {
        ObjectPoolExtensions::Recycle(gameObject());
        return;
    }
    if (agent->IsOwner()) agent->NetworkDestroy();
}

VDR_DERIVED_COMPONENT(BulletStatic, Bullet, warmUpTime, emitParticlesByCodeLogic, particleSystems,
                      particleSystemsWarmUp, audioClipActiveState, audioClipActiveStateVolume,
                      audioClipWarmUpState, audioClipWarmUpVolume);
VDR_FIELD_RANGE(BulletStatic, warmUpTime, 0, 3600);
VDR_FIELD_RANGE(BulletStatic, audioClipActiveStateVolume, 0, 1);
VDR_FIELD_RANGE(BulletStatic, audioClipWarmUpVolume, 0, 1);

}  // namespace VDR
