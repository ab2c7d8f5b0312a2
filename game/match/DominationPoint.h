#pragma once
// One capture point of the domination mode, a room object placed on a conquest point. Each scoring
// tick the owner (the master) moves the balance by the red (-1 each) and blue (+1 each)
// characters in its capture sphere, decides the holder, reports a held point once per tick
// (DominationPointScored), and pays those who moved the balance. Others follow its one-value
// stream: (owner + 1) x 1000 + (balance + secondsToCapture).
//
// Each character counts once per query however many colliders it has; a stream value outside
// the point's range is dropped; the capturers' points reach a human's counter through its owner.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/math/Vector3.h"
#include "platform/multiplayer/NetworkBehaviour.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace VDR {

class ActorData;
class DominationPointVisualizer;
class ScenePoint;

class DominationPoint : public multiplayer::NetworkBehaviour {
public:
    static constexpr int kNeutral = 2;
    static constexpr std::size_t kBufferSize = 12;

    // ---- inspector fields ----
    float scoreUpdateTime = 1;
    float captureRadius = 3;
    std::int32_t secondsToCapture = 20;  // 1..50
    engine::Ref<ScenePoint> scenePoint;
    std::int32_t score = 0;
    std::uint8_t ownedByTeamId = kNeutral;
    engine::Ref<DominationPointVisualizer> conquestPointVisualizer;

    // ---- run-time ----
    std::int32_t minScore = -20, maxScore = 20;
    engine::Vector3 areaExtents;
    std::int32_t previousScore = 0, scoreDelta = 0;
    float tickTimer = 0;
    std::int32_t redPresence = 0, bluePresence = 0;
    std::int32_t redStatus = 3, blueStatus = 3;
    std::int32_t pointIndex = -1;
    std::uint8_t shownOwner = kNeutral;  // the owner this client's visualizer last showed

    static inline std::vector<engine::Ref<DominationPoint>> ActivePoints;

    void RefreshPresence();
    int CountOpponents(int teamId) const;
    int GetTeamStatus(int teamId) const;
    // The point's area centre (its scene point's place, else its own).
    engine::Transform* Goal();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnNetworkSerializeView(multiplayer::NetworkStream& stream, const net::MessageInfo& info) override;

    // One scoring tick, as the frame step runs it once `scoreUpdateTime` has passed.
    void ScoringTick();

private:
    void SetUpArea();
    void TickCapture();
    int ResolveOwner() const;
    void ReportHeld();
    void RewardCapturers();
    void CountPresence();
    void UpdateTeamStatuses();
    // The distinct counting characters among the query's colliders, into `actors_`.
    int CollectActors(int hits);
    bool OwnsView() const;

    engine::Transform* ownTransform_ = nullptr;
    std::array<ActorData*, kBufferSize> actors_{};
};

}  // namespace VDR
