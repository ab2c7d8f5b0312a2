/*
 * Projects a followed transform to the screen and puts the icon there, or on an inset rectangle
 * when the point is out of view. Initialize has to succeed first: it stores the camera and
 * rectangles and works out the visible bounds, without which Tick places nothing. Each Tick then
 * moves the icon, switches or turns the arrow, and copies the icon's position to the label, which
 * may live under another layer. Removal raises a flag before destroying the object, and the calls
 * that change the icon return early once it is set.
 */
#include "game/match/DominationIcon.h"

#include <cmath>
#include <numbers>

#include "game/core/SceneObjects.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

namespace {
// Parks the icon and its label far to the left until the first Tick places them.
constexpr float kHiddenX = -100000;
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// Zero counts as positive, so a point exactly at the centre is sent to the top edge.
float Sign(float v) {
    return v >= 0 ? 1.0f : -1.0f;
}

// Counter-clockwise on screen (x right, y up), in degrees.
float AngleFromRight(float x, float y) {
    return std::atan2(y, x) * kDegrees;
}
// Straight up is 0, left is 90 and right is -90.
float AngleFromUp(float x, float y) {
    return std::atan2(-x, y) * kDegrees;
}
}  // namespace

void DominationIcon::Awake() {
    iconTransform = transform();
}

void DominationIcon::Discard() {
    removed_ = true;
    engine::Destroy(gameObject());
}

void DominationIcon::Initialize(engine::Transform* followed, const engine::Color& colour,
                                const std::string& name) {
    if (removed_) return;
    target = followed;
    // Used only to word the warning below.
    const bool finder = SceneObjects::Present();
    engine::Transform* markers = SceneObjects::MarkersLayer();
    engine::Transform* labels = SceneObjects::LabelsLayer();
    engine::Camera* camera = SceneObjects::MainCamera();
    auto* layer = dynamic_cast<engine::RectTransform*>(markers);
    auto* own = dynamic_cast<engine::RectTransform*>(transform());
    // Without a finder, a rectangle layer or a camera the icon could never be placed: it goes
    // before it touches anything.
    if (!layer || !camera || !own) {
        engine::Debug::LogWarning("domination icon: no " +
                                  std::string(!finder   ? "object finder"
                                              : !layer  ? "markers layer"
                                              : !camera ? "camera"
                                                        : "rect transform on the icon") +
                                  ", icon removed");
        Discard();
        return;
    }
    viewCamera = camera;
    layerRect = layer;
    iconRect = own;

    const engine::Vector2 size = layer->size();
    const float s = layer->localScale().x;
    // With a 1920 by 1080 layer at scale 1 and a margin of 100, a point counts as visible for x
    // from 50 to 1870 and y from 50 to 1030.
    visibleMaxX = size.x * s - edgeMargin / 2;
    visibleMaxY = size.y * s - edgeMargin / 2;
    visibleMinX = visibleMinY = edgeMargin / 2;

    // The parent is set before the local position and scale, which are relative to it.
    own->SetParent(layer, false);
    own->SetAsFirstSibling();
    own->SetLocalPosition({kHiddenX, 0, 0});
    own->SetLocalScale(engine::Vector3::one);

    if (engine::Text* label = nameText.TryGet()) {
        labelTransform = label->transform();
        // From here on the label is no longer a child of the icon, so Remove has to bring it back.
        // Without a labels layer it stays where it is.
        if (labels) labelTransform->SetParent(labels, true);
        labelTransform->SetLocalPosition({kHiddenX, 0, 0});
        label->SetText(name);
    }
    SetColour(colour);
}

void DominationIcon::SetColour(const engine::Color& colour) {
    if (removed_) return;
    if (engine::Image* front = frontImage.TryGet()) front->SetColor(colour);
    if (engine::Image* off = offScreenImage.TryGet()) off->SetColor(colour);
}

void DominationIcon::SetFill(float amount) {
    if (removed_) return;
    if (engine::Image* front = frontImage.TryGet()) front->SetFillAmount(amount);
}

