// The probe forms register as components so their pools can copy them.
#include "platform/engine/Fields.h"
#include "tests/game/bullets/deferred/DeferredRig.h"

namespace deferredtest {
VDR_DERIVED_COMPONENT(ProbeBase, VDR::BulletStaticDeferred);
VDR_DERIVED_COMPONENT(ProbeExplosive, VDR::BulletStaticDeferredExplosive);
VDR_DERIVED_COMPONENT(ProbeMine, VDR::BulletStaticDeferredMine);
VDR_DERIVED_COMPONENT(ProbeMineAnimated, VDR::BulletStaticDeferredMineAnimated);
VDR_DERIVED_COMPONENT(ProbeRain, VDR::BulletStaticDefferredRain);
VDR_DERIVED_COMPONENT(ProbePlane, VDR::BulletStaticDeferredPlaneRaycast);
VDR_DERIVED_COMPONENT(ProbeCapsule, VDR::BulletStaticDeferredCapsuleRaycast);
VDR_DERIVED_COMPONENT(ProbeSpawn, VDR::BulletStaticDeferredSpawn);
}  // namespace deferredtest
