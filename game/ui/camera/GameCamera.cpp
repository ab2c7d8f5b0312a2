/*
 * Moves the rig in three stages that hand state to one another. FixedUpdate brings the rig to its
 * target, or looks for somebody to watch once the target has been gone for a while. Update turns
 * look input into angles and then casts rays that yield goals for the pivot and the view distance.
 * LateUpdate eases towards those goals and computes the shake, which the next FixedUpdate and
 * Update apply. followState decides which of these steps act, and currentOffset, set by the camera
 * mode, is what the rays start from. Match code comes in through the MatchCamera hooks.
 */
#include "game/ui/camera/GameCamera.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "game/actor/ActorData.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/MatchCamera.h"
#include "game/core/Session.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/VirtualInput.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/render/Camera.h"

namespace VDR {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
// The initialiser runs once at program start and fills the hooks. Those bound straight to static
// methods act only on a camera already stored, while the three that call GetOrFindInstance also
// search the scenes for one.
const bool kMatchCameraHooks = [] {
    MatchCamera::Present.Set([] { return GameCamera::GetOrFindInstance() != nullptr; });
    MatchCamera::AddTrauma.Set(&GameCamera::AddTrauma);
    MatchCamera::SetTarget.Set(&GameCamera::SetTarget);
    MatchCamera::SetRangedMode.Set(&GameCamera::SetRegularOffsetForWeapon);
    MatchCamera::SetCameraMode.Set(&GameCamera::SetCameraMode);
    MatchCamera::GetCameraTransform.Set(&GameCamera::GetCameraTransform);
    MatchCamera::IsPointVisible.Set(&GameCamera::IsPointVisible);
    MatchCamera::AddShake.Set(&GameCamera::AddShake);
    MatchCamera::DistanceToTarget.Set(&GameCamera::GetDistanceToTarget);
    // The offset stays in force until the next call, since RotateByInput adds it on each turn and
    // does not clear it; a caller ends the assistance by sending zero.
    MatchCamera::SetAimAssistOffset.Set([](const Vector3& offset) {
        if (GameCamera* camera = GameCamera::GetOrFindInstance()) camera->aimAssistOffset = offset;
    });
    // On false, out is left untouched.
    MatchCamera::LookAngles.Set([](Vector3& out) {
        GameCamera* camera = GameCamera::GetOrFindInstance();
        if (!camera) return false;
        out = camera->LookAngles();
        return true;
    });
    return true;
}();

// A wall hit at 2.0 gives a usable length of 1.75.
constexpr float kProbeMargin = 0.25f;
// This floor wins over the upward ray, so a low ceiling can't press the pivot down into the
// character.
constexpr float kMinPivotHeight = 1.5f;
// Rate times frame time is the share of the remaining way covered in one step. At 0.02 s, 50 gives
// the whole way, 25 a half and 5 a tenth.
constexpr float kFollowRate = 50, kHomeRate = 5, kDistanceRate = 25, kPivotRate = 10;
constexpr float kMaxPitchStep = 45;
constexpr float kSpectatePitch = 10;
constexpr float kViewMargin = 0.1f;
// Room left between the near plane and the followed character's body.
constexpr float kClearMargin = 0.05f;

// The shake's noise has its own source: a camera made in a seeded match must not shift the
// game's random stream, which bots and loot draw from.
float NextNoiseSeed() {
    static std::minstd_rand source;
    // Registered on the first call only. Reseeding returns the source to its default seed, so
    // cameras made after a runtime reset get the same seeds in the same order as after a fresh
    // start.
    static const bool resetRegistered = engine::Runtime::OnReset([] { source.seed(); });
    (void)resetRegistered;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(source);
}

bool RegularMode(CameraMode m) {
    return m == CameraMode::Regular || m == CameraMode::RegularCentered;
}
}  // namespace

// ---- static services ----

GameCamera* GameCamera::GetOrFindInstance() {
    if (GameCamera* live = instance_.TryGet()) return live;
    // A failed search stores nothing usable, so while there is no camera each call searches the
    // scenes again.
    instance_ = engine::FindObjectOfType<GameCamera>();
    return instance_.TryGet();
}

