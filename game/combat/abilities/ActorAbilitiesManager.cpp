/*
 * Stores an actor's abilities by item id, starts their uses, ticks the listed ones and hands
 * animation events to the current one. A local start passes the tests, goes through BeginUse and
 * is then sent by the network agent; a relayed start resets what is active and enters the same
 * BeginUse with neither tests nor sending. Cooldowns and charges travel as tables keyed by item
 * id, and a received table is kept unapplied while initialized is false. Setup has to come before
 * any ability is made, since making one needs the finder.
 */
#include "game/combat/abilities/ActorAbilitiesManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/Ability.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/MatchView.h"
#include "game/data/ConsumablesContainer.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace VDR {

namespace {
// Table values are one byte: larger counts and cooldowns saturate instead of wrapping.
std::uint8_t ToByte(double v) {
    // Written as a negated test so that NaN gives 0 too. 7.9 becomes 7 and 300 becomes 255.
    if (!(v > 0)) return 0;
    return v >= 255 ? std::uint8_t(255) : static_cast<std::uint8_t>(v);
}
// An item whose template the content lacks makes no ability, and says nothing.
bool HasTemplate(const std::string& name) {
    return engine::Resources::IsContentName(name) &&
           std::filesystem::exists(engine::Paths::ContentDir() / "templates" / (name + ".json"));
}
}  // namespace

void ActorAbilitiesManager::Setup(ComponentFinder& finder) {
    componentFinder = &finder;
    animationManager = finder.animationManager;
    actorData = finder.actorData;
    networkAgent = finder.networkAgent;
    weaponsManager = finder.weaponsManager;
}

void ActorAbilitiesManager::Tick() {
    // Cleared before the early return, so that with nothing ticking ShouldLookForward turns false
    // as well.
    anyAbilityActive = false;
    // Abilities leave the list during their own tick; each one listed when the walk began ticks once.
    const size_t n = tickingAbilities.size();
    if (n == 0) return;
    // The walk uses a copy because erasing from the live list would shift the next ability into a
    // place already passed. Up to 16 entries fit on the stack; with 17 the whole list goes into
    // the vector. An ability added during the walk waits for the next Tick.
    Ability* frame[16];
    std::vector<Ability*> spill;
    Ability** walk = frame;
    if (n > std::size(frame)) {
        spill = tickingAbilities;
        walk = spill.data();
    } else {
        std::copy(tickingAbilities.begin(), tickingAbilities.end(), frame);
    }
    for (size_t i = 0; i < n; ++i) {
        scratchAbility = walk[i];
        scratchAbility->Tick();
        // Read after the ability's own tick, so a use that ended in it no longer counts.
        if (scratchAbility->isActive) anyAbilityActive = true;
    }
    scratchAbility = nullptr;
}

// ---- ability store ----------------------------------------------------------------------------

Ability* ActorAbilitiesManager::GetAbility(std::int32_t itemId, bool createIfMissing) {
    if (auto it = abilitiesById.find(itemId); it != abilitiesById.end()) return it->second;
    if (!createIfMissing) return nullptr;
    const auto* item =
        dynamic_cast<const ItemDataAbility*>(ItemsStatsContainer::GetItem(ItemType::Ability, itemId));
    // Ability items win over consumables with the same id. An id found in neither leaves item
    // null, and AddAbility answers that with null.
    if (!item)
        item =
            dynamic_cast<const ItemDataAbility*>(ItemsStatsContainer::GetItem(ItemType::Consumable, itemId));
    return AddAbility(item, 1, true);
}

