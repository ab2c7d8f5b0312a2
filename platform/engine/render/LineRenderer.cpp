/*
 * Keeps the points of a line within their bounds and turns them into world positions and a world
 * box. GetWorldPosition builds on GetPosition, and bounds() on GetWorldPosition, so useWorldSpace
 * is decided in one place.
 */
#include "platform/engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/system/Debug.h"

namespace engine {

// A negative count empties the line; it would turn into a huge size_t without the max.
void LineRenderer::SetPositionCount(int count) {
    positions.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer on \"" + gameObject()->name() + "\": position " +
                        std::to_string(index) + " is outside its " + std::to_string(positionCount()) +
                        " points");
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

// Unlike SetPosition, a bad index is answered quietly with zero.
Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vector3::zero;
}

Vector3 LineRenderer::GetWorldPosition(int index) const {
    Vector3 p = GetPosition(index);
    return useWorldSpace ? p : transform()->TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) return Renderer::bounds();
    // Starts at the first point, so the world origin is not drawn into the box. A loop's closing
    // segment joins two points already inside.
    Bounds b(GetWorldPosition(0), Vector3::zero);
    for (int i = 1; i < positionCount(); ++i) b.Encapsulate(GetWorldPosition(i));
    return b;
}

}  // namespace engine

namespace engine {

VDR_DERIVED_COMPONENT(LineRenderer, Renderer, positions, useWorldSpace, loop, colorGradient, startWidth,
                      endWidth, widthMultiplier);

VDR_FIELD_RANGE(LineRenderer, startWidth, 0, 1000);
VDR_FIELD_RANGE(LineRenderer, endWidth, 0, 1000);
VDR_FIELD_RANGE(LineRenderer, widthMultiplier, 0, 1000);

}  // namespace engine