void GameCamera::AddTrauma(float amount) {
    // SetTrauma caps the sum: 0.6 plus 0.3 under a maxTrauma of 0.75 gives 0.75.
    if (GameCamera* c = Live()) c->SetTrauma(c->trauma + amount);
}

// Full intensity inside minRange, then a linear fall to nothing at maxRange, measured from the
// view camera. With radii 5 and 15, an intensity of 0.4 at distance 10 has a falloff of 0.5 and
// adds 0.2.
void GameCamera::AddShake(const Vector3& position, CameraShakeData* data) {
    GameCamera* c = Live();
    if (!c || !data) return;
    lastShakeDistance = Vector3::Distance(position, c->View()->position());
    if (lastShakeDistance > data->maxRange) return;
    if (lastShakeDistance < data->minRange) {
        c->SetTrauma(c->trauma + data->shakeIntensity);
        return;
    }
    // A record whose two radii (nearly) meet is widened once, for its later uses too.
    if (data->maxRange < data->minRange + 0.1f) data->maxRange = data->minRange + 1.0f;
    // The widening above keeps this divisor from being zero when both radii are equal.
    lastShakeFalloff =
        Mathf::Clamp01(1.0f - (lastShakeDistance - data->minRange) / (data->maxRange - data->minRange));
    c->SetTrauma(c->trauma + data->shakeIntensity * lastShakeFalloff);
}

engine::Transform* GameCamera::GetCameraTransform() {
    GameCamera* c = Live();
    return c ? c->View() : nullptr;
}

bool GameCamera::IsPointVisible(const Vector3& point) {
    GameCamera* c = Live();
    return c && c->IsPointInView(point);
}

// Measured from the rig, not from the view camera, so the distance the view stands back is not
// part of it. Having no camera or no target also reads as 0.
float GameCamera::GetDistanceToTarget() {
    GameCamera* c = Live();
    if (!c) return 0;
    const engine::Transform* t = c->target.TryGet();
    return t ? Vector3::Distance(c->transform()->position(), t->position()) : 0.0f;
}

void GameCamera::SetTarget(engine::Transform* t) {
    if (GameCamera* c = Live()) c->AttachToTarget(t);
}

void GameCamera::SetCameraMode(int mode, float aimRange) {
    // A number that matches no handled mode ends in the default case of PutModeInForce and gets
    // the regular offset.
    if (GameCamera* c = Live()) c->PutModeInForce(static_cast<CameraMode>(mode), aimRange);
}

void GameCamera::SetRegularOffsetForWeapon(bool ranged) {
    GameCamera* c = Live();
    if (!c) return;
    c->cameraOffsetRegular = ranged ? c->cameraOffsetDefaultRanged : c->cameraOffsetDefaultMelee;
    // Other modes keep their own offset for now; the new regular one takes effect when
    // PutModeInForce next returns to it.
    if (c->cameraMode == CameraMode::Regular) c->currentOffset = c->cameraOffsetRegular;
}

// ---- lifecycle ----

void GameCamera::Awake() {
    instance_ = this;
    cameraOffsetRegular = cameraOffsetDefaultRanged;
    rig = transform();
    if (engine::Transform* pivot = pivotTransform.TryGet()) pivot->SetLocalPosition(cameraOffsetRegular);
    // When the view is the rig itself, moving it back would move the whole rig, so the distance is
    // not applied. LateUpdate makes the same test.
    if (engine::Transform* view = cameraTransform.TryGet(); view && view != transform())
        view->SetLocalPosition({0, 0, -cameraDistance});
    minPitch = -60;
    currentOffset = cameraOffsetRegular;
    viewCamera = View()->GetComponent<engine::Camera>();
    if (!viewCamera) viewCamera = GetComponentInChildren<engine::Camera>();
    noiseSeed = NextNoiseSeed();
    initialPosition = transform()->position();
    initialRotation = transform()->rotation();
}

void GameCamera::Start() {
    // A rig placed by code after it was made comes home to where it stood at its first frame.
    initialPosition = transform()->position();
    initialRotation = transform()->rotation();
}

void GameCamera::OnDisable() {
    // From here the static operations that use Live do nothing until a camera is stored again.
    instance_.Reset();
}

