/*
 * Registers the four hit particle system references as the component's fields.
 */
#include "game/scene/ParticleSystemsContainer.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(ParticleSystemsContainer, hitParticlesSingle, hitParticlesWide, hitParticlesNarrow,
              hitParticlesBurst);

}  // namespace VDR
