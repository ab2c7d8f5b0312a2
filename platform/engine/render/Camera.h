#pragma once
// Cameras, with the engine's conventions: the camera looks along its transform's +z, y up;
// screen points are pixels from the bottom-left of the camera's pixel rect (its normalised
// viewport rect on the Screen), and z is the distance along the view axis, negative behind the
// camera; viewport points are 0..1 across the view.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/Bounds.h"
#include "platform/engine/physics/RaycastHit.h"
#include "platform/engine/system/Rect.h"

namespace engine {

class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    // The first enabled camera of an active object tagged "MainCamera", in enabling order.
    static Camera* main();
    static std::vector<Camera*> allCameras();

    // Inspector fields.
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int cullingMask = -1;                          // layers it sees
    Rect rect{0, 0, 1, 1};                         // normalised viewport rect
    Color backgroundColor{0.16f, 0.2f, 0.27f, 1};  // what it clears to

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;  // width / height of the pixel rect

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // z: distance in front of the camera.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point, away from the camera.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // Whether any part of the box lies inside the view frustum.
    bool IsInFrustum(const Bounds& world) const;
    bool SeesLayer(int layer) const { return (cullingMask >> layer) & 1; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 ToCameraSpace(const Vector3& world) const;
    float tanHalfFov() const;
};

}  // namespace engine