Ability* ActorAbilitiesManager::AddAbility(const ItemDataAbility* item, int minCharges, bool rebuildArray) {
    // An item already held gives null here, not the held ability; GetAbility is the call that
    // returns an existing one.
    if (!item || abilitiesById.count(item->itemId) || !HasTemplate(item->template_)) return nullptr;
    ComponentFinder* f = componentFinder.TryGet();
    auto t = engine::Resources::Load(item->template_);
    if (!t || !f) return nullptr;
    engine::Transform* parent = f->equipmentRoot.TryGet();
    if (!parent) parent = transform();
    engine::GameObject* go = engine::Instantiate(*t, parent);
    Ability* ability = go ? go->GetComponent<Ability>() : nullptr;
    // An object without an Ability component is destroyed again, so a template of the wrong kind
    // leaves nothing under the actor.
    if (!ability) {
        if (go) engine::Destroy(go);
        return nullptr;
    }
    go->transform()->SetLocalPosition(engine::Vector3::zero);
    go->transform()->SetLocalRotation(engine::Quaternion::identity);
    return AdoptAbility(*ability, *item, minCharges, rebuildArray);
}

Ability* ActorAbilitiesManager::AdoptAbility(Ability& ability, const ItemDataAbility& item, int minCharges,
                                             bool rebuildArray) {
    ComponentFinder* f = componentFinder.TryGet();
    if (!f || abilitiesById.count(item.itemId)) return nullptr;
    ability.Initialize(item.itemId, *f, &item);
    // The minimum applies to the charges Initialize left, so this must follow it: with minCharges
    // 1, a count of 0 is raised to 1 and 3 stays 3.
    ability.SetCharges(std::max(ability.charges, minCharges));
    abilities.push_back(&ability);
    abilitiesById[item.itemId] = &ability;
    // abilityArray is a separate copy of abilities. A caller that passes false, to add several in
    // a row, must call RebuildAbilityArray afterwards, or the activity test and the exports miss
    // the new ones.
    if (rebuildArray) RebuildAbilityArray();
    return &ability;
}

void ActorAbilitiesManager::SetTicking(Ability* ability, bool ticking) {
    if (!ability) return;
    // The search keeps an ability listed at most once, so repeated calls cannot make it tick twice
    // in a frame.
    auto it = std::find(tickingAbilities.begin(), tickingAbilities.end(), ability);
    if (ticking && it == tickingAbilities.end()) tickingAbilities.push_back(ability);
    if (!ticking && it != tickingAbilities.end()) tickingAbilities.erase(it);
}

bool ActorAbilitiesManager::CollectUsableAbilities(const std::vector<Ability*>& candidates) {
    usableAbilities.clear();
    maxRangeByType.clear();
    for (Ability* a : candidates) {
        // On false the lists hold only the usable candidates met before the active one; they are
        // complete only when this returns true.
        if (a->isActive) return false;
        if (!a->CanUse()) continue;
        usableAbilities.push_back(a);
        maxRangeByType.Raise(static_cast<int>(a->abilityType), a->maxRange);
    }
    return true;
}

// ---- starting and stopping --------------------------------------------------------------------

bool ActorAbilitiesManager::TryUseAbility(std::int32_t itemId) {
    const ActorData* data = actorData.TryGet();
    if (data && (data->AreSkillsForbidden() || data->IsKnocked())) return false;
    if (const ActorAnimationManager* anim = animationManager.TryGet(); anim && !anim->CanStartAction())
        return false;
    for (const Ability* a : abilityArray)
        if (a->isActive) return false;
    // Looked up after the tests above, so a refused start does not create the ability.
    Ability* ability = GetAbility(itemId, true);
    if (!ability) return false;
    // The stock of the item is tested for player-controlled actors only; other actors start
    // without it.
    const Actor* actor = data ? data->actor.TryGet() : nullptr;
    if (actor && actor->isPlayerControlled() && ability->itemData &&
        ConsumablesContainer::GetConsumableAmount(*ability->itemData) <= 0)
        return false;
    return ActivateAbility(*ability);
}

