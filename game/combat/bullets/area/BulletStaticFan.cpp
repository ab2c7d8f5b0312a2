/*
 * Fits the listed particle systems to the shot's range at launch and takes the bullet's own life
 * from its particles. The first tick of an accepted launch then passes through warm-up and active
 * into fade-out and spawns the children on the way. Later ticks find the phase past Active, so
 * they spawn nothing more and count the life down.
 */
#include "game/combat/bullets/area/BulletStaticFan.h"

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

namespace {
constexpr float kSprayLifeFactor = 1.5f;  // particles live half again as long as the range takes
}

std::string BulletStaticFan::ConfigProblem() const {
    if (std::string problem = BulletStatic::ConfigProblem(); !problem.empty()) return problem;
    if (!projectilePrefab) return "BulletStaticFan.projectilePrefab is not set";
    for (size_t i = 0; i < particleSystemsSetSprayDistance.size(); ++i)
        if (!particleSystemsSetSprayDistance[i])
            return "BulletStaticFan.particleSystemsSetSprayDistance[" + std::to_string(i) + "] is empty";
    return {};
}

float BulletStaticFan::ChildYaw(int index, int count, float spreadDegrees) {
    // A lone child would divide by count - 1 = 0. Three children over 30 degrees get yaws of -15,
    // 0 and 15; over 360 degrees the first and last point the same way.
    if (count < 2) return 0;
    return (static_cast<float>(index) / static_cast<float>(count - 1) - 0.5f) * spreadDegrees;
}

void BulletStaticFan::CacheComponents() {
    BulletStatic::CacheComponents();
    fanNetworkAgent = GetComponent<BulletNetworkAgent>();
}

void BulletStaticFan::OnLaunchedHook() {
    BulletStatic::OnLaunchedHook();
    if (EndIfRefused()) return;
    for (const auto& ref : particleSystemsSetSprayDistance) {
        engine::ParticleSystem* ps = ref.TryGet();
        if (!ps) continue;
        mainModule = ps;
        // A system that does not move keeps its lifetime: the range gives it none.
        const float startSpeed = ps->main.startSpeed.constant();
        // A range of 10 at a start speed of 20 gives 10 * 1.5 / 20 = 0.75 s.
        if (startSpeed > 0)
            ps->main.startLifetime = engine::MinMaxCurve(range * kSprayLifeFactor / startSpeed);
    }
    // Must follow the loop, so that the fitted start lifetimes are in place when the particles'
    // lifetime is read.
    particlesLifetime = activeTimeLeft = lifetimeLeft = GetParticlesLifetime();
    SetPhaseEffects(true, true);
}

void BulletStaticFan::Tick() {
    Bullet::Tick();
    if (refused_) return;
    if (phase == Phase::WarmUp) {
        SetPhase(Phase::Active);
        SetPhaseEffects(true, false);
    }
    // Not an else: the phase set just above has to be seen in this same tick.
    if (phase == Phase::Active) {
        SetPhase(Phase::FadeOut);
        SpawnChildren();
    }
    CountDown(engine::Time::deltaTime());
}

void BulletStaticFan::SpawnChildren() {
    const int n = childBulletsCount;
    childIndex = 0;
    // Leaves before the divisions by n; the bullet still fades out, without children.
    if (n < 1) return;
    childDamage = damage / static_cast<float>(n);
    childKnockBackForce = force / static_cast<float>(n);
    engine::Transform& own = OwnTransform();
    for (; childIndex < n; ++childIndex) {
        // Multiplied on the right below, this yaw turns about the bullet's own up axis, so a
        // tilted bullet fans out in its own tilted plane.
        childRotationOffset = Quaternion::AngleAxis(ChildYaw(childIndex, n, spread), Vector3::up);
        SpawnChildBullet(projectilePrefab, own.position(), own.rotation() * childRotationOffset, childDamage,
                         childKnockBackForce);
    }
}

VDR_DERIVED_COMPONENT(BulletStaticFan, BulletStatic, childBulletsCount, spread, projectilePrefab,
                      particleSystemsSetSprayDistance);
VDR_FIELD_RANGE(BulletStaticFan, childBulletsCount, 0, 1000);
VDR_FIELD_RANGE(BulletStaticFan, spread, 0, 360);

}  // namespace VDR
