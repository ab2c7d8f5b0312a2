#pragma once
// Minimal form, to be completed by the visual effects subsystem: the dust of a strike on the
// ground, at a point or spread along a line, as the weapons ask for it. It places itself at the
// pose and plays its particle systems; the ground probe, the line spread, the sound and the shake
// come with the full build.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class ParticleSystem;
}

namespace VDR {

class GroundHitPsEmitter : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;

    float lastLength = 0;
    int emits = 0;

    virtual void Emit(const engine::Vector3& position, const engine::Quaternion& rotation, float length);
    // The scene's emitter: the line form for a length above 0 when the scene has one, otherwise
    // the point form with length 1; nothing without the needed emitter.
    static void EmitAt(const engine::Vector3& position, const engine::Quaternion& rotation, float length);
};

}  // namespace VDR