bool ActorAbilitiesManager::TryUseAbilityOfType(int type, float distance) {
    const ActorData* data = actorData.TryGet();
    if (data && data->AreSkillsForbidden()) return false;
    if (const ActorAnimationManager* anim = animationManager.TryGet(); anim && !anim->CanStartAction())
        return false;
    // Only what the last CollectUsableAbilities gathered is considered, so that call has to come
    // first.
    Ability* kept = nullptr;
    for (Ability* a : usableAbilities) {
        if (static_cast<int>(a->abilityType) != type) continue;
        // At distance 5, ranges of 0 to 4 and 6 to 10 are passed over and 3 to 8 is kept. The loop
        // does not stop at a match, so the last fitting ability in the list is the one started.
        if (distance > 0 && (a->maxRange < distance || a->minRange > distance)) continue;
        kept = a;
    }
    return kept && ActivateAbility(*kept);
}

bool ActorAbilitiesManager::ActivateAbility(Ability& ability) {
    if (MatchView::IsGameOver()) return false;
    BeginUse(ability);
    // Sending happens here and not in BeginUse, so a use started for the owner by
    // StartAbilityRemote is not sent out again.
    if (ActorNetworkLink* agent = networkAgent.TryGet()) agent->SendAbility(ability.itemId);
    return true;
}

void ActorAbilitiesManager::BeginUse(Ability& ability) {
    if (ActorWeaponsManager* w = weaponsManager.TryGet()) w->SelectWeaponSlot(0);
    currentAbility = &ability;
    // Each start takes a new number, even for the same ability: if use 4 is restarted as 5, an
    // animation state that remembers 4 can no longer end it. Ability and number are set before
    // Activate, so whatever it sets off already finds this use.
    currentUse_ = ++nextUse_;
    ability.Activate();
    lookForward = ability.lookForwardWhileAiming;
}

void ActorAbilitiesManager::StartAbilityRemote(std::int32_t itemId) {
    // The owner's start is not refused here; a use still running on this copy gives way to it.
    ResetActiveAbilities();
    if (Ability* ability = GetAbility(itemId, true)) BeginUse(*ability);
}

void ActorAbilitiesManager::ResetActiveAbilities() {
    // An active ability is always ticking (it leaves the list only idle), so this walk reaches
    // every use in progress; Reset keeps the list as it is.
    for (size_t i = 0; i < tickingAbilities.size(); ++i)
        if (Ability* a = tickingAbilities[i]; a->isActive) a->Reset();
    // From here CurrentUse gives 0 until the next BeginUse, so late animation exits end nothing.
    currentAbility.Reset();
}

// ---- animation events -------------------------------------------------------------------------

void ActorAbilitiesManager::OnAbilityFire() {
    // The ability fires once per use and only while active; a second event spends nothing.
    if (Ability* a = currentAbility.TryGet()) a->OnAbilityFire();
    // Passed on even without a current ability, so the weapons manager gets the event either way.
    if (ActorWeaponsManager* w = weaponsManager.TryGet()) w->BowAnimationEvent(-1);
}

void ActorAbilitiesManager::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "OnAbilityFire")
        OnAbilityFire();
    else if (event.functionName == "OnAbilityFireFake")
        OnAbilityFireFake();
}

void ActorAbilitiesManager::OnAbilityFireFake() {
    if (Ability* a = currentAbility.TryGet()) a->OnAbilityFireFake();
    if (ActorWeaponsManager* w = weaponsManager.TryGet()) w->BowAnimationEvent(-1);
}

void ActorAbilitiesManager::OnAbilityAnimEnd() {
    // Reset needs the reference, so it is cleared only afterwards.
    if (Ability* a = currentAbility.TryGet()) a->Reset();
    currentAbility.Reset();
}

void ActorAbilitiesManager::OnAbilityAnimEnd(int use) {
    // The state of an earlier use (another ability's, or this one's before a restart) ends nothing.
    if (use == 0 || use != CurrentUse()) return;
    OnAbilityAnimEnd();
}

