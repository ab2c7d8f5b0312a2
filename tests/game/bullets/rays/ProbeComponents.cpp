// The probe forms register as components so their pools can copy them.
#include "platform/engine/Fields.h"
#include "tests/game/bullets/rays/RayRig.h"

namespace raytest {
VDR_DERIVED_COMPONENT(ProbeRay, VDR::BulletRaycastRay);
VDR_DERIVED_COMPONENT(ProbeCurse, VDR::BulletCurse);
VDR_DERIVED_COMPONENT(ProbeFake, VDR::BulletRaycastFakeProjectilePS);
}  // namespace raytest
