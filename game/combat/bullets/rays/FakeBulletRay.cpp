/*
 * Each Show turns the object toward the end point, measures the distance from its own position and
 * has RibbonLayout spread particles over that length; the ribbon flags are worked out in the first
 * Show and reused.
 */
#include "game/combat/bullets/rays/FakeBulletRay.h"

#include "game/combat/bullets/rays/RibbonLayout.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

void FakeBulletRay::Initialize() {
    cachedTransform = transform();
    RibbonLayout::BuildFlags(ribbonsPS, ribbonFlags);
    initialized = true;
}

void FakeBulletRay::Show(const engine::Vector3& endPoint) {
    if (!initialized) Initialize();
    engine::Transform* own = cachedTransform.TryGet();
    if (!own) own = transform();
    own->LookAt(endPoint);
    rayLength = engine::Vector3::Distance(own->position(), endPoint);
    // The minimum keeps short links from thinning out: density 5 over 0.4 units gives 2, raised to
    // 3.
    RibbonLayout::EmitRibbons(ribbonsPS, ribbonFlags, particlesDensity, rayLength, kMinParticles);
}

VDR_COMPONENT(FakeBulletRay, particlesDensity, ribbonsPS);
VDR_FIELD_RANGE(FakeBulletRay, particlesDensity, 0, 1000);

}  // namespace VDR
