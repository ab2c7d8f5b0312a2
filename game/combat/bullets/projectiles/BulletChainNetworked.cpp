/*
 * Works out a chain of struck actors at launch, then plays it link by link. On the owner
 * OnLaunchedHook keeps a fixed order: BuildChain fills chain, PlayChain draws and damages from it,
 * and SendChain passes on its ids; other clients return before the first of these. A bullet
 * without an agent takes the owner's path but sends nothing. The search uses
 * GameUtils::colliderBuffer, areaActors and each candidate's targetScore as scratch space, so one
 * search must finish before another starts. FixedTick counts down the life on owner and other
 * clients alike.
 */
#include "game/combat/bullets/projectiles/BulletChainNetworked.h"

#include <algorithm>
#include <cmath>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/rays/FakeBulletRay.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/MatchCamera.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

namespace {
// Falls back to the actor's root position when it has no component finder or no centre point, so
// callers get a usable point either way.
Bullet::Vector3 CenterOf(const ActorData& a) {
    const ComponentFinder* f = a.components.TryGet();
    const engine::Transform* c = f ? f->centerPoint.TryGet() : nullptr;
    return c ? c->position() : a.transform()->position();
}
}  // namespace

void BulletChainNetworked::CacheComponents() {
    Bullet::CacheComponents();
    networkAgent = GetComponent<BulletNetworkAgent>();
}

void BulletChainNetworked::PrewarmHitEffects() {
    Bullet::PrewarmHitEffects();
    if (chainElement) ObjectPoolExtensions::CreatePool(PoolTemplate(chainElement), 0);
}

// Time already elapsed is taken off the life: maxLifeTime 1.0 with elapsed 0.25 leaves 0.75.
// OnLaunchedHook resets elapsedTime but not lifeTime, so the shortened life holds whichever of the
// two runs first.
void BulletChainNetworked::ApplySpawnTimeOffset(float elapsed, float /*lifetime*/) {
    lifeTime = maxLifeTime - elapsed;
}

void BulletChainNetworked::OnLaunchedHook() {
    Bullet::OnLaunchedHook();
    elapsedTime = 0;
    // The flag keeps a second launch without a ResetHitState between from registering the tick
    // twice. Registration comes before the ownership test so that the other clients' copies also
    // count their time.
    if (!inFixedList_) {
        UpdateManager::RegisterFixedTick(this);
        inFixedList_ = true;
    }
    const BulletNetworkAgent* agent = networkAgent.TryGet();
    if (agent && !agent->IsOwner()) return;
    BuildChain();
    if (!chain.empty()) {
        PlayChain();
        SendChain();
    }
}

void BulletChainNetworked::FixedTick() {
    elapsedTime += engine::Time::fixedDeltaTime();
    if (elapsedTime > lifeTime)
        if (BulletNetworkAgent* agent = networkAgent.TryGet()) agent->NetworkDestroy();
}

void BulletChainNetworked::ResetHitState() {
    Bullet::ResetHitState();
    if (inFixedList_) {
        UpdateManager::UnregisterFixedTick(this);
        inFixedList_ = false;
    }
    if (engine::AudioSource* a = audioSource.TryGet()) a->Stop();
}

bool BulletChainNetworked::InChain(std::int32_t actorId) const {
    for (const auto& link : chain)
        if (link.first == actorId) return true;
    return false;
}

void BulletChainNetworked::BuildChain() {
    // A chain from the last shot must not leak into this one.
    chain.clear();
    // A negative id means the shot named no target; the chain stays empty and nothing is played or
    // sent.
    if (targetActorId < 0) return;
    ActorData* first = ActorData::FindByActorId(targetActorId);
    if (!first) return;
    Vector3 point;
    // The first link is tested from the bullet itself with the full range, while later links get
    // half of it.
    if (!CanHitTarget(OwnTransform().position(), *first, range, point)) return;
    chain.emplace_back(first->actorId, point);
    Vector3 search = CenterOf(*first);
    // Counting starts at 1 because the named target is already a link: maxHits 4 allows up to
    // three jumps.
    for (int found = 1; found < maxHits; ++found) {
        std::int32_t id = -1;
        Vector3 hit, next;
        if (!FindClosestTargetActorId(search, id, hit, next)) break;
        chain.emplace_back(id, hit);
        // The next search starts from the struck actor's centre, not from the point where the ray
        // met its collider.
        search = next;
    }
}

bool BulletChainNetworked::FindClosestTargetActorId(const Vector3& searchPoint, std::int32_t& actorId,
                                                    Vector3& hitPoint, Vector3& nextSearchPoint) {
    actorId = -1;
    hitPoint = nextSearchPoint = Vector3::zero;
    // One jump reaches half the range, both as search radius and as ray length: range 20 gives 10.
    const float hop = 0.5f * range;
    auto& buffer = GameUtils::colliderBuffer;
    const int found =
        engine::Physics::OverlapSphereNonAlloc(searchPoint, hop, buffer, GameConstants::ACTORS_LAYERS);
    if (found <= 0) return false;
    areaActors.clear();
    for (int i = 0; i < found; ++i) {
        ActorData* a = ActorData::FindByCollider(buffer[static_cast<size_t>(i)].TryGet());
        // Skipping actors already in the chain stops it from bouncing between two enemies. An
        // actor with several colliders in the sphere may still be listed twice, but the search
        // returns at the first success.
        if (!a || InChain(a->actorId) || a->teamId == teamId) continue;
        a->targetScore = Vector3::Distance(searchPoint, CenterOf(*a));
        areaActors.emplace_back(a);
    }
    // Nearest first, so the first candidate that passes CanHitTarget below is the nearest
    // reachable one.
    std::sort(areaActors.begin(), areaActors.end(),
              [](const engine::Ref<ActorData>& x, const engine::Ref<ActorData>& y) {
                  return x->targetScore < y->targetScore;
              });
    // This object lives until the method returns, so it spans the CanHitTarget rays in the loop.
    BarrierScope ownBarriersOff(teamId);
    for (const auto& ref : areaActors) {
        ActorData* a = ref.TryGet();
        if (!a) continue;
        Vector3 point;
        if (CanHitTarget(searchPoint, *a, hop, point)) {
            actorId = a->actorId;
            hitPoint = point;
            nextSearchPoint = CenterOf(*a);
            return true;
        }
    }
    return false;
}

