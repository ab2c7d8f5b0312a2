/*
 * Scores a match over capture points and keeps a bot conductor in step with control of the
 * director. Taking control starts the conductor, Tick advances it, and both StopUpdating and
 * ReleaseControl stop it. Reports about held points arrive through OnDominationPointChanged,
 * become team points in the base, and reach the other clients through SerializeModeState. Each
 * override that extends base behaviour calls the base first.
 */
#include "game/match/DirectorDomination.h"

#include "game/match/DirectorTeamDeathmatch.h"
#include "game/match/DominationBotsConductor.h"
#include "game/scene/ScenePointsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkStream.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

// With atStart false only the conductor starts, so taking over a running match doesn't place a
// second set of points.
void DirectorDomination::TakeControl(bool atStart) {
    Director::TakeControl(atStart);
    if (DominationBotsConductor* c = conquestBotsConductor.TryGet()) c->StartConducting();
    if (atStart && !IsGameOver()) PlaceCapturePoints();
}

void DirectorDomination::PlaceCapturePoints() {
    const auto* conquest = ScenePointsManager::GetConquestPoints();
    if (!conquest) return;
    for (const auto& ref : *conquest) {
        engine::Transform* t = ref.TryGet();
        // Stale references are skipped one by one, and a client that isn't the master places
        // nothing, because the points are room objects.
        if (!t || !multiplayer::Network::Client().IsMasterClient()) continue;
        // A point that can't be placed is logged and the loop goes on, so the match runs with the
        // remaining ones.
        if (!multiplayer::Network::InstantiateRoomObject(conquestPointPrefab, t->position(), t->rotation()))
            engine::Debug::LogWarning("domination: capture point '" + conquestPointPrefab + "' not placed");
    }
}

void DirectorDomination::Tick() {
    Director::Tick();
    if (DominationBotsConductor* c = conquestBotsConductor.TryGet()) c->Tick(engine::Time::deltaTime());
}

void DirectorDomination::StopUpdating() {
    Director::StopUpdating();
    if (DominationBotsConductor* c = conquestBotsConductor.TryGet()) c->StopConducting();
}

void DirectorDomination::ReleaseControl() {
    Director::ReleaseControl();
    if (DominationBotsConductor* c = conquestBotsConductor.TryGet()) c->StopConducting();
}

// The amount is ignored: a report is worth one point whatever it carries. Clients that don't own
// the view must not add points themselves, as their scores come from the stream. Stopping at
// gameOver keeps the owner's final scores fixed.
void DirectorDomination::OnDominationPointChanged(int teamId, int /*amount*/) {
    if (gameOver || !OwnsView()) return;
    ScoreTeamPoint(teamId);
}

void DirectorDomination::RefreshScoreBars() {
    RefreshTeamScoreBars();
}

void DirectorDomination::SerializeModeState(multiplayer::NetworkStream& stream, const net::MessageInfo&) {
    SerializeTeamScores(stream);
}

void DirectorDomination::PayGameOverReward(bool won) {
    // The same reward as team deathmatch: by result, place in the team and team size.
    PayCurrency(DirectorTeamDeathmatch::ComputeReward(won));
}

VDR_DERIVED_COMPONENT(DirectorDomination, Director, conquestPointPrefab, conquestBotsConductor);

}  // namespace VDR
