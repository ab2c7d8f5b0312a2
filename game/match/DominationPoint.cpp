/*
 * Holds a capture balance that runs from minScore, fully red, to maxScore, fully blue. On each
 * scoring tick the client that owns the view moves the balance by the actors inside a sphere;
 * every client then derives the owner from it and updates the visuals, while other clients receive
 * balance and owner through the stream. Separately, RefreshPresence counts actors in a box and
 * turns the counts into the team statuses that steer the bots. All queries share one buffer, so
 * the hits of one must be used before the next is made.
 */
#include "game/match/DominationPoint.h"

#include <algorithm>
#include <span>

#include "game/actor/ActorData.h"
#include "game/actor/EquipmentSet.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/match/DominationPointVisualizer.h"
#include "game/match/PlayerSpawner.h"
#include "game/match/ScoreCounter.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/scene/ScenePoint.h"
#include "game/scene/ScenePointsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/NetworkStream.h"
#include "platform/multiplayer/NetworkView.h"

namespace VDR {

namespace {

// One buffer for every point's queries: they run one after another on the main thread.
std::array<engine::Ref<engine::Collider>, DominationPoint::kBufferSize>& Buffer() {
    static std::array<engine::Ref<engine::Collider>, DominationPoint::kBufferSize> buffer;
    return buffer;
}

// The list and the buffer are static and would otherwise carry references over a runtime reset.
// The constant exists so that the registration runs during static initialisation.
const bool kResetRegistered = engine::Runtime::OnReset([] {
    DominationPoint::ActivePoints.clear();
    for (auto& r : Buffer()) r.Reset();
});

// Actors of any other type or team neither move the balance nor count as presence.
bool Counts(const ActorData* a) {
    return a && a->actorType == ActorType::Player &&
           (a->teamId == GameConstants::TEAM_RED_TEAM_ID || a->teamId == GameConstants::TEAM_BLUE_TEAM_ID);
}

}  // namespace

// A point without a network view is scored locally.
bool DominationPoint::OwnsView() const {
    const multiplayer::NetworkView* view = networkView();
    return !view || view->isMine();
}

void DominationPoint::Awake() {
    // The limits guard later arithmetic: 0 would divide by zero in RewardCapturers, and above 50
    // the whole-number reward 50 / secondsToCapture would fall to 0. This must precede SetUpArea,
    // which derives the score limits from the value.
    if (secondsToCapture < 1 || secondsToCapture > 50) {
        engine::Debug::LogError("DominationPoint '" + gameObject()->name() + "': secondsToCapture " +
                                std::to_string(secondsToCapture) + " is outside 1..50; using 20");
        secondsToCapture = 20;
    }
    SetUpArea();
}

void DominationPoint::SetUpArea() {
    ownTransform_ = transform();
    // Set before the conquest lookup so that the limits hold even when no marker is found.
    minScore = -secondsToCapture;
    maxScore = secondsToCapture;
    const auto* conquest = ScenePointsManager::GetConquestPoints();
    if (!conquest) return;
    const engine::Vector3 at = ownTransform_->position();
    for (std::size_t i = 0; i < conquest->size(); ++i) {
        engine::Transform* t = (*conquest)[i].TryGet();
        // The first live marker closer than 1 unit is taken as this point's own; its place in the
        // list becomes pointIndex.
        if (!t || engine::Vector3::Distance(t->position(), at) >= 1.0f) continue;
        pointIndex = static_cast<int>(i);
        engine::Collider* area = t->gameObject()->GetComponent<engine::Collider>();
        if (area) {
            // The area is only a shape: on to read its bounds, then off again.
            area->SetEnabled(true);
            areaExtents = area->bounds().extents;
            area->SetEnabled(false);
        }
        // The conquest marker's own scene point when the template names none.
        if (!scenePoint.IsLive()) scenePoint = t->gameObject()->GetComponent<ScenePoint>();
        // The area is null here when the marker has no collider.
        if (ScenePoint* sp = scenePoint.TryGet()) sp->scenePointArea = area;
        if (DominationPointVisualizer* v = conquestPointVisualizer.TryGet()) v->Init(pointIndex);
        return;
    }
}

engine::Transform* DominationPoint::Goal() {
    if (ScenePoint* sp = scenePoint.TryGet()) return sp->Place();
    return transform();
}

void DominationPoint::OnEnable() {
    ActivePoints.emplace_back(this);
}

void DominationPoint::OnDisable() {
    // Also sweeps out entries whose point has already gone.
    std::erase_if(ActivePoints, [this](const engine::Ref<DominationPoint>& r) {
        return !r.IsLive() || r.TryGet() == this;
    });
}

void DominationPoint::Update() {
    tickTimer += engine::Time::deltaTime();
    if (tickTimer < scoreUpdateTime) return;
    ScoringTick();
}

// The order matters: the old score is saved before the capture step, the owner is resolved from
// the new score, and only then do the visuals, the held report and the rewards read them. On a
// client that does not own the view the score does not move here, so scoreDelta is 0 and no
// rewards are given.
void DominationPoint::ScoringTick() {
    tickTimer = 0;
    previousScore = score;
    if (OwnsView()) TickCapture();
    scoreDelta = score - previousScore;
    const int owner = ResolveOwner();
    ownedByTeamId = static_cast<std::uint8_t>(owner);
    DominationPointVisualizer* v = conquestPointVisualizer.TryGet();
    // Against what this client last showed, so a streamed change of owner recolours too.
    if (owner != shownOwner) {
        shownOwner = static_cast<std::uint8_t>(owner);
        if (v) v->SetOwnerColors(owner);
    }
    if (v) v->ShowProgress(score, ownedByTeamId, minScore, maxScore);
    ReportHeld();
    RewardCapturers();
    if (v) v->UpdateCanvasVisibility();
}

// Turns the first hits in the shared buffer into distinct actors in actors_, and returns how many.
// The result lasts only until the next call.
int DominationPoint::CollectActors(int hits) {
    int count = 0;
    auto& buffer = Buffer();
    for (int i = 0; i < hits; ++i) {
        ActorData* a = ActorData::FindByCollider(buffer[static_cast<std::size_t>(i)].TryGet());
        if (!Counts(a)) continue;
        // One actor may be hit through several colliders and must count once. Only the filled part
        // is searched, since later slots may hold actors from an earlier query.
        if (std::find(actors_.begin(), actors_.begin() + count, a) != actors_.begin() + count) continue;
        actors_[static_cast<std::size_t>(count++)] = a;
    }
    return count;
}

void DominationPoint::TickCapture() {
    const int hits = engine::Physics::OverlapSphereNonAlloc(
        ownTransform_->position(), captureRadius, std::span(Buffer()), GameConstants::ACTORS_LAYERS);
    // An empty point keeps its balance; it does not drift back.
    if (hits <= 0) return;
    const int n = CollectActors(hits);
    for (int i = 0; i < n; ++i)
        score += actors_[static_cast<std::size_t>(i)]->teamId == GameConstants::TEAM_RED_TEAM_ID ? -1 : 1;
    score = std::clamp(score, minScore, maxScore);
}

// Ownership is won only at an end of the scale and lost only past the middle. With limits of 20,
// red takes the point at -20, keeps it through 0, and loses it to neutral at 1; blue then needs
// 20.
int DominationPoint::ResolveOwner() const {
    if (score == minScore) return 0;
    if (score == maxScore) return 1;
    if (ownedByTeamId == 0 && score >= 1) return kNeutral;
    if (ownedByTeamId == 1 && score <= -1) return kNeutral;
    return ownedByTeamId;
}

void DominationPoint::ReportHeld() {
    // Without the ownership check every client would raise the score for the same held point.
    if (ownedByTeamId != kNeutral && OwnsView())
        EventsManager::RaiseDominationPointScored(int(ownedByTeamId), 1);
}

void DominationPoint::RewardCapturers() {
    // Equal forces, or a team standing on a balance already at its limit, leave the delta at 0 and
    // earn nothing.
    if (scoreDelta == 0) return;
    const int hits = engine::Physics::OverlapSphereNonAlloc(
        ownTransform_->position(), captureRadius, std::span(Buffer()), GameConstants::ACTORS_LAYERS);
    if (hits <= 0) return;
    const int movedBy = scoreDelta <= -1 ? GameConstants::TEAM_RED_TEAM_ID : GameConstants::TEAM_BLUE_TEAM_ID;
    // Whole-number division: 20 seconds gives 2 points a tick, 50 seconds gives 1.
    const int points = 50 / secondsToCapture;
    const int n = CollectActors(hits);
    for (int i = 0; i < n; ++i) {
        ActorData* a = actors_[static_cast<std::size_t>(i)];
        if (a->teamId != movedBy) continue;
        if (a == PlayerSpawner::LocalPlayer()) {
            // Truncated toward zero: with 20 seconds, a kill reward of 400 gives 5 and one of 60
            // gives 0.
            const int xp = static_cast<int>(static_cast<float>(a->GetKillReward(a->levelInitial)) /
                                            (static_cast<float>(secondsToCapture) * 4.0f));
            if (LightBakingManager* store = LightBakingManager::Instance())
                store->AddClassXp(EquipmentSetsContainer::GetCurrentSet().cl, xp);
        }
        ScoreCounter::SendScore(a->playerId, points);
    }
}

// The counts must come first, because the statuses are computed from them.
void DominationPoint::RefreshPresence() {
    CountPresence();
    UpdateTeamStatuses();
}

void DominationPoint::CountPresence() {
    redPresence = bluePresence = 0;
    engine::Transform* goal = Goal();
    // This is the area's box, turned with the goal, not the capture sphere, so an actor can count
    // in one and not in the other.
    const int hits = engine::Physics::OverlapBoxNonAlloc(goal->position(), areaExtents, std::span(Buffer()),
                                                         goal->rotation(), GameConstants::ACTORS_LAYERS);
    const int n = CollectActors(std::max(hits, 0));
    for (int i = 0; i < n; ++i)
        (actors_[static_cast<std::size_t>(i)]->teamId == GameConstants::TEAM_RED_TEAM_ID ? redPresence
                                                                                         : bluePresence) += 1;
}

void DominationPoint::UpdateTeamStatuses() {
    redStatus = GetTeamStatus(GameConstants::TEAM_RED_TEAM_ID);
    blueStatus = GetTeamStatus(GameConstants::TEAM_BLUE_TEAM_ID);
}

int DominationPoint::CountOpponents(int teamId) const {
    if (teamId == GameConstants::TEAM_RED_TEAM_ID) return bluePresence;
    if (teamId == GameConstants::TEAM_BLUE_TEAM_ID) return redPresence;
    return redPresence + bluePresence;
}

// How much the team needs this point: 0 owned, no opponents and balance at the team's end; 1 owned
// but balance off that end; 2 opponents present, whoever owns it; 3 not owned and free of
// opponents. With limits of 20, a red point without blue actors is 0 for red at -20 and 1 at -12.
int DominationPoint::GetTeamStatus(int teamId) const {
    const int opponents = teamId == GameConstants::TEAM_RED_TEAM_ID ? bluePresence : redPresence;
    if (ownedByTeamId == teamId) {
        if (opponents > 0) return 2;
        const int end = teamId == GameConstants::TEAM_RED_TEAM_ID ? minScore : maxScore;
        return score == end ? 0 : 1;
    }
    return opponents > 0 ? 2 : 3;
}

void DominationPoint::OnNetworkSerializeView(multiplayer::NetworkStream& stream, const net::MessageInfo&) {
    if (stream.isWriting()) {
        // Owner plus one goes in the thousands and the balance, shifted to start at 0, below them.
        // Owner 1 with score 5 and 20 seconds gives 2025, which reads back as q 2 and balance 25,
        // so owner 1 and score 5. The largest value accepted, 3100, fits in 16 bits.
        stream.SendNext(static_cast<std::int16_t>((ownedByTeamId + 1) * 1000 + (score + secondsToCapture)));
        return;
    }
    const int value = stream.Next<std::int16_t>();
    const int q = value / 1000;
    const int balance = value - 1000 * q;
    // Checked before anything is stored, so a dropped value leaves the last state in place. Both
    // ends need the same secondsToCapture, or the balance is shifted back wrongly.
    if (q < 1 || q > 3 || balance < 0 || balance > 2 * secondsToCapture) {
        engine::Debug::LogWarning("DominationPoint '" + gameObject()->name() + "': stream value " +
                                  std::to_string(value) + " is out of range; dropped");
        return;
    }
    ownedByTeamId = static_cast<std::uint8_t>(q - 1);
    score = balance - secondsToCapture;
}

VDR_COMPONENT(DominationPoint, scoreUpdateTime, captureRadius, secondsToCapture, scenePoint, score,
              conquestPointVisualizer);
// The starting balance: negative leans red; play clamps it to +-secondsToCapture.
VDR_FIELD_RANGE(DominationPoint, score, -50, 50);
// The streamed balance packs the capture time into the thousands below the owner.
VDR_FIELD_RANGE(DominationPoint, secondsToCapture, 1, 50);
// The minimum stays above zero because Update would otherwise run a scoring tick every frame.
VDR_FIELD_RANGE(DominationPoint, scoreUpdateTime, 0.01, 3600);
VDR_FIELD_RANGE(DominationPoint, captureRadius, 0, 1000);

}  // namespace VDR
