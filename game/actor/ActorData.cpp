/*
 * Keeps each actor's identity, team, equipment and cached components, and registers it in static
 * lists and maps so that other code can find it by actor id, player id or collider. Initialize
 * must come first, because the later steps read the components it caches. OnActorEnable enters the
 * lists, while OnActorStart fills the id and collider maps, prepares the stats and creates the HUD
 * entries. OnActorDisable undoes these registrations. Team changes pass through SetTeam, which
 * carries them to the network link, the look and the HUD.
 */
#include "game/actor/ActorData.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorCustomizer.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/actor/EquipmentSet.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/core/GameUtils.h"
#include "game/core/MatchHud.h"
#include "game/core/MatchView.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace VDR {

namespace {
// Static containers outlive a runtime reset, so this handler empties them. The constant exists
// only so that the registration runs during static initialization.
const bool kResetRegistered = engine::Runtime::OnReset([] {
    ActorData::allActors.clear();
    ActorData::playerActors.clear();
    ActorData::minionActors.clear();
    ActorData::ownerMinions.clear();
    ActorData::actorsByPlayerId.clear();
    ActorData::actorsByActorId.clear();
    ActorData::actorsByCollider.clear();
});

// Removes the key only while it still maps to this actor: a later actor may have taken it.
template <class Map, class Key>
void EraseIfOwned(Map& map, const Key& key, const ActorData* self) {
    if (auto it = map.find(key); it != map.end() && it->second == self) map.erase(it);
}
}  // namespace

void ActorData::Initialize(ComponentFinder& finder) {
    components = &finder;
    actor = finder.actor;
    networkAgent = finder.networkAgent;
    statsManager = finder.statsManager;
    collider = finder.bodyCollider;
    body = finder.rigidBody;
    damageReceiver = finder.mainDamageReceiver;
    effectsManager = finder.effectsManager;
    actorTransform = transform();
    // Size is measured once, from the bounds: 0.8 wide and 1.8 high gives a radius of 0.4 and a
    // height of 1.8. Without a capsule the three fields keep their earlier values.
    if (engine::CapsuleCollider* c = collider.TryGet()) {
        colliderBounds = c->bounds();
        colliderRadius = colliderBounds.size().x / 2;
        colliderHeight = colliderBounds.size().y;
    }
}

// Archetype and type are tested independently, so an actor can be in both narrower lists, one of
// them or neither. Lookup by actor id or collider works only after OnActorStart.
void ActorData::OnActorEnable() {
    allActors.emplace_back(this);
    if (actorArchetype == ActorArchetype::Player) playerActors.emplace_back(this);
    if (actorType == ActorType::Minion) minionActors.emplace_back(this);
}

void ActorData::OnActorStart(ComponentFinder& finder) {
    // The id has to be read before the actor is entered in actorsByActorId below, since it is the
    // key there.
    if (ActorNetworkLink* agent = networkAgent.TryGet()) actorId = agent->viewId;
    // Only the Player type is given an empty set when it has none. Other types may go on with a
    // null set, hence the check before Initialize.
    if (actorType == ActorType::Player && !equipmentSet) equipmentSet = std::make_shared<EquipmentSet>();
    RecalculateSpeedMax();
    BuildWeaponTypeFactors();
    if (equipmentSet) equipmentSet->Initialize(false);
    SetUpStats();

    // A collider must lead to exactly one actor, so a second registration throws, before the HUD
    // entries are made and isStarted_ is set. A repeated actor id is tolerated instead.
    if (engine::Collider* c = collider.TryGet()) {
        if (!actorsByCollider.emplace(c->GetInstanceID(), this).second)
            throw std::invalid_argument("actor '" + gameObject()->name() +
                                        "': its collider is registered already");
    }
    actorsByActorId.emplace(actorId, this);  // the first actor keeps an id

    MatchHud::AddRadarActor(*this);
    MatchHud::GetOrCreateBar(*this, finder);
    if (IsLocalPlayer()) MatchHud::RefreshBar(*this);
    ActorNetworkLink* agent = networkAgent.TryGet();
    const bool owner = agent && agent->IsOwner();
    // The owner publishes the health that SetUpStats left. Everyone else takes the pools received
    // from the network, as the last step, once the local setup is done and isStarted_ is true.
    if (owner) {
        agent->SetHealth(health_);
        agent->SetMaxHealth(healthMax_);
    }
    isStarted_ = true;
    if (agent && !owner) agent->ApplyReceivedPools(*this);
}

// Drops every entry for this actor, so one call is enough even if it was added twice.
void ActorData::RemoveIfMine(std::vector<Ref<ActorData>>& list) {
    std::erase_if(list, [this](const Ref<ActorData>& a) { return a == this; });
}

void ActorData::OnActorDisable() {
    RemoveIfMine(allActors);
    if (const engine::Collider* c = collider.TryGet())
        EraseIfOwned(actorsByCollider, c->GetInstanceID(), this);
    // Suppose A and B both start with id 7: A holds the entry and B's emplace is ignored.
    // Disabling B then leaves A's entry alone, because the mapped actor is compared before
    // erasing.
    EraseIfOwned(actorsByActorId, actorId, this);
    if (actorArchetype == ActorArchetype::Player) {
        RemoveIfMine(playerActors);
        EraseIfOwned(actorsByPlayerId, playerId, this);
    }
    if (actorType == ActorType::Minion) RemoveIfMine(minionActors);
    MatchHud::RemoveBar(*this);
    MatchHud::RemoveRadarActor(*this);
}