int ActorAbilitiesManager::CurrentAbilityType() const {
    const Ability* a = currentAbility.TryGet();
    return a ? static_cast<int>(a->abilityType) : -1;
}

bool ActorAbilitiesManager::CurrentAbilityAutoAim() const {
    const Ability* a = currentAbility.TryGet();
    // No current ability counts as allowed; otherwise the ability's own flag decides.
    return !a || a->playerAutoAim;
}

bool ActorAbilitiesManager::CurrentAbilityIsMelee() const {
    const Ability* a = currentAbility.TryGet();
    return a && dynamic_cast<const ItemDataAbilityMelee*>(a->itemData) != nullptr;
}

// ---- network ----------------------------------------------------------------------------------

void ActorAbilitiesManager::RemoteSpawn(std::int32_t itemId, float lag, const engine::Quaternion& rotation,
                                        const engine::Vector3& position, std::int32_t extra) {
    // Only an ability this copy holds, made from the caster's loadout or a relayed start: a spawn
    // message alone makes none.
    if (Ability* a = GetAbility(itemId, false)) {
        a->OnRemoteSpawn(lag, rotation, position, extra);
        return;
    }
    engine::Debug::LogWarning("spawn replay of ability " + std::to_string(itemId) +
                              ", which this actor does not hold: dropped");
}

ActorAbilitiesManager::StateTable* ActorAbilitiesManager::ExportCooldowns() {
    // Null says there are no abilities at all; an empty table says that none has a cooldown to
    // report.
    if (abilityArray.empty()) return nullptr;
    cooldownStates.clear();
    for (Ability* a : abilityArray) {
        // The negated comparison also leaves out a NaN fraction.
        if (a->phase != Ability::AbilityPhase::Idle || !(a->GetCooldownFraction() >= 0.1f)) continue;
        // Whole seconds, rounded down: 7.9 is sent as 7, and 0.6 as an entry of 0.
        cooldownStates[static_cast<std::int16_t>(a->itemId)] = ToByte(std::floor(a->cooldownLeft));
    }
    return &cooldownStates;
}

ActorAbilitiesManager::StateTable* ActorAbilitiesManager::ExportCharges() {
    if (abilityArray.empty()) return nullptr;
    chargeStates.clear();
    for (Ability* a : abilityArray) {
        // Infinite abilities and those with exactly one charge get no entry. A count of 0 does, so
        // a used-up ability is still reported.
        if (a->isInfinite || a->charges == 1) continue;
        chargeStates[static_cast<std::int16_t>(a->itemId)] = ToByte(a->charges);
    }
    return &chargeStates;
}

void ActorAbilitiesManager::ReceiveCooldowns(const StateTable& table) {
    // Replaces the kept table whole, so of several received before initialized is set only the
    // last remains.
    cooldownStates = table;
    if (initialized) ApplyCooldownStates();
}

void ActorAbilitiesManager::ReceiveCharges(const StateTable& table) {
    chargeStates = table;
    if (initialized) ApplyChargeStates();
}

void ActorAbilitiesManager::ApplyCooldownStates() {
    for (const auto& [id, seconds] : cooldownStates) {
        // Looked up without creating: an entry for an ability not held here is skipped, and goes
        // when the table is cleared.
        Ability* a = GetAbility(id, false);
        if (!a) continue;
        a->cooldownLeft = seconds;
        // Listed again because an idle ability may have left the list, and without ticks nothing
        // here would call it to work on the received cooldown.
        SetTicking(a, true);
    }
    cooldownStates.clear();
}

void ActorAbilitiesManager::ApplyChargeStates() {
    for (const auto& [id, count] : chargeStates)
        if (Ability* a = GetAbility(id, false)) a->SetCharges(count);
    // Emptied once applied, so a later call does not set old counts again.
    chargeStates.clear();
}

VDR_COMPONENT(ActorAbilitiesManager);

}  // namespace VDR
