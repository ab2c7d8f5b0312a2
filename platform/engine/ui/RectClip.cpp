/*
 * Walks from an object up through its parents to the first enabled clip on a rect and returns the
 * box around that rect's world corners.
 */
#include "platform/engine/ui/RectClip.h"

#include <algorithm>

#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

bool RectClip::ClipOf(const GameObject* go, Vector2& low, Vector2& high) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        const auto* clip = t->gameObject()->GetComponent<RectClip>();
        const auto* rt = ComponentCast<RectTransform>(t);
        if (!clip || !clip->enabled() || !rt) continue;
        const auto corners = rt->GetWorldCorners();
        // A turned rect yields the upright box around it: a square of side 10 at 45 degrees gives
        // about 14 by 14.
        low = high = {corners[0].x, corners[0].y};
        for (const Vector3& c : corners) {
            low = {std::min(low.x, c.x), std::min(low.y, c.y)};
            high = {std::max(high.x, c.x), std::max(high.y, c.y)};
        }
        return true;
    }
    return false;
}

}  // namespace engine

namespace engine {

[[maybe_unused]] static const bool vdr_ui_registered_RectClip =
    detail::UiType<RectClip>("RectClip").Register();

}  // namespace engine