// Sends two rays along the same line: one for walls and barriers, one against the target's own
// collider. An obstacle refuses the target only when nearer than its centre: with the centre at 6,
// a wall at 4 blocks and one at 8 does not.
bool BulletChainNetworked::CanHitTarget(const Vector3& start, ActorData& target, float reach,
                                        Vector3& hitPoint) {
    hitPoint = Vector3::zero;
    const Vector3 center = CenterOf(target);
    const Vector3 toCenter = center - start;
    if (engine::Physics::Raycast(start, toCenter, sharedRayHit, range,
                                 GameConstants::WALLS_BARRIERS_LAYERS) &&
        sharedRayHit.distance < toCenter.magnitude())
        return false;
    const DamageReciever* receiver = target.damageReceiver.TryGet();
    const engine::Collider* c = receiver ? receiver->GetCollider() : nullptr;
    if (!c) return false;
    engine::RaycastHit hit;
    // The reach is measured to the collider's surface, not the centre: with reach 10, a surface at
    // 9.5 passes even if the centre lies at 10.2.
    if (!c->Raycast(engine::Ray(start, toCenter), hit, reach)) return false;
    hitPoint = hit.point;
    return true;
}

void BulletChainNetworked::PlayChain() {
    linkStart = OwnTransform().position();
    float factor = 1.0f;
    bool soundPoint = false;
    Vector3 sound;
    appliedFactors.clear();
    const engine::Transform* camera = MatchCamera::GetCameraTransform();
    for (const auto& [id, point] : chain) {
        ActorData* target = ActorData::FindByActorId(id);
        // Links hold ids, so each actor is looked up again; one that is no longer found ends the
        // playback, later links included.
        if (!target) break;
        engine::GameObject* element = ObjectPoolExtensions::Spawn(PoolTemplate(chainElement), linkStart);
        FakeBulletRay* ray = element ? element->GetComponent<FakeBulletRay>() : nullptr;
        if (!ray) continue;
        ray->Show(point);
        EmitHitParticles(point);
        // Without a game camera nobody hears the chain.
        if (camera && (point - camera->position()).sqrMagnitude() < kSoundDistanceSqr) {
            // Each link near enough overwrites the point, so the sound plays once, at the last
            // such link. The limit is compared squared: 100000 is about 316 units.
            sound = point;
            soundPoint = true;
        }
        const Vector3 center = CenterOf(*target);
        linkDirection = (center - linkStart).normalized();
        // The factor shrinks before it is used, so the first link already deals 0.75, the second
        // 0.5625 and the third about 0.42.
        factor *= kLinkFactor;
        if (DamageReciever* r = target->damageReceiver.TryGet()) {
            ApplyDamage(*r, factor, center, linkDirection * force, linkDirection);
            appliedFactors.push_back(factor);
        }
        // The next beam and push direction start from this actor's centre, matching the way
        // BuildChain searched.
        linkStart = center;
    }
    if (soundPoint)
        if (engine::Transform* s = sfx.TryGet())
            if (engine::AudioSource* a = audioSource.TryGet()) {
                s->SetPosition(sound);
                a->Play();
            }
}

void BulletChainNetworked::EmitHitParticles(const Vector3& point) {
    for (const auto& ref : hitEffectParticleSystems) {
        engine::ParticleSystem* ps = ref.TryGet();
        // A system without a first burst has no count to emit.
        if (!ps || ps->emission.bursts.empty()) continue;
        // The cast drops the fraction: a burst count of 5.8 emits 5 particles.
        const int count = static_cast<int>(ps->emission.bursts[0].count.constant());
        emitParams.position = point;
        emitParams.applyShapeToPosition = true;
        ps->Emit(emitParams, count);
    }
}

void BulletChainNetworked::SendChain() {
    sendIds_.clear();
    for (const auto& link : chain) sendIds_.push_back(link.first);
    if (BulletNetworkAgent* agent = networkAgent.TryGet()) agent->SyncChain(sendIds_);
}

void BulletChainNetworked::ReceiveChain(const std::vector<std::int32_t>& actorIds) {
    // The other clients show nothing of the chain and apply no damage: the owner did.
    if (&actorIds != &receivedIds) receivedIds = actorIds;
}

VDR_DERIVED_COMPONENT(BulletChainNetworked, Bullet, chainElement, sfx, maxHits, maxLifeTime,
                      hitEffectParticleSystems);
VDR_FIELD_RANGE(BulletChainNetworked, maxHits, 0, 1000);
VDR_FIELD_RANGE(BulletChainNetworked, maxLifeTime, 0, 3600);

}  // namespace VDR
