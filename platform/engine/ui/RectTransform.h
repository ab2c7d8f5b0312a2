#pragma once
// A Transform with a rectangle laid out against its parent's rectangle: anchors (fractions of the
// parent's rect), pivot (fraction of its own rect), anchored position (pivot relative to the
// anchor point) and size delta (size beyond the anchors' span). Under a screen-space canvas,
// world positions are screen pixels. Child order is draw and hit order: later children on top.
#include <array>
#include <functional>

#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/system/Rect.h"

namespace engine {

class Camera;

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    // The pivot's position relative to the anchor reference point, in the parent's units.
    Vector2 anchoredPosition() const;
    Vector2 offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }
    Vector2 offsetMax() const {
        return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
    }

    // Changing anchors or pivot keeps the anchored position and size delta, as from code.
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge, `inset` from it, with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // In local space, relative to the pivot.
    Rect rect() const;
    Vector2 size() const;
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Recomputes from the parent's rect; the engine calls it when a parent's rect changes.
    void RefreshLayout();
    // Takes another rect's layout as it stands (for copies, before they are placed).
    void CopyLayoutFrom(const RectTransform& other);

protected:
    void OnParentChanged(Transform* oldParent, bool worldPositionStays) override;

private:
    Vector2 ParentSize() const;
    Vector2 ParentRectMin() const;
    Vector2 AnchorReference() const;
    void Place(Vector2 anchored);  // local position from the current anchor reference
    void Changed();                // own rect changed: children follow

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    // The anchor reference point (in the parent's space) the local position was last placed from.
    Vector2 reference_;
};

// Screen-point tests and conversions. For a screen-space overlay the camera is null and world
// units are screen pixels; world-space canvases need the camera bridge below.
class RectTransformUtility {
public:
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
    // The screen point in the rect's local space (on the rect's plane); false when the ray misses it.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& local);
    // Screen pixels of a world point: the point itself without a camera.
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);

    // How a camera maps between world and screen; installed by the camera module.
    struct CameraBridge {
        std::function<Vector3(const Camera*, const Vector3&)> worldToScreen;
        std::function<bool(const Camera*, Vector2 screen, Vector3& origin, Vector3& direction)> screenRay;
    };
    static void SetCameraBridge(CameraBridge bridge);
};

}  // namespace engine

namespace engine {}  // namespace engine
