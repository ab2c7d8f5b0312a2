#pragma once
// Scene queries and physics settings. Every query takes a layer mask and a trigger rule; results
// are deterministic for the same scene. Multi-hit results are sorted nearest first; overlap
// results come in the order colliders were first enabled.
#include <limits>
#include <span>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/RaycastHit.h"

namespace engine {

class Collider;

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Settings (back to their defaults in a clean world).
    static Vector3 gravity();  // (0, -9.81, 0)
    static void SetGravity(const Vector3& g);
    static bool queriesHitTriggers();  // true
    static void SetQueriesHitTriggers(bool on);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Rays: the nearest hit. A ray starting inside a collider does not report that collider; a
    // zero direction reports nothing; a miss leaves `hit` cleared (zero normal, no collider).
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
    }
    // Every collider on the ray, nearest first (one hit per collider).
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // The nearest results.size() hits, nearest first; returns how many were written.
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                               float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Sweeps: the first collider the moving shape meets; colliders it overlaps at the start are
    // not reported. `hit.point` lies on the collider's surface.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                            const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                            int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Overlaps. Touching counts; a radius of 0 tests a point (or a segment) against the volumes.
    static std::vector<Ref<Collider>> OverlapSphere(
        const Vector3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Ref<Collider>> results,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Ref<Collider>> OverlapCapsule(
        const Vector3& point0, const Vector3& point1, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // The same into `results`, which keeps its room: a kept list overlaps without allocating.
    static void OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                               std::vector<Ref<Collider>>& results, int layerMask = AllLayers,
                               QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                      std::span<Ref<Collider>> results, int layerMask = AllLayers,
                                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Ref<Collider>> OverlapBox(
        const Vector3& center, const Vector3& halfExtents,
        const Quaternion& orientation = Quaternion::identity, int layerMask = AllLayers,
        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents,
                                  std::span<Ref<Collider>> results,
                                  const Quaternion& orientation = Quaternion::identity,
                                  int layerMask = AllLayers,
                                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Brings the query world up to date with moved transforms now (queries do this themselves).
    static void SyncTransforms();
    // One simulation step and its contact callbacks; the loop runs this in every fixed step.
    static void Simulate(float step);
};

}  // namespace engine
