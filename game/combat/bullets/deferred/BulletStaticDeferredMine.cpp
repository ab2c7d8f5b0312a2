/*
 * Takes a mine from launch to detonation, with enemy detection and the mine limit decided on its
 * owner's client. OnActivatedHook and ResetHitState maintain the static activeMines_ list that the
 * mines on this client share. OnLaunchedHook picks the material, then sets off overlapped and
 * surplus mines, while OnLifetimeFrame scans for enemies at intervals. These paths meet in
 * Detonate, which only sends a request through the agent; the mine itself changes state in
 * OnPoseHook. ApplySpawnTimeOffset has to run before OnLaunchedHook, because the limit sorts by
 * spawnTime.
 */
#include "game/combat/bullets/deferred/BulletStaticDeferredMine.h"

#include <algorithm>
#include <cmath>

#include "game/actor/ActorData.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/area/AreaQuery.h"
#include "game/combat/bullets/deferred/BulletStaticDeferredExplosive.h"
#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
constexpr float kMaxDetectionRange = 50;
constexpr float kMaxCheckPeriod = 60;
}  // namespace

std::string BulletStaticDeferredMine::ConfigProblem() const {
    if (std::string problem = BulletStaticDeferred::ConfigProblem(); !problem.empty()) return problem;
    // Its owner tests, spawn time and detonation all go through the agent.
    if (!networkAgent) return "BulletNetworkAgent: a mine needs one";
    // Written as a negated range so that NaN, for which both comparisons are false, is reported
    // too.
    if (!(detectionRange >= 0 && detectionRange <= kMaxDetectionRange))
        return "BulletStaticDeferredMine.detectionRange is " + std::to_string(detectionRange) +
               ", must be 0 to 50";
    if (!(checkEnemiesInRangeTime >= 0 && checkEnemiesInRangeTime <= kMaxCheckPeriod))
        return "BulletStaticDeferredMine.checkEnemiesInRangeTime is " +
               std::to_string(checkEnemiesInRangeTime) + ", must be 0 to 60";
    for (size_t i = 0; i < mineRenderers.size(); ++i)
        if (!mineRenderers[i])
            return "BulletStaticDeferredMine.mineRenderers[" + std::to_string(i) + "] is empty";
    if (!mineRenderers.empty() && (!visibleMaterial || !invisibleMaterial))
        return "BulletStaticDeferredMine.visibleMaterial and invisibleMaterial: a mine with renderers needs "
               "both";
    return ExplosionProblem("BulletStaticDeferredMine", explosionRadius, damageReduceDecreasePow);
}

// A mine without an agent counts as not owned, so it neither scans nor enforces the limit.
bool BulletStaticDeferredMine::OwnsView() const {
    const BulletNetworkAgent* agent = networkAgent.TryGet();
    return agent && agent->IsOwner();
}

void BulletStaticDeferredMine::Detonate(BulletStaticDeferredMine& mine) {
    if (BulletNetworkAgent* agent = mine.networkAgent.TryGet())
        agent->NetworkDetonate(Quaternion::identity, true);
}

void BulletStaticDeferredMine::OnActivatedHook() {
    BulletStaticDeferred::OnActivatedHook();
    activeMines_.emplace_back(this);
}

void BulletStaticDeferredMine::ResetHitState() {
    BulletStaticDeferred::ResetHitState();
    // Finding no entry is fine, so a repeated reset does no harm. The erase keeps the others in
    // enabling order, which DestroyMinesOverLimit uses to break ties.
    const auto it = std::find_if(activeMines_.begin(), activeMines_.end(),
                                 [this](const auto& m) { return m.TryGet() == this; });
    if (it != activeMines_.end()) activeMines_.erase(it);
}

void BulletStaticDeferredMine::ApplySpawnTimeOffset(float elapsed, float activeTime) {
    BulletStaticDeferred::ApplySpawnTimeOffset(elapsed, activeTime);
    const BulletNetworkAgent* agent = networkAgent.TryGet();
    // Taken from the agent's server time, so the mines' ages are compared on one clock. The 0 for
    // a mine without an agent never reaches the sort, which leaves such mines out.
    spawnTime = agent ? agent->GetSpawnServerTime() : 0.0f;
}

void BulletStaticDeferredMine::OnLaunchedHook() {
    BulletStaticDeferred::OnLaunchedHook();
    // A refused launch must not set off the owner's other mines.
    if (refused_) return;
    SetMineVisible(teamId == Session::LocalTeamId());
    DetonateOverlappedMines();
    DestroyMinesOverLimit();
}

void BulletStaticDeferredMine::OnLifetimeFrame() {
    BulletStaticDeferred::OnLifetimeFrame();
    detectionTimer += engine::Time::deltaTime();
    // With a period of 0.5 and frames of 0.2 the timer reads 0.2, 0.4, 0.6, so the scan comes on
    // the third frame. The extra 0.1 is dropped by the reset, not carried over.
    if (!(detectionTimer > checkEnemiesInRangeTime)) return;
    CheckEnemiesInRange();
    detectionTimer = 0;
}

