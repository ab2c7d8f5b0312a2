/*
 * Keeps a shared list of enabled cameras and converts points between world, viewport and screen
 * space for a perspective view. World points go through the camera's position and rotation, then a
 * perspective divide into 0..1 viewport coordinates, then the pixel rectangle; the reverse path
 * undoes these steps, and rays are built on it. Nothing is cached: each call reads the transform,
 * field of view and screen size afresh. The z component carries depth along the view axis, in
 * world units, through every conversion.
 */
#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

namespace {
// Enabled cameras in enabling order.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    // The static initializer registers the handler once, on the first call, so a runtime reset
    // empties the list without adding another handler each time.
    static bool reset = Runtime::OnReset([] { cameras.clear(); });
    (void)reset;
    return cameras;
}

// A point on the camera plane projects to infinity; keep the sign and stay finite.
float Depth(float z) {
    constexpr float kTiny = 1e-7f;
    // Zero becomes 1e-7 and -1e-9 becomes -1e-7, so the divide never meets a zero depth.
    return std::fabs(z) < kTiny ? std::copysign(kTiny, z) : z;
}
}  // namespace

// The first camera constructed installs the bridge; later ones skip it because the static is
// already initialized.
Camera::Camera() {
    // World-space canvases map screen points through cameras; the UI has no camera of its own.
    static bool bridged = [] {
        RectTransformUtility::SetCameraBridge(
            {[](const Camera* c, const Vector3& world) { return c->WorldToScreenPoint(world); },
             [](const Camera* c, Vector2 screen, Vector3& origin, Vector3& direction) {
                 Ray ray = c->ScreenPointToRay({screen.x, screen.y, 0});
                 origin = ray.origin;
                 direction = ray.direction;
                 return true;
             }});
        return true;
    }();
    (void)bridged;
}

Camera::~Camera() {
    // Finds nothing to erase if OnDisable already ran; otherwise it keeps a dangling pointer out
    // of the list.
    std::erase(Enabled(), this);
}

void Camera::OnEnable() {
    Enabled().push_back(this);
}
void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    // Returns a copy, so a caller can enable or disable cameras while looping over it.
    return Enabled();
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Edges are clamped, not the size: with edges at -0.25 and 0.75 on an 800-pixel screen, the
    // result starts at 0 and is 600 wide.
    float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
    float x1 = std::clamp(rect.xMax(), 0.f, 1.f), y1 = std::clamp(rect.yMax(), 0.f, 1.f);
    return {x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // A rectangle with no height reports 1 instead of dividing by zero.
    return r.height > 0 ? r.width / r.height : 1.f;
}

float Camera::tanHalfFov() const {
    return std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
}

Vector3 Camera::ToCameraSpace(const Vector3& world) const {
    const Transform* t = transform();
    return Quaternion::Inverse(t->rotation()) * (world - t->position());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 c = ToCameraSpace(world);
    float w = Depth(c.z);
    float ty = tanHalfFov();
    // With a 90 degree field of view and aspect 2, camera-space (2, 1, 2) gives (0.75, 0.75, 2).
    // The returned z is the unadjusted depth, so it is negative for points behind the camera.
    return {0.5f + 0.5f * c.x / (w * ty * aspect()), 0.5f + 0.5f * c.y / (w * ty), c.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.f, r.height > 0 ? (s.y - r.y) / r.height : 0.f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    float ty = tanHalfFov();
    // Inverts the projection: (0.75, 0.75, 2) in the same setup returns to (2, 1, 2).
    Vector3 c{(v.x - 0.5f) * 2 * ty * aspect() * v.z, (v.y - 0.5f) * 2 * ty * v.z, v.z};
    const Transform* t = transform();
    return t->position() + t->rotation() * c;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    // The incoming z is ignored. The ray starts on the near plane, and its direction needs a
    // non-zero near distance, or both points coincide.
    Vector3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    return Ray(onNear, onNear - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

// Conservative: a box outside the frustum but not wholly beyond any single plane still counts as
// inside.
bool Camera::IsInFrustum(const Bounds& world) const {
    // Corners in camera space; the box is out when all of them lie beyond one plane.
    // The camera's pose is read once, not per corner: every renderer is tested every frame.
    Vector3 mn = world.min(), mx = world.max();
    const Transform* t = transform();
    const Quaternion toCamera = Quaternion::Inverse(t->rotation());
    const Vector3 eye = t->position();
    Vector3 corners[8];
    // Bits 0, 1 and 2 of i pick max over min for x, y and z; i = 5 is max x, min y, max z.
    for (int i = 0; i < 8; ++i)
        corners[i] =
            toCamera * (Vector3{(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z} - eye);
    float ty = tanHalfFov(), tx = ty * aspect();
    auto allOutside = [&](auto outside) {
        for (const Vector3& c : corners)
            if (!outside(c)) return false;
        return true;
    };
    return !(allOutside([&](const Vector3& c) { return c.z < nearClipPlane; }) ||
             allOutside([&](const Vector3& c) { return c.z > farClipPlane; }) ||
             allOutside([&](const Vector3& c) { return c.x > c.z * tx; }) ||
             allOutside([&](const Vector3& c) { return c.x < -c.z * tx; }) ||
             allOutside([&](const Vector3& c) { return c.y > c.z * ty; }) ||
             allOutside([&](const Vector3& c) { return c.y < -c.z * ty; }));
}

}  // namespace engine

namespace engine {

VDR_COMPONENT(Camera, fieldOfView, nearClipPlane, farClipPlane, depth, cullingMask, backgroundColor);

// Half the angle stays within 0.5 to 89.5 degrees, where the tangent is finite and above zero.
VDR_FIELD_RANGE(Camera, fieldOfView, 1, 179);
VDR_FIELD_RANGE(Camera, nearClipPlane, 0.001, 100000);
VDR_FIELD_RANGE(Camera, farClipPlane, 0.001, 100000);
VDR_FIELD_RANGE(Camera, depth, -1000, 1000);
// A bit mask may use the sign bit, so the full int range is valid; all layers set is -1.
VDR_FIELD_RANGE(Camera, cullingMask, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());

}  // namespace engine
