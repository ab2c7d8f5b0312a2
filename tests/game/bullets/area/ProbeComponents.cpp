// The probe forms register as components so their pools can copy them.
#include "platform/engine/Fields.h"
#include "tests/game/bullets/area/AreaRig.h"

namespace areatest {
VDR_DERIVED_COMPONENT(ProbeDot, VDR::BulletStaticDamageOverTime);
VDR_DERIVED_COMPONENT(ProbeField, VDR::BulletStaticDamageOverTimeField);
VDR_DERIVED_COMPONENT(ProbeSpikes, VDR::BulletStaticAreaSpikes);
VDR_DERIVED_COMPONENT(ProbeCrawler, VDR::BulletStaticCrawler);
VDR_DERIVED_COMPONENT(ProbeWave, VDR::BulletStaticWave);
}  // namespace areatest
