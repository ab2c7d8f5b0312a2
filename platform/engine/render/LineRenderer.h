#pragma once
// A polyline through its positions, in world space or in its object's local space, coloured by a
// gradient along its length.
#include <vector>

#include "platform/engine/math/Gradient.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    // Inspector fields.
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    Gradient colorGradient;
    float startWidth = 1, endWidth = 1, widthMultiplier = 1;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void SetPositionCount(int count);
    // An index outside the line is refused with an error line.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }
    // Where point `index` is in the world, whichever space the line is drawn in.
    Vector3 GetWorldPosition(int index) const;

    Bounds bounds() const override;
};

}  // namespace engine
