/*
 * Sets off one explosion at the bullet's own place when its delay is over, with the template's
 * radius and damage falloff settings. The check and the explosion are free functions taking plain
 * values, so they do not depend on this class's fields.
 */
#include "game/combat/bullets/deferred/BulletStaticDeferredExplosive.h"

#include <cmath>

#include "platform/engine/Fields.h"

namespace VDR {

namespace {
constexpr float kMaxExplosionRadius = 100;
constexpr float kMaxDecreasePow = 16;
}  // namespace

std::string ExplosionProblem(const char* owner, float radius, float decreasePow) {
    const std::string at = owner;
    // The negated form also catches NaN, which fails both comparisons. The radius is tested first,
    // so with two bad values it is the one reported.
    if (!(radius >= 0 && radius <= kMaxExplosionRadius))
        return at + ".explosionRadius is " + std::to_string(radius) + ", must be 0 to 100";
    if (!(decreasePow >= 0 && decreasePow <= kMaxDecreasePow))
        return at + ".damageReduceDecreasePow is " + std::to_string(decreasePow) + ", must be 0 to 16";
    return {};
}

std::string BulletStaticDeferredExplosive::ConfigProblem() const {
    if (std::string problem = BulletStaticDeferred::ConfigProblem(); !problem.empty()) return problem;
    return ExplosionProblem("BulletStaticDeferredExplosive", explosionRadius, damageReduceDecreasePow);
}

void ExplodeWhereItStands(Bullet& bullet, float radius, bool reduceWithRadius, float decreasePow) {
    const engine::Transform& own = *bullet.transform();
    bullet.Explode(nullptr, own.position(), own.rotation(), radius, reduceWithRadius, decreasePow, false);
}

void BulletStaticDeferredExplosive::DeferredAction() {
    // Reached through EndActivePhaseAndAct, which has already set the phase to FadeOut and marked
    // the launch as acted.
    BulletStaticDeferred::DeferredAction();
    ExplodeWhereItStands(*this, explosionRadius, reduceDamageWithRadius, damageReduceDecreasePow);
}

VDR_DERIVED_COMPONENT(BulletStaticDeferredExplosive, BulletStaticDeferred, reduceDamageWithRadius,
                      explosionRadius, damageReduceDecreasePow);
// ConfigProblem holds these two fields to the tighter limits of 100 and 16.
VDR_FIELD_RANGE(BulletStaticDeferredExplosive, explosionRadius, 0, 1000);
VDR_FIELD_RANGE(BulletStaticDeferredExplosive, damageReduceDecreasePow, 0, 100);

}  // namespace VDR
