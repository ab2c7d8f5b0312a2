#pragma once
// The dust of a strike on the ground. The point form puts its particle systems on the ground below
// the blow, facing the attacker; the line form (GroundHitPsEmitterLine) lays particles along its
// points ahead of the emitter over at most the blow's length. Both play their sound and shake the
// camera when the pose finds ground within 1 above and 1.5 below. Placed once in a scene and moved
// to every blow by SceneParticleSystemsContainer.EmitGroundHit; an emission allocates nothing.
#include <vector>

#include "game/scene/CameraShakeData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/RaycastHit.h"
#include "platform/engine/render/ParticleSystem.h"

namespace engine {
class AudioSource;
}

namespace VDR {

class GroundHitPsEmitter : public engine::Behaviour {
public:
    CameraShakeData cameraShakeData;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Transform> psTransform;
    std::vector<engine::Ref<engine::ParticleSystem>> ps;

    int emits = 0;         // calls, ground found or not
    float lastLength = 0;  // the length of the last call

    // The point form ignores `length`.
    virtual void EmitAt(const engine::Vector3& position, const engine::Quaternion& rotation, float length);

protected:
    // Moves the emitter to the pose and looks for ground below it; false when there is none.
    bool ProbePose(const engine::Vector3& position, const engine::Quaternion& rotation, float length);
    // A ray straight down against the floor layers, triggers ignored, into `groundHit`.
    bool GroundRay(const engine::Vector3& from, float maxDistance);
    void PlaceParticles(const engine::Vector3& forward);
    void ShakeAndSound(const engine::Vector3& at);

    engine::RaycastHit groundHit;
    engine::Vector3 groundPoint;
    engine::Vector3 probeOffset;
    float probeLength = 0;
    engine::Quaternion groundRotation;
};

class GroundHitPsEmitterLine : public GroundHitPsEmitter {
public:
    float minDistance = 1;
    float maxDistance = 2.5f;
    std::vector<engine::Ref<engine::Transform>> positions;

    // `length` is the most ground covered, measured between the accepted points.
    void EmitAt(const engine::Vector3& position, const engine::Quaternion& rotation, float length) override;
    // Spreads the points along the emitter's forward axis, one step short of `maxDistance`.
    void LayOutPositions();

    void Awake() override;
};

}  // namespace VDR
