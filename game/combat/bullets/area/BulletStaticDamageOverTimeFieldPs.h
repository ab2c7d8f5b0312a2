#pragma once
// A damage-over-time field whose own active particle systems show it: each emits single particles
// at its own emission rate, each born at the next of the field's ground points.
#include <vector>

#include "game/combat/bullets/area/BulletStaticDamageOverTimeField.h"

namespace VDR {

class BulletStaticDamageOverTimeFieldPs : public BulletStaticDamageOverTimeField {
public:
    engine::Ref<engine::Transform> particleSystemsTransform;

    std::vector<float> emitIntervals;
    std::vector<float> emitTimers;
    std::vector<int> emitPointIndexes;

    void CacheComponents() override;
    void OnActiveFrame() override;
    std::string ConfigProblem() const override;
};

}  // namespace VDR
