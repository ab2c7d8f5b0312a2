#pragma once
// Minimal form, to be completed by the ray and stream bullets: the drawn ray of one chain link.
// Show turns it to look at the end point and emits its ribbons along the length.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class ParticleSystem;
}

namespace VDR {

class FakeBulletRay : public engine::Behaviour {
public:
    float particlesDensity = 5;
    std::vector<engine::Ref<engine::ParticleSystem>> ribbonsPS;

    void Show(const engine::Vector3& endPoint);

    float lastLength() const { return lastLength_; }

private:
    bool cached_ = false;
    std::vector<bool> ribbonTrails_;
    float lastLength_ = 0;
};

}  // namespace VDR
