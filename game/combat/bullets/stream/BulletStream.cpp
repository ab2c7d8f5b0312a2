/*
 * Runs the on and off cycle shared by the stream bullets. SetStreamActive sets the phase and puts
 * the bullet in the update loop; Tick then goes from Starting to Running, where the derived
 * class's RunningTick does the work, and in Stopping calls OnFade until fadeDuration has passed.
 * Derived classes must set fadeDuration themselves. A template that fails ConfigProblem is refused
 * when its components are cached and is not listed for updates.
 */
#include "game/combat/bullets/stream/BulletStream.h"

#include <algorithm>
#include <cmath>

#include "game/actor/ActorData.h"
#include "game/combat/bullets/deferred/TemplateBullet.h"
#include "game/core/MatchCamera.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
constexpr float kMinPeriod = 0.01f;
constexpr float kMaxPeriod = 60;
constexpr float kMaxShake = 10;

// Builds the file name for the error message from the object's name, dropping repeated copy
// suffixes: "Beam(Clone)(Clone)" gives "templates/Beam.json".
std::string TemplateFileOf(const engine::GameObject& go) {
    std::string name = go.name();
    static const std::string kClone = "(Clone)";
    while (name.size() >= kClone.size() &&
           name.compare(name.size() - kClone.size(), kClone.size(), kClone) == 0)
        name.resize(name.size() - kClone.size());
    return "templates/" + name + ".json";
}
}  // namespace

std::string BulletStream::ConfigProblem() const {
    // Written as a negated range test so that NaN, which fails every comparison, is reported too.
    if (!(hitEverySeconds >= kMinPeriod && hitEverySeconds <= kMaxPeriod))
        return "BulletStream.hitEverySeconds is " + std::to_string(hitEverySeconds) + ", must be 0.01 to 60";
    if (!(std::fabs(shakeCameraPower) <= kMaxShake))
        return "BulletStream.shakeCameraPower is " + std::to_string(shakeCameraPower) + ", must be -10 to 10";
    return {};
}

std::string BulletStream::ProjectileProblem(const std::string& field, const engine::TemplateRef& prefab) {
    if (!prefab) return field + " is not set";
    if (!TemplateBullet::Of(prefab).hasBullet)
        return field + ": " + prefab->name() + " has no Bullet at its root";
    return {};
}

float BulletStream::LongestLifetime(float atLeast,
                                    const std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
    for (const auto& ref : systems)
        if (const engine::ParticleSystem* ps = ref.TryGet())
            atLeast = std::max(atLeast, ps->main.startLifetime.constant());
    return atLeast;
}

void BulletStream::CacheComponents() {
    Bullet::CacheComponents();
    // Taken before any fade touches the source; read later, it could be a faded level and the
    // stream would stay quiet.
    if (const engine::AudioSource* source = audioSource.TryGet()) defaultVolume = source->volume;
    // The call is virtual and runs before a derived class has cached its own parts, so an override
    // may rely on template values only. Nothing clears the refusal afterwards.
    if (const std::string problem = ConfigProblem(); !problem.empty()) {
        refused_ = true;
        engine::Debug::LogAlways(engine::LogType::Error,
                                 TemplateFileOf(*gameObject()) + ": " + problem + "; the bullet is refused");
    }
}

void BulletStream::OnLaunchedHook() {
    Bullet::OnLaunchedHook();
    cameraShakeEnabled = false;
    // Set-up damage is per second; Setup has just recomputed it, so this never compounds.
    effectiveDamage *= hitEverySeconds;
    ActorData* owner = ActorData::FindByActorId(ownerActorId);
    ownerActor = owner;
    cameraShakeEnabled = owner && owner->IsLocalPlayer() && shakeCameraPower > 0;
}

void BulletStream::SetStreamActive(bool on) {
    streamActive = on;
    if (!on) {
        // The bullet stays listed here, because Tick still has to run the fade.
        streamPhase = StreamPhase::Stopping;
        return;
    }
    streamPhase = StreamPhase::Starting;
    // Cleared on turn-on only, so a second turn-off during a fade carries on with it instead of
    // starting it again.
    fadeElapsed = 0;
    // Listed once however often it is turned on: a second entry would tick it twice a frame.
    if (listed_ || refused_) return;
    UpdateManager::RegisterUpdate(this);
    listed_ = true;
}

void BulletStream::Unlist() {
    if (!listed_) return;
    UpdateManager::UnregisterUpdate(this);
    listed_ = false;
}

// Leaves the update loop at once, without waiting for a fade.
void BulletStream::ResetHitState() {
    Bullet::ResetHitState();
    Unlist();
}

void BulletStream::ShakeCamera() {
    if (cameraShakeEnabled) MatchCamera::AddTrauma(shakeCameraPower);
}

void BulletStream::SetVolume(float volume) {
    if (engine::AudioSource* source = audioSource.TryGet()) source->SetVolume(volume > 0 ? volume : 0.0f);
}

void BulletStream::FadeVolume() {
    // With a default volume of 0.8, 0.1 s into a 0.4 s fade leaves 0.6. Tick calls OnFade only
    // while time remains, so a zero duration is never divided by here.
    SetVolume(defaultVolume * (1 - fadeElapsed / fadeDuration));
}

// With a period of 0.2 and ticks of 0.06, a due tick leaves 0.14, then 0.08, 0.02 and -0.04, and
// the next tick is due: four ticks apart. Overshoot is dropped, not carried over.
bool BulletStream::CountDownHit(float dt) {
    const bool due = hitTimer < 0;
    if (due) hitTimer = hitEverySeconds;
    hitTimer -= dt;
    return due;
}

void BulletStream::Tick() {
    Bullet::Tick();
    const float dt = engine::Time::deltaTime();
    switch (streamPhase) {
        case StreamPhase::Starting:
            // The first tick after turn-on only changes phase; hits can start on the second.
            streamPhase = StreamPhase::Running;
            return;
        case StreamPhase::Running:
            if (streamActive) RunningTick(dt);
            return;
        case StreamPhase::Stopping:
            // Tested before time is added, so the last OnFade can see fadeElapsed past
            // fadeDuration and a negative share, which SetVolume clamps to 0. The sound stops on
            // the tick after that.
            if (fadeElapsed >= fadeDuration) {
                if (engine::AudioSource* source = audioSource.TryGet()) source->Stop();
                Unlist();
                return;
            }
            fadeElapsed += dt;
            OnFade();
            return;
    }
}

VDR_DERIVED_COMPONENT(BulletStream, Bullet, hitEverySeconds, shakeCameraPower);
VDR_FIELD_RANGE(BulletStream, hitEverySeconds, 0.001, 3600);
VDR_FIELD_RANGE(BulletStream, shakeCameraPower, 0, 10);

}  // namespace VDR