// Called from both FixedUpdate and LateUpdate while the camera is free, each call covering a share
// of what is left.
void GameCamera::GlideHome(float dt) {
    engine::Transform* r = transform();
    currentOffset = cameraOffsetFree;
    r->SetPosition(Vector3::Lerp(r->position(), initialPosition, kHomeRate * dt));
    r->SetRotation(Quaternion::Lerp(r->rotation(), initialRotation, kHomeRate * dt));
}

void GameCamera::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* r = transform();
    if (const engine::Transform* t = target.TryGet()) {
        // The shake is added after the Lerp. With a 0.02 s step the share is 1, so the rig lands
        // on the target plus the present shake and nothing of the last step's shake builds up.
        r->SetPosition(Vector3::Lerp(r->position(), t->position(), kFollowRate * dt) + shakePositionOffset);
        // Refilled while a target exists, so a lost one leaves the camera waiting for three
        // seconds before it moves on. A new camera starts at 0 and searches on its first step
        // without a target.
        retargetTimer = kRetargetSeconds;
    } else {
        retargetTimer -= dt;
        if (retargetTimer < 0) {
            // The timer restarts after a failure too, so a free camera keeps trying every three
            // seconds, and a success takes it out of Free.
            retargetTimer = kRetargetSeconds;
            if (!(spectating ? SpectateNext() : FindTeammateToSpectate()))
                followState = CameraFollowState::Free;
        }
    }
    if (followState != CameraFollowState::Free) return;
    GlideHome(dt);
    if (engine::Transform* pivot = pivotTransform.TryGet())
        pivot->SetLocalRotation(
            Quaternion::Lerp(pivot->localRotation(), Quaternion::identity, kHomeRate * dt));
}

void GameCamera::Update() {
    if (spectating) {
        if (engine::Input::GetKeyDown(engine::KeyCode::Tab)) SpectateNext();
        for (int i = 0; i < engine::Input::touchCount(); ++i)
            if (const engine::Touch t = engine::Input::GetTouch(i); t.phase == engine::TouchPhase::Began) {
                SpectateNext(&t.position);
                break;
            }
    }
    // Turning comes first because the rays below are cast along the rig's and the pivot's
    // directions.
    if (target.TryGet()) RotateByInput();
    ProbeObstacles();
}

void GameCamera::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // Runs before the Free exit, so trauma also decays while the camera glides home.
    UpdateShake();
    if (followState == CameraFollowState::Free) {
        GlideHome(dt);
        return;
    }
    // Easing towards the probed distance avoids a jump when a wall enters or leaves the ray.
    currentDistance = Mathf::Lerp(currentDistance, obstacleDistance, kDistanceRate * dt);
    if (engine::Transform* view = cameraTransform.TryGet(); view && view != transform())
        view->SetLocalPosition({0, 0, -currentDistance});
    if (engine::Transform* pivot = pivotTransform.TryGet())
        pivot->SetLocalPosition(
            Vector3::Lerp(pivot->localPosition(), {pivotSide, pivotHeight, pivotForward}, kPivotRate * dt));
    // Must come last, as it corrects the position just set. The next frame sets the local position
    // anew, so the rise does not add up.
    KeepClearOfTarget();
}

float GameCamera::NearPlaneReach() const {
    const engine::Camera* camera = viewCamera.TryGet();
    if (!camera) return 0;
    const float tanV = std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad), aspect = camera->aspect();
    // A corner lies one near distance ahead, tanV of it up and tanV times aspect of it aside. For
    // near 0.1, a 60 degree field and aspect 16:9 this gives about 0.154.
    return camera->nearClipPlane * std::sqrt(1 + tanV * tanV * (1 + aspect * aspect));
}

