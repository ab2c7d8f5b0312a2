#pragma once
// An arena's collision rules for shots, applied when its scene loads: projectiles meet walls and
// hit boxes but not the actors' bodies, and wall checkers meet walls only.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/VectorInt.h"

namespace VDR {

class BulletLayerMatrix : public engine::Behaviour {
public:
    std::vector<engine::Vector2Int> ignoredLayerPairs;
    // Layers that meet layer 0 (walls and floor) and nothing else.
    std::vector<int> wallOnlyLayers;

    void Awake() override;
    // Layers 0-31 only; a pair outside them is reported and skipped.
    void Apply();
};

}  // namespace VDR
