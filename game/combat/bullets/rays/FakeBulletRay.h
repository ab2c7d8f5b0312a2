#pragma once
// A ray of particles from its own position to a given end point, laid out as the drawn ray lays
// its ribbons, and nothing more (no cast, no hits, no line, no fade): the chain bullet shows its
// links with it. The link's template brings its object back to the pool.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace VDR {

class FakeBulletRay : public engine::Behaviour {
public:
    static constexpr int kMinParticles = 3;

    float particlesDensity = 5;
    std::vector<engine::Ref<engine::ParticleSystem>> ribbonsPS;

    std::vector<bool> ribbonFlags;
    bool initialized = false;
    engine::Ref<engine::Transform> cachedTransform;
    float rayLength = 0;

    // Runs once, from the first Show: a later change of the emitters' trails is not seen.
    void Initialize();
    // Turns toward the end point (never moves) and fires every emitter along the distance.
    void Show(const engine::Vector3& endPoint);

    float lastLength() const { return rayLength; }
};

}  // namespace VDR