void GameCamera::KeepClearOfTarget() {
    engine::Transform* view = cameraTransform.TryGet();
    const engine::Transform* t = target.TryGet();
    if (!view || view == transform() || !t) return;
    // The capsule is looked for on the target itself, then on the actor that owns it; with
    // neither, the camera stays where it is.
    const auto* body = t->gameObject()->GetComponent<engine::CapsuleCollider>();
    if (const ActorData* actor = body ? nullptr : t->gameObject()->GetComponentInParent<ActorData>())
        body = actor->gameObject()->GetComponent<engine::CapsuleCollider>();
    if (!body) return;
    const float radius = body->radius();
    // Half the length of the capsule's core segment. Height 2 and radius 0.4 give 0.6; a capsule
    // no taller than its own width gives 0, a sphere.
    const float half = std::max(0.0f, body->height() * 0.5f - radius);
    const Vector3 centre = t->TransformPoint(body->center());
    const float needed = radius + NearPlaneReach() + kClearMargin;
    Vector3 p = view->position();
    // Sideways distance settles most cases cheaply. It also has to be below needed for the square
    // root further down to be defined.
    const float across = Vector3::Distance({p.x, 0, p.z}, {centre.x, 0, centre.z});
    if (across >= needed) return;
    const float top = centre.y + half;
    // The nearest point on the core segment, so the next test measures against the rounded
    // capsule. With needed 0.604 and across 0.3, a camera that is too near is put about 0.52 above
    // the segment's top.
    const float along = std::clamp(p.y, centre.y - half, top);
    if (std::sqrt(across * across + (p.y - along) * (p.y - along)) >= needed) return;
    // Over the shoulder to just clear of the head: a smooth rise as the walls pull the camera in.
    p.y = top + std::sqrt(needed * needed - across * across);
    view->SetPosition(p);
}

// ---- turning and probing ----

void GameCamera::RotateByInput() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* r = transform();
    engine::Transform* pivot = pivotTransform.TryGet();
    if (followState == CameraFollowState::FollowTarget) {
        lookAxisX = engine::VirtualInput::GetAxis("hl");
        lookAxisY = engine::VirtualInput::GetAxis("vl");
        // The axes are read as running totals and only their change turns the view: going from 12
        // to 15 turns it by 3 degrees.
        lookChangeX = lookAxisX - previousLookX;
        lookChangeY = lookAxisY - previousLookY;
        previousLookX = lookAxisX;
        previousLookY = lookAxisY;
        // Pitch is negated, so a rising "vl" lowers it, and one frame's change is capped; yaw has
        // no cap.
        lookDelta = {Mathf::Clamp(-lookChangeY, -kMaxPitchStep, kMaxPitchStep), lookChangeX, 0};
        lookAngles = lookAngles + lookDelta;
        if (RegularMode(cameraMode)) lookAngles = lookAngles + aimAssistOffset;
        // Wrapped first, so a pitch read back as 359 clamps as -1.
        lookAngles = GameUtils::NormalizeEuler(lookAngles);
        lookAngles.x = Mathf::Clamp(lookAngles.x, minPitch, maxPitch);
        if (pivot)
            pivot->SetLocalRotation(Quaternion::Slerp(
                pivot->localRotation(), Quaternion::Euler(lookAngles.x, 0, 0), rotationSmoothCoef * dt));
        // The rig takes yaw and the pivot takes pitch, so the pivot's offset stays level as the
        // player looks up or down. Shake goes on the rotation and not into lookAngles, so the aim
        // settles back once it fades.
        r->SetRotation(
            Quaternion::Slerp(r->rotation(), Quaternion::Euler(0, lookAngles.y, 0), rotationSmoothCoef * dt) *
            shakeRotation);
    } else if (followState == CameraFollowState::SpectateTeammate) {
        // The share here is the bare frame time, a rate of 1, so the view swings after the watched
        // fighter far more slowly than after the player's own input.
        if (pivot)
            pivot->SetLocalRotation(
                Quaternion::Slerp(pivot->localRotation(), Quaternion::Euler(kSpectatePitch, 0, 0), dt));
        if (const engine::Transform* t = target.TryGet())
            r->SetLocalRotation(Quaternion::Slerp(r->localRotation(), t->localRotation(), dt) *
                                shakeRotation);
    }
}

