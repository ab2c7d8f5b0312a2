/*
 * Moves one reusable emitter to each blow, looks for floor under it and throws up dust there. Both
 * EmitAt forms start with ProbePose and give up when it finds no ground. Every ray writes its
 * result to the shared groundHit, which PlaceParticles then reads, so each placement must follow
 * the ray it belongs to.
 */
#include "game/scene/GroundHitPsEmitter.h"

#include "game/core/GameConstants.h"
#include "game/core/MatchCamera.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

namespace {
constexpr float kProbeHeight = 1;
constexpr float kProbeReach = 2.5f;
constexpr float kFollowFactor = 1.5f;
// The steepest ground a line point takes; a hair over 60 so ground laid at 60 is not lost to
// rounding of its normal.
constexpr float kSteepestDegrees = 60.001f;
constexpr int kParticlesPerPoint = 2;
}  // namespace

bool GroundHitPsEmitter::GroundRay(const engine::Vector3& from, float maxDistance) {
    return engine::Physics::Raycast(from, -engine::Vector3::up, groundHit, maxDistance,
                                    GameConstants::FLOOR_LAYERS, engine::QueryTriggerInteraction::Ignore);
}

bool GroundHitPsEmitter::ProbePose(const engine::Vector3& position, const engine::Quaternion& rotation,
                                   float length) {
    ++emits;
    lastLength = length;
    transform()->SetPositionAndRotation(position, rotation);
    if (!GroundRay(position + engine::Vector3::up * kProbeHeight, kProbeReach)) return false;
    // Fits the line's later rays to the ground just found. If the probe hits after 1.2, each
    // point's ray starts 1.2 above it and is 1.8 long, reaching 0.6 below the point.
    probeOffset = engine::Vector3::up * groundHit.distance;
    probeLength = groundHit.distance * kFollowFactor;
    return true;
}

// Stores the accepted point in groundPoint, from which the line form measures its next stretch.
void GroundHitPsEmitter::PlaceParticles(const engine::Vector3& forward) {
    groundPoint = groundHit.point;
    groundRotation = engine::Quaternion::LookRotation(forward, groundHit.normal);
    if (engine::Transform* t = psTransform.TryGet()) t->SetPositionAndRotation(groundPoint, groundRotation);
}

void GroundHitPsEmitter::ShakeAndSound(const engine::Vector3& at) {
    if (cameraShakeData.shakeIntensity > 0) MatchCamera::AddShake(at, &cameraShakeData);
    if (engine::AudioSource* a = audioSource.TryGet()) a->Play();
}

void GroundHitPsEmitter::EmitAt(const engine::Vector3& position, const engine::Quaternion& rotation,
                                float length) {
    if (!ProbePose(position, rotation, length)) return;
    PlaceParticles(transform()->forward());
    for (const auto& ref : ps)
        if (engine::ParticleSystem* p = ref.TryGet()) p->Play(true);
    ShakeAndSound(groundHit.point);
}

void GroundHitPsEmitterLine::Awake() {
    LayOutPositions();
}

void GroundHitPsEmitterLine::LayOutPositions() {
    if (positions.empty()) return;
    // Five points between 1 and 2.5 are 0.3 apart, at 1, 1.3, 1.6, 1.9 and 2.2. The check above
    // keeps an empty list from dividing by zero.
    const float step = (maxDistance - minDistance) / static_cast<float>(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        if (engine::Transform* p = positions[i].TryGet())
            p->SetLocalPosition({0, 0, minDistance + step * static_cast<float>(i)});
}

void GroundHitPsEmitterLine::EmitAt(const engine::Vector3& position, const engine::Quaternion& rotation,
                                    float length) {
    if (!ProbePose(position, rotation, length)) return;
    LayOutPositions();
    // Comes before the loop, whose rays overwrite the hit under the blow itself.
    ShakeAndSound(groundHit.point);
    const engine::Vector3 origin = transform()->position();
    float travelled = 0;
    bool hasPrevious = false;
    for (const auto& ref : positions) {
        const engine::Transform* p = ref.TryGet();
        if (!p) continue;
        const engine::Vector3 at = p->position();
        // A point without ground, or on ground too steep, is passed over; the next accepted one is
        // measured from the last accepted one, so the gap counts as covered.
        if (!GroundRay(at + probeOffset, probeLength)) continue;
        if (engine::Vector3::Angle(groundHit.normal, engine::Vector3::up) > kSteepestDegrees) continue;
        // Must run before PlaceParticles replaces groundPoint. With a length of 1 and hits 0.3
        // apart, the totals are 0, 0.3, 0.6 and 0.9; the fifth would reach 1.2 and ends the line.
        if (hasPrevious) travelled += engine::Vector3::Distance(groundHit.point, groundPoint);
        if (travelled > length) break;
        PlaceParticles(at - origin);
        for (const auto& sys : ps)
            if (engine::ParticleSystem* s = sys.TryGet()) s->Emit(kParticlesPerPoint);
        hasPrevious = true;
    }
}

VDR_COMPONENT(GroundHitPsEmitter, cameraShakeData, audioSource, psTransform, ps);
VDR_DERIVED_COMPONENT(GroundHitPsEmitterLine, GroundHitPsEmitter, minDistance, maxDistance, positions);
VDR_FIELD_RANGE(GroundHitPsEmitterLine, minDistance, 0, 1000);
VDR_FIELD_RANGE(GroundHitPsEmitterLine, maxDistance, 0, 1000);

}  // namespace VDR
