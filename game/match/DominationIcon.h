#pragma once
// The screen marker of one capture point: the point's letter, a filled image coloured by the side
// holding or taking it, placed over the point each frame or, when the point is off screen or behind
// the camera, held on a rectangle inset from the layer's edges with an arrow turned toward it.
// Made and ticked only by the icons manager; removes itself once the transform it follows is gone.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Camera;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace VDR {

class DominationIcon : public engine::Behaviour {
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Image> frontImage;
    engine::Ref<engine::Image> offScreenImage;
    engine::Ref<engine::RectTransform> offScreenTargetIndicator;

    float edgeMargin = 100;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> iconTransform;
    engine::Ref<engine::Transform> labelTransform;
    engine::Ref<engine::RectTransform> layerRect;
    engine::Ref<engine::RectTransform> iconRect;
    engine::Ref<engine::Camera> viewCamera;
    engine::Vector3 screenPosition;
    float visibleMaxX = 0;
    float visibleMaxY = 0;
    float visibleMinX = 0;
    float visibleMinY = 0;

    void Initialize(engine::Transform* followed, const engine::Color& colour, const std::string& name);
    void SetColour(const engine::Color& colour);
    void SetFill(float amount);
    void Tick();

    void PlaceOnScreen();
    engine::Vector3 ClampToEdge(const engine::Vector3& p) const;
    void UpdateIndicator(bool shown, const engine::Vector3& q);
    engine::Vector3 IndicatorAngles(const engine::Vector3& q) const;
    void Remove();

    // Destroyed, or on its way out: every call is then a no-op.
    bool removed() const { return removed_; }

    void Awake() override;

private:
    engine::Vector3 LayerCentre() const;
    void Discard();

    bool removed_ = false;
};

}  // namespace VDR
