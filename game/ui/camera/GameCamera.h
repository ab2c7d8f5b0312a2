#pragma once
// The match's third-person camera on a rig of three transforms (rig: position and yaw; pivot:
// offset and pitch; view camera: distance behind the pivot). It follows its target each physics
// step, turns by the touch pad's look axes and keeps out of walls each frame, and shakes by a
// trauma that impacts add. Static operations reach the live camera and do nothing without one.
#include "game/combat/abilities/AbilityEnums.h"
#include "game/scene/CameraShakeData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/Physics.h"

namespace engine {
class Camera;
}

namespace VDR {

class ActorData;

enum class CameraFollowState : std::int32_t { FollowTarget = 0, SpectateTeammate = 1, Free = 2 };

class GameCamera : public engine::Behaviour {
public:
    using Vector3 = engine::Vector3;
    using Quaternion = engine::Quaternion;

    static constexpr float kRetargetSeconds = 3;
    static constexpr float kVisibleDistance = 40;

    float maxTrauma = 0.75f;
    CameraMode cameraMode = CameraMode::Regular;
    float cameraDistance = 0;
    Vector3 cameraOffsetRegular, cameraOffsetDefaultMelee, cameraOffsetDefaultRanged,
        cameraOffsetRegularCentered, cameraOffsetKnocked, cameraOffsetArealAim, cameraOffsetArealCenteredAim,
        cameraOffsetFree;
    engine::Ref<engine::Transform> cameraTransform;  // the view camera; the rig's own transform when unset
    engine::Ref<engine::Transform> pivotTransform;
    float rotationSmoothCoef = 100;
    // The music's sources: regular, intense, end of match, ambient.
    engine::Ref<engine::AudioSource> regularMusicSource, intenseMusicSource, stingerMusicSource,
        ambientSource;

    CameraFollowState followState = CameraFollowState::FollowTarget;
    engine::Ref<engine::Transform> rig, target;
    float lookAxisX = 0, lookAxisY = 0, previousLookX = 0, previousLookY = 0, lookChangeX = 0,
          lookChangeY = 0;
    Vector3 currentOffset, lookDelta, initialPosition;
    Quaternion initialRotation = Quaternion::identity;
    Vector3 lookAngles;
    // Euler degrees the player's aim assistance adds to the look this frame (regular modes only).
    Vector3 aimAssistOffset;
    engine::Ref<engine::Camera> viewCamera;
    Vector3 lastViewportPoint;
    float obstacleDistance = 0, currentDistance = 0;
    float pivotSide = 0, pivotHeight = 0, pivotForward = 0;
    float maxPitch = 0, minPitch = 0;
    engine::RaycastHit probeHit;
    Vector3 shakePositionOffset;
    Vector3 shakePositionMax{0.25f, 0.25f, 0.25f};
    Vector3 shakeAngleMax{7, 7, 7};
    float shakeFrequency = 15;
    float traumaDecay = 1.5f;
    float trauma = 0;
    float shakeAmount = 0;
    float retargetTimer = 0;
    Quaternion shakeRotation = Quaternion::identity;
    float noiseSeed = 0;
    float shakeTime = 0;
    engine::Ref<ActorData> spectatedActor;
    Vector3 probeOrigin;
    static inline float lastShakeDistance = 0, lastShakeFalloff = 0;
    // A watched match: the camera follows one fighter after another, and Tab or a click on the
    // view moves it on (a click near a fighter to that one).
    static inline bool spectating = false;

    // The live camera, else the first active one in the loaded scenes (stored), else none.
    static GameCamera* GetOrFindInstance();

    static void AddTrauma(float amount);
    static void AddShake(const Vector3& position, CameraShakeData* data);
    static engine::Transform* GetCameraTransform();
    static bool IsPointVisible(const Vector3& point);
    static float GetDistanceToTarget();
    static void SetTarget(engine::Transform* t);
    static void SetCameraMode(int mode, float aimRange);
    static void SetRegularOffsetForWeapon(bool ranged);

    void SetTrauma(float value);
    void UpdateShake();
    bool IsPointInView(const Vector3& point);
    void AttachToTarget(engine::Transform* t);
    bool FindTeammateToSpectate();
    // The next living fighter after the one followed (the nearest to `near` on screen, within
    // kPickPixels, when one is given); false when there is none.
    bool SpectateNext(const engine::Vector2* near = nullptr);
    void Spectate(ActorData& actor);
    static constexpr float kPickPixels = 120;
    void RotateByInput();
    void ProbeObstacles();
    // How far the near plane's corners stand from the camera.
    float NearPlaneReach() const;
    // Where walls pull the camera in close, it rises over the followed character so that no part of
    // the body comes between the camera and its near plane.
    void KeepClearOfTarget();
    void PutModeInForce(CameraMode mode, float aimRange);

    // Where the view looks, Euler degrees: the turn of the look angles once smoothed and shaken.
    Vector3 LookAngles() { return View()->eulerAngles(); }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::Transform* View() { return cameraTransform ? cameraTransform.Get() : transform(); }
    float Probe(const Vector3& origin, const Vector3& direction, float length, float fallback);
    void GlideHome(float dt);
    Vector3 ViewportPoint(const engine::Camera& camera, const Vector3& cameraSpace);
    float projectedFov_ = -1, tanHalfFov_ = 0;

    static GameCamera* Live() { return instance_.TryGet(); }
    static inline engine::Ref<GameCamera> instance_;
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] {
        instance_.Reset();
        lastShakeDistance = lastShakeFalloff = 0;
        spectating = false;
    });
};

}  // namespace VDR
