#include "game/combat/bullets/rays/FakeBulletRay.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

void FakeBulletRay::Show(const engine::Vector3& endPoint) {
    if (!cached_) {
        cached_ = true;
        ribbonTrails_.clear();
        for (const auto& ref : ribbonsPS) {
            const engine::ParticleSystem* ps = ref.TryGet();
            ribbonTrails_.push_back(ps && ps->trails.enabled &&
                                    ps->trails.mode == engine::ParticleSystemTrailMode::Ribbon);
        }
    }
    engine::Transform* own = transform();
    const engine::Vector3 toEnd = endPoint - own->position();
    if (toEnd.magnitude() > 0) own->SetRotation(engine::Quaternion::LookRotation(toEnd));
    lastLength_ = toEnd.magnitude();
    for (size_t i = 0; i < ribbonsPS.size(); ++i) {
        engine::ParticleSystem* ps = ribbonsPS[i].TryGet();
        if (!ps) continue;
        ps->shape.position = engine::Vector3(lastLength_ / 2, 0, 0);
        ps->shape.radius = lastLength_ / 2;
        int n = static_cast<int>(std::floor(particlesDensity * lastLength_));
        if (i < ribbonTrails_.size() && ribbonTrails_[i]) n = std::min(n, 31);
        ps->Emit(std::max(n, 3));
    }
}

VDR_COMPONENT(FakeBulletRay, particlesDensity, ribbonsPS);

}  // namespace VDR