// The id is stored for any actor, but only the Player archetype gets the object name and the map
// entry. As with actor ids, emplace leaves an existing holder of the id in place.
void ActorData::SetPlayerId(int id) {
    playerId = id;
    if (actorArchetype != ActorArchetype::Player) return;
    gameObject()->SetName("玩家 " + std::to_string(id));
    actorsByPlayerId.emplace(id, this);
}

void ActorData::SetTeam(int team) {
    // An unchanged team ends here, so neither the damage credit is cleared nor the look and HUD
    // refreshed.
    if (team == teamId) return;
    teamId = team;
    if (ActorNetworkLink* agent = networkAgent.TryGet()) agent->teamId = team;
    if (ActorStatsManager* stats = statsManager.TryGet()) stats->ClearDamageCredit();
    if (ComponentFinder* finder = components.TryGet())
        if (ActorCustomizer* customizer = finder->customizer.TryGet()) customizer->SetTeam(team);
    MatchHud::UpdateRadarActorColor(*this);
    MatchHud::RefreshBar(*this);
}

void ActorData::SetTeamOfPlayer(int player, int team) {
    const std::vector<Ref<ActorData>> actors = allActors;  // SetTeam may reach code that edits the list
    for (const Ref<ActorData>& ref : actors) {
        ActorData* a = ref.TryGet();
        if (!a || a->playerId != player) continue;
        a->SetTeam(team);
        // SetTeam returns early when the team is the same, so the credit is cleared here as well
        // to cover that case.
        if (ActorStatsManager* stats = a->statsManager.TryGet()) stats->ClearDamageCredit();
    }
}

// Null is accepted and leaves the actor without a set. The set is shared with the caller, not
// copied.
void ActorData::SetEquipmentSet(std::shared_ptr<EquipmentSet> set) {
    equipmentSet = std::move(set);
    if (equipmentSet) equipmentSet->Initialize(false);
}

void ActorData::SetActorRole(AiDuty duty) {
    actorRole = GameUtils::NpcRoleFor(actorType, duty);
}

bool ActorData::IsLocalPlayer() const {
    return MatchView::LocalPlayer() == this;
}

// Gives null both for an unknown id and for an entry whose actor no longer resolves, so callers
// must check the result.
ActorData* ActorData::FindByActorId(int id) {
    auto it = actorsByActorId.find(id);
    return it == actorsByActorId.end() ? nullptr : it->second.TryGet();
}

ActorData* ActorData::FindByCollider(const engine::Collider* c) {
    if (!c) return nullptr;
    auto it = actorsByCollider.find(c->GetInstanceID());
    return it == actorsByCollider.end() ? nullptr : it->second.TryGet();
}

void ActorData::SetActorColliderEnabled(int id, bool enabled) {
    if (ActorData* a = FindByActorId(id))
        if (engine::CapsuleCollider* c = a->collider.TryGet()) c->SetEnabled(enabled);
}

// Packs two results into one vector: x is the number of matching actors and y the sum of their
// actorPower. Two matches with power 10 and 30 give (2, 40).
engine::Vector2 ActorData::CountRoleOnTeam(NpcRole role, int team) {
    engine::Vector2 result;
    for (const Ref<ActorData>& ref : allActors)
        if (const ActorData* a = ref.TryGet(); a && a->teamId == team && a->actorRole == role) {
            result.x += 1;
            result.y += static_cast<float>(a->actorPower);
        }
    return result;
}

// An actor without a current controller cannot revive, whatever canRevive says. The controller is
// asked only when canRevive is set.
bool ActorData::CanReviveNow() const {
    const Actor* a = actor.TryGet();
    ActorController* controller = a ? a->GetCurrentController() : nullptr;
    return controller && canRevive && controller->IsReadyToRevive();
}

bool ActorData::TickLifetime(float /*seconds*/) {
    return true;
}

// No stamina is taken here: whichever move is asked for, the answer is true.
bool ActorData::TrySpendMoveStamina(SpecialMove /*move*/) {
    return true;
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(ActorData, actorPower, actorTargetPriority, actorArchetype, actorType, levelInitial,
              knockedHealthPercent, knockedMovingSpeedPercent, knockedMaxTime, canRevive, speedMaxInitial,
              sprintSpeedCoeff, sprintStaminaConsumption, canBeBackstabbed,
              resistancesToWeaponTypeExceptions);
VDR_FIELD_RANGE(ActorData, actorPower, 0, 1000);
VDR_FIELD_RANGE(ActorData, actorTargetPriority, 0, 100);
VDR_FIELD_RANGE(ActorData, levelInitial, 0, 255);
// Despite the name this is a fraction: a quarter is written 0.25, not 25. The same holds for
// knockedMovingSpeedPercent.
VDR_FIELD_RANGE(ActorData, knockedHealthPercent, 0, 1);
VDR_FIELD_RANGE(ActorData, knockedMovingSpeedPercent, 0, 1);
VDR_FIELD_RANGE(ActorData, knockedMaxTime, 0, 3600);
VDR_FIELD_RANGE(ActorData, speedMaxInitial, 0, 1000);
VDR_FIELD_RANGE(ActorData, sprintSpeedCoeff, 0, 100);
VDR_FIELD_RANGE(ActorData, sprintStaminaConsumption, 0, 1000000);
// Enum fields are bounded by number, so an enumerator added above 1 here, or above 8 for
// actorType, needs its limit raised too.
VDR_FIELD_RANGE(ActorData, actorArchetype, 0, 1);
VDR_FIELD_RANGE(ActorData, actorType, 0, 8);
VDR_FIELD_RANGE(ResistanceToWeaponType, weaponTypeData, -1, 32767);
VDR_FIELD_RANGE(ResistanceToWeaponType, resistance, 0, 100);

}  // namespace VDR