// Returns the free length towards a wall, or fallback when nothing is hit. The fallback may be
// negative, as an offset can be, but a hit never gives less than 0: one at 0.1 gives 0.
float GameCamera::Probe(const Vector3& origin, const Vector3& direction, float length, float fallback) {
    probeOrigin = origin;
    if (!engine::Physics::Raycast(origin, direction, probeHit, length, GameConstants::WALLS_LAYERS,
                                  engine::QueryTriggerInteraction::Ignore))
        return fallback;
    // Never behind the ray's start: the camera stays on the near side of the pivot.
    return std::max(0.0f, probeHit.distance - kProbeMargin);
}

void GameCamera::ProbeObstacles() {
    const engine::Transform* r = transform();
    const Vector3 p = r->position(), up = r->up(), forward = r->forward();
    // Each ray starts where the one before ended: up from the feet, forward at that height, then
    // sideways. The order matters, because a later ray cast from an unchecked point could start
    // inside a wall.
    pivotHeight =
        std::max(kMinPivotHeight, Probe(p + up * 0.01f, Vector3::up, currentOffset.y, currentOffset.y));
    pivotForward = Probe(p + up * pivotHeight, forward, std::fabs(currentOffset.z), currentOffset.z);
    pivotSide = Probe(p + up * pivotHeight + forward * pivotForward, r->right(), std::fabs(currentOffset.x),
                      currentOffset.x);
    // Cast from the pivot's present, eased position rather than from the goals just computed,
    // since that is where the view hangs.
    if (const engine::Transform* pivot = pivotTransform.TryGet())
        obstacleDistance = Probe(pivot->position(), -pivot->forward(), cameraDistance, cameraDistance);
    else
        obstacleDistance = cameraDistance;
}

// ---- modes and targets ----

void GameCamera::PutModeInForce(CameraMode mode, float aimRange) {
    cameraMode = mode;
    // Limits are reset before the switch so that those of an aim mode do not outlive it.
    maxPitch = 60;
    minPitch = -60;
    constexpr float kDegrees = 57.29578f;
    switch (mode) {
        case CameraMode::RegularCentered:
            currentOffset = cameraOffsetRegularCentered;
            break;
        case CameraMode::Knocked:
            currentOffset = cameraOffsetKnocked;
            break;
        case CameraMode::ArealAim:
        case CameraMode::ArealCenteredAim: {
            const bool centred = mode == CameraMode::ArealCenteredAim;
            currentOffset = centred ? cameraOffsetArealCenteredAim : cameraOffsetArealAim;
            maxPitch = 30;
            // atan2 keeps the limit defined for a range that meets the offset's depth.
            const float reach = (centred ? 1.0f : 2.0f) * aimRange + cameraOffsetArealAim.z;
            // The least downward pitch, from the offset's height over the reach. With height 3,
            // depth -4 and range 5, ArealAim has reach 6 and a limit of about 26.6 degrees.
            // ArealCenteredAim has reach 1 and about 71.6, which the next line cuts to 30, fixing
            // the pitch there.
            const float limit = std::atan2(cameraOffsetArealAim.y, reach) * kDegrees;
            // Keeps minPitch from passing maxPitch, which the clamp in RotateByInput relies on; a
            // NaN range also ends at maxPitch.
            minPitch = std::isfinite(limit) ? std::min(limit, maxPitch) : maxPitch;
            break;
        }
        default:
            currentOffset = cameraOffsetRegular;
            break;
    }
}

void GameCamera::AttachToTarget(engine::Transform* t) {
    // In a watched match an actor is spectated instead of being steered. A null target, or one
    // without ActorData, goes on to the ordinary follow state.
    if (spectating && t)
        if (ActorData* actor = t->gameObject()->GetComponent<ActorData>()) {
            Spectate(*actor);
            return;
        }
    followState = CameraFollowState::FollowTarget;
    target = t;
    if (t) transform()->SetLocalRotation(t->localRotation());
    if (engine::Transform* pivot = pivotTransform.TryGet()) pivot->SetLocalRotation(Quaternion::identity);
    // Read back after the rig has taken the target's heading, so that input turns on from there
    // instead of swinging to the old angles.
    lookAngles = transform()->localEulerAngles();
    // The stored readings and the axes are zeroed together. Clearing just one side would make the
    // next difference the whole old total, say a sudden 200 degree turn.
    previousLookX = previousLookY = 0;
    engine::VirtualInput::SetAxisZero("hl");
    engine::VirtualInput::SetAxisZero("vl");
}