void BulletStaticDeferredMine::CheckEnemiesInRange() {
    // Other clients run the timer as well but stop here, so the request comes from one client.
    if (!OwnsView()) return;
    // A copy of the results: a hand-off reached from the detonation may query again.
    AreaQuery found;
    const int n = std::min(
        found.Sphere(OwnTransform().position(), detectionRange, GameConstants::ACTORS_LAYERS), kQuerySlots);
    for (int i = 0; i < n; ++i) {
        const ActorData* actor = ActorData::FindByCollider(found[i]);
        // Skips colliders with no registered actor, team-mates and neutral actors.
        if (!actor || actor->teamId == teamId || actor->teamId == GameConstants::NEUTRAL_TEAM_ID) continue;
        RequestDetonation();
        return;
    }
}

// Tests ownership again, so a call from outside the scan does nothing on other clients.
void BulletStaticDeferredMine::RequestDetonation() {
    if (OwnsView()) Detonate(*this);
}

void BulletStaticDeferredMine::OnPoseHook(const Vector3& position, const Quaternion& rotation,
                                          bool detonation) {
    BulletStaticDeferred::OnPoseHook(position, rotation, detonation);
    // Once this launch has acted (by a detonation, or its active time ran out), a late or repeated
    // call would act again: an animated mine would explode twice.
    if (refused_ || acted()) {
        engine::Debug::Log("mine '" + gameObject()->name() + "': detonation after it acted; ignored");
        return;
    }
    // Time left restarts from the moment of detonation, and is set first so that the action
    // already finds the new value.
    lifetimeLeft = particlesLifetime;
    EndActivePhaseAndAct();
    // Visible to all once it has gone off: the phase is past Active.
    SetMineVisible(true);
}

void BulletStaticDeferredMine::SetMineVisible(bool visible) {
    if (mineRenderers.empty()) return;
    // In FadeOut the visible material wins even when the caller passes false.
    const auto& material = visible || phase == Phase::FadeOut ? visibleMaterial : invisibleMaterial;
    for (const auto& ref : mineRenderers)
        if (engine::Renderer* r = ref.TryGet()) r->SetSharedMaterial(material);
}

void BulletStaticDeferredMine::DetonateOverlappedMines() {
    engine::SphereCollider* own = overlapingCollider.TryGet();
    if (!own) return;
    // Off for the query so it does not report this mine, then back as it was.
    const bool wasEnabled = own->enabled();
    own->SetEnabled(false);
    AreaQuery found;
    const int n = std::min(found.Sphere(OwnTransform().position(), own->radius(), GameConstants::MINES_LAYER),
                           kQuerySlots);
    // Restored before any mine is set off, so no detonation runs with this collider switched off.
    own->SetEnabled(wasEnabled);
    for (int i = 0; i < n; ++i) {
        const engine::Collider* c = found[i];
        auto* other = c ? c->GetComponent<BulletStaticDeferredMine>() : nullptr;
        // Only the same player's mines qualify; one laid by a team-mate stays.
        if (!other || other == this || other->ownerPlayerId != ownerPlayerId ||
            other->teamId == GameConstants::NEUTRAL_TEAM_ID)
            continue;
        Detonate(*other);
    }
}

void BulletStaticDeferredMine::DestroyMinesOverLimit() {
    // The list holds every player's mines, so if the total is within the limit, this owner's share
    // is too.
    if (!OwnsView() || activeMines_.size() <= static_cast<size_t>(GameConstants::MINES_MAX)) return;
    auto& mines = ownerMinesScratch_;
    // The scratch list is static and still holds the pointers of the previous call.
    mines.clear();
    // Newest enabled first, so mines made in the same instant keep that order.
    for (auto it = activeMines_.rbegin(); it != activeMines_.rend(); ++it)
        if (BulletStaticDeferredMine* m = it->TryGet();
            m && m->ownerPlayerId == ownerPlayerId && m->networkAgent)
            mines.push_back({m, mines.size()});
    if (mines.size() <= static_cast<size_t>(GameConstants::MINES_MAX)) return;
    // Latest spawn first; the detonations take the oldest from the back, never the new mine.
    std::sort(mines.begin(), mines.end(), [](const OwnedMine& a, const OwnedMine& b) {
        // A lower order means enabled later, so among equal spawn times the latest enabled mine
        // also sorts first.
        return a.mine->spawnTime != b.mine->spawnTime ? a.mine->spawnTime > b.mine->spawnTime
                                                      : a.order < b.order;
    });
    // If the limit were 3, spawn times 10, 40, 20, 30, 50 would sort to 50, 40, 30, 20, 10. Then
    // over is 2, and the loop takes index 4 (10) and index 3 (20).
    const size_t over = mines.size() - static_cast<size_t>(GameConstants::MINES_MAX);
    for (size_t k = 0; k < over; ++k) Detonate(*mines[mines.size() - 1 - k].mine);
}

VDR_DERIVED_COMPONENT(BulletStaticDeferredMine, BulletStaticDeferred, detectionRange, checkEnemiesInRangeTime,
                      explosionRadius, reduceDamageWithRadius, damageReduceDecreasePow, mineRenderers,
                      visibleMaterial, invisibleMaterial, overlapingCollider);
VDR_FIELD_RANGE(BulletStaticDeferredMine, detectionRange, 0, 1000);
VDR_FIELD_RANGE(BulletStaticDeferredMine, checkEnemiesInRangeTime, 0.001, 3600);
VDR_FIELD_RANGE(BulletStaticDeferredMine, explosionRadius, 0, 1000);
VDR_FIELD_RANGE(BulletStaticDeferredMine, damageReduceDecreasePow, 0, 100);

}  // namespace VDR