void DominationIcon::Tick() {
    if (removed_) return;
    if (!target) {
        Remove();
        return;
    }
    if (!iconRect || !layerRect || !viewCamera) return;  // never initialised, or its layer went
    PlaceOnScreen();
    // Runs after PlaceOnScreen so that the label takes this frame's position, not the last one.
    if (engine::Transform* label = labelTransform.TryGet()) label->SetPosition(iconTransform->position());
}

void DominationIcon::PlaceOnScreen() {
    engine::Vector3 p = viewCamera->WorldToScreenPoint(target->position());
    // A negative z means the point is behind the camera, so it is off screen even when its x and y
    // fall within the bounds.
    const bool onScreen =
        p.z >= 0 && p.x <= visibleMaxX && p.y <= visibleMaxY && p.x >= visibleMinX && p.y >= visibleMinY;
    if (onScreen) {
        screenPosition = {p.x, p.y, 0};
        UpdateIndicator(false, screenPosition);
    } else {
        if (p.z < 0) p = {-p.x, -p.y, -p.z};
        screenPosition = ClampToEdge(p);
        UpdateIndicator(true, screenPosition);
    }
    iconRect->SetPosition(screenPosition);
}

engine::Vector3 DominationIcon::LayerCentre() const {
    const engine::Vector2 size = layerRect->size();
    const float sx = layerRect->localScale().x;
    return {size.x / 2 * sx, size.y / 2 * sx, 0};
}

// Slides the point along its line from the layer's centre onto the inset rectangle. With a 1920 by
// 1080 layer at scale 1 and margin 100, the half sizes are 860 and 440. The point (2960, 1040) is
// offset by (2000, 500); 860/2000 is less than 440/500, so the side edge is met first and the
// result is (1820, 755).
engine::Vector3 DominationIcon::ClampToEdge(const engine::Vector3& p) const {
    const engine::Vector2 size = layerRect->size();
    const float w = size.x, h = size.y;
    const float sx = layerRect->localScale().x, sy = layerRect->localScale().y;
    const float m = edgeMargin;
    const engine::Vector3 c = LayerCentre();
    const float dx = p.x - c.x, dy = p.y - c.y;
    float x, y;
    // A zero component gives an infinite ratio; both infinite falls to the top/bottom branch.
    if ((w / 2 - m) / std::abs(dx) < (h / 2 - m) / std::abs(dy)) {
        const float a = AngleFromRight(dx, dy);
        x = Sign(dx) * (w / 2 - m) * sx;
        // The tangent equals dy/dx, so multiplying by the signed x keeps the direction on both the
        // left and right edges.
        y = std::tan(a / kDegrees) * x;
    } else {
        const float a = AngleFromUp(dx, dy);
        y = Sign(dy) * (h / 2 - m) * sy;
        // AngleFromUp has a tangent of -dx/dy; the minus sign turns it back into dx/dy.
        x = -std::tan(a / kDegrees) * y;
    }
    return {c.x + x, c.y + y, 0};
}

void DominationIcon::UpdateIndicator(bool shown, const engine::Vector3& q) {
    engine::RectTransform* arrow = offScreenTargetIndicator.TryGet();
    if (!arrow) return;
    engine::GameObject* go = arrow->gameObject();
    if (shown) {
        // The state is checked first so that SetActive is called only on a change, not every
        // frame.
        if (!go->activeSelf()) go->SetActive(true);
        arrow->SetRotation(engine::Quaternion::Euler(IndicatorAngles(q)));
    } else if (go->activeSelf()) {
        go->SetActive(false);
    }
}

engine::Vector3 DominationIcon::IndicatorAngles(const engine::Vector3& q) const {
    const engine::Vector3 c = LayerCentre();
    return {0, 0, AngleFromUp(q.x - c.x, q.y - c.y)};
}

void DominationIcon::Remove() {
    if (removed_) return;
    // Puts the label back under the icon so that it is destroyed with it instead of being left on
    // the labels layer. Initialize can call Discard directly because it gives up before moving the
    // label.
    if (engine::Transform* label = labelTransform.TryGet()) label->SetParent(transform(), true);
    Discard();
}

VDR_COMPONENT(DominationIcon, nameText, backgroundImage, frontImage, offScreenImage,
              offScreenTargetIndicator);

}  // namespace VDR
