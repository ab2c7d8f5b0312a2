#include "game/scene/GroundHitPsEmitter.h"

#include "game/scene/SceneParticleSystemsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

void GroundHitPsEmitter::Emit(const engine::Vector3& position, const engine::Quaternion& rotation,
                              float length) {
    transform()->SetPositionAndRotation(position, rotation);
    lastLength = length;
    ++emits;
    for (const auto& ps : particleSystems)
        if (engine::ParticleSystem* p = ps.TryGet()) p->Play();
}

void GroundHitPsEmitter::EmitAt(const engine::Vector3& position, const engine::Quaternion& rotation,
                                float length) {
    const SceneParticleSystemsContainer* c = SceneParticleSystemsContainer::Instance();
    if (!c) return;
    if (length > 0)
        if (GroundHitPsEmitter* line = c->groundHitPsEmitterLine.TryGet())
            return line->Emit(position, rotation, length);
    if (GroundHitPsEmitter* point = c->groundHitPsEmitterPoint.TryGet()) point->Emit(position, rotation, 1);
}

VDR_COMPONENT(GroundHitPsEmitter, particleSystems);

}  // namespace VDR