bool GameCamera::FindTeammateToSpectate() {
    ActorData* found = nullptr;
    // Takes the first listed actor of the local team. spectatedActor moves along with the scan, so
    // it ends on that teammate when one is found.
    for (const engine::Ref<ActorData>& ref : ActorData::playerActors) {
        ActorData* a = ref.TryGet();
        if (!a) continue;
        spectatedActor = a;
        if (a->teamId == Session::LocalTeamId()) {
            found = a;
            break;
        }
    }
    if (!found) return false;
    PutModeInForce(CameraMode::Regular, 0);
    followState = CameraFollowState::SpectateTeammate;
    target = found->actorTransform;
    if (const engine::Transform* t = target.TryGet()) transform()->SetLocalRotation(t->localRotation());
    if (engine::Transform* pivot = pivotTransform.TryGet())
        pivot->SetLocalRotation(Quaternion::Euler(kSpectatePitch, 0, 0));
    return true;
}

void GameCamera::Spectate(ActorData& actor) {
    PutModeInForce(CameraMode::Regular, 0);
    followState = CameraFollowState::SpectateTeammate;
    // Remembered so that SpectateNext knows where to go on from.
    spectatedActor = &actor;
    target = actor.actorTransform;
    if (!target) target = actor.transform();
    // Heading and pitch are set at once, a cut to the new fighter; only later turns are eased.
    if (const engine::Transform* t = target.TryGet()) transform()->SetLocalRotation(t->localRotation());
    if (engine::Transform* pivot = pivotTransform.TryGet())
        pivot->SetLocalRotation(Quaternion::Euler(kSpectatePitch, 0, 0));
}

bool GameCamera::SpectateNext(const engine::Vector2* near) {
    std::vector<ActorData*> fighters;
    for (const engine::Ref<ActorData>& ref : ActorData::playerActors)
        if (ActorData* a = ref.TryGet(); a && a->GetHealth() > 0 && a->gameObject()->activeInHierarchy())
            fighters.push_back(a);
    if (fighters.empty()) return false;
    ActorData* pick = nullptr;
    const engine::Camera* camera = viewCamera.TryGet();
    if (near && camera) {
        float best = kPickPixels;
        for (ActorData* a : fighters) {
            // Aims one unit above the actor's position, nearer the body than the feet.
            const Vector3 s = camera->WorldToScreenPoint(a->transform()->position() + Vector3::up);
            const float d = engine::Vector2::Distance({s.x, s.y}, *near);
            // Points behind the camera also project to screen positions, so depth must be
            // positive. best starts at the pick radius, which rules out fighters farther from the
            // touch.
            if (s.z > 0 && d < best) best = d, pick = a;
        }
    }
    // A touch near nobody steps on just as Tab does. From A, B, C, the one after B is C and after
    // C comes A; if the followed fighter has dropped out of the list, it starts again at the
    // front.
    if (!pick) {
        const auto at = std::find(fighters.begin(), fighters.end(), spectatedActor.TryGet());
        pick = at == fighters.end() || at + 1 == fighters.end() ? fighters.front() : *(at + 1);
    }
    Spectate(*pick);
    return true;
}

// ---- shake and view ----

void GameCamera::SetTrauma(float value) {
    trauma = Mathf::Clamp(value, 0.0f, maxTrauma);
    // A NaN would otherwise survive each later addition and decay.
    if (!std::isfinite(trauma)) trauma = 0;
}

void GameCamera::UpdateShake() {
    // Taken before the decay below, so even a small impact shows for one frame.
    shakeAmount = trauma;
    if (shakeAmount > 0) {
        shakeTime = engine::Time::time();
        const float walk = shakeTime * shakeFrequency;
        float c[6];
        // Six separate noise rows, one per axis of position and angle, so the axes don't move in
        // step. Noise of 0.75 maps to 0.5; at trauma 0.5 and a 7 degree maximum that is a turn of
        // 1.75 degrees.
        for (int k = 0; k < 6; ++k) c[k] = 2 * Mathf::PerlinNoise(noiseSeed + float(k), walk) - 1;
        shakePositionOffset =
            Vector3(shakePositionMax.x * c[0], shakePositionMax.y * c[1], shakePositionMax.z * c[2]) *
            shakeAmount;
        shakeRotation =
            Quaternion::Euler(shakeAngleMax.x * c[3] * shakeAmount, shakeAngleMax.y * c[4] * shakeAmount,
                              shakeAngleMax.z * c[5] * shakeAmount);
    } else {
        shakePositionOffset = Vector3::zero;
        shakeRotation = Quaternion::identity;
    }
    // At the default decay of 1.5 a second, a trauma of 0.75 is gone in half a second.
    SetTrauma(trauma - traumaDecay * engine::Time::deltaTime());
}

// Tests range and frame only: a point behind a wall still counts as visible.
bool GameCamera::IsPointInView(const Vector3& point) {
    const engine::Transform* view = View();
    const Vector3 toPoint = point - view->position();
    if (toPoint.sqrMagnitude() > kVisibleDistance * kVisibleDistance) return false;
    const engine::Camera* camera = viewCamera.TryGet();
    if (!camera || camera->transform() != view) {
        // The camera is a separate transform here, so the side is judged by the view and the
        // viewport by the camera.
        if (Vector3::Dot(view->forward(), toPoint) < 0) return false;
        // A rig without a view camera has no viewport to test against.
        if (!camera) return true;
        lastViewportPoint = ViewportPoint(*camera, Quaternion::Inverse(camera->transform()->rotation()) *
                                                       (point - camera->transform()->position()));
    } else {
        // On the view's own camera one turn into its space answers both the side and the viewport:
        // the depth is the distance along the view.
        const Vector3 local = Quaternion::Inverse(view->rotation()) * toPoint;
        if (local.z < 0) return false;
        lastViewportPoint = ViewportPoint(*camera, local);
    }
    const Vector3& v = lastViewportPoint;
    return v.x > -kViewMargin && v.x < 1 + kViewMargin && v.y > -kViewMargin && v.y < 1 + kViewMargin &&
           v.z > -kViewMargin;
}

// The camera's own projection of a point in its space, with the tangent of its field of view kept
// while the field stays: bullets ask for every hit they show.
Vector3 GameCamera::ViewportPoint(const engine::Camera& camera, const Vector3& c) {
    // The stored field starts at -1, so the first call computes the tangent. Aspect is read on
    // each call, so a resized window needs no refresh.
    if (camera.fieldOfView != projectedFov_) {
        projectedFov_ = camera.fieldOfView;
        tanHalfFov_ = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    }
    constexpr float kTiny = 1e-7f;
    // Keeps the division defined for a point level with the camera, with the sign preserved.
    const float depth = std::fabs(c.z) < kTiny ? std::copysign(kTiny, c.z) : c.z;
    // With a 90 degree field and aspect 2, the point (2, 1, 4) lands at 0.625 on both axes.
    return {0.5f + 0.5f * c.x / (depth * tanHalfFov_ * camera.aspect()),
            0.5f + 0.5f * c.y / (depth * tanHalfFov_), c.z};
}

VDR_COMPONENT(GameCamera, maxTrauma, cameraMode, cameraDistance, cameraOffsetRegular,
              cameraOffsetDefaultMelee, cameraOffsetDefaultRanged, cameraOffsetRegularCentered,
              cameraOffsetKnocked, cameraOffsetArealAim, cameraOffsetArealCenteredAim, cameraOffsetFree,
              cameraTransform, pivotTransform, rotationSmoothCoef, regularMusicSource, intenseMusicSource,
              stingerMusicSource, ambientSource);
// With a ceiling of at most 1, shakePositionMax and shakeAngleMax remain true bounds, since trauma
// multiplies them.
VDR_FIELD_RANGE(GameCamera, maxTrauma, 0, 1);
VDR_FIELD_RANGE(GameCamera, cameraDistance, 0, 1000);
VDR_FIELD_RANGE(GameCamera, rotationSmoothCoef, 0, 1000);
VDR_FIELD_RANGE(GameCamera, cameraMode, 0, 4);

}  // namespace VDR
