#pragma once
// A character's abilities: made once from its ability items, started by its buttons, its AI and
// its owner's "AbilityRPC", ticked each frame, and their cooldowns and charges packed for the
// other clients. The player and NPC forms decide which abilities exist and which may be used.
#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class Ability;
class ActorAnimationManager;
class ActorData;
class ActorNetworkLink;
class ActorWeaponsManager;
class ComponentFinder;
class ItemDataAbility;

// Largest maxRange per ability type (its int value): a flat list, so the rebuild the AI makes
// every frame keeps its storage.
class RangeByType {
public:
    using Entries = std::vector<std::pair<int, float>>;
    Entries::const_iterator find(int type) const {
        return std::find_if(entries_.begin(), entries_.end(),
                            [type](const auto& e) { return e.first == type; });
    }
    Entries::const_iterator end() const { return entries_.end(); }
    float at(int type) const {
        const auto it = find(type);
        if (it == end()) throw std::out_of_range("no usable ability of this type");
        return it->second;
    }
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    void reserve(std::size_t n) { entries_.reserve(n); }
    void Raise(int type, float range) {
        for (auto& e : entries_)
            if (e.first == type) {
                if (range > e.second) e.second = range;
                return;
            }
        entries_.emplace_back(type, range);
    }

private:
    Entries entries_;
};

class ActorAbilitiesManager : public engine::Component {
public:
    // Item id -> charges, or whole seconds of cooldown left.
    using StateTable = std::map<std::int16_t, std::uint8_t>;

    Ability* scratchAbility = nullptr;
    // The ability started last; the animation events act on it.
    engine::Ref<Ability> currentAbility;
    engine::Ref<ActorAnimationManager> animationManager;
    engine::Ref<ActorData> actorData;
    engine::Ref<ActorNetworkLink> networkAgent;
    engine::Ref<ActorWeaponsManager> weaponsManager;
    engine::Ref<ComponentFinder> componentFinder;
    std::vector<Ability*> abilities;
    std::vector<Ability*> usableAbilities;
    std::unordered_map<std::int32_t, Ability*> abilitiesById;
    std::vector<Ability*> abilityArray;
    std::vector<Ability*> tickingAbilities;
    bool lookForward = false;
    bool initialized = false;
    bool anyAbilityActive = false;  // some ability was active after the last Tick
    // Largest maxRange per ability type among the usable abilities; the AI reads it.
    RangeByType maxRangeByType;
    StateTable chargeStates;
    StateTable cooldownStates;

    // ---- driven by the actor ----
    void Setup(ComponentFinder& finder);
    void OnActorStart() { Initialize(); }
    void Tick();
    void SetPlayerControlled(bool playerControlled) {
        if (playerControlled) BindAbilityButtons();
    }

    // ---- hooks of the player and NPC forms ----
    virtual void OnAbilityAnimEnd();
    virtual bool CollectUsableAbilities(const std::vector<Ability*>& candidates);
    virtual void OnAbilityFire();
    virtual void OnAbilityFireFake();
    // The ability clips' "OnAbilityFire" and "OnAbilityFireFake", raised on the animator's object.
    void OnAnimationEvent(const engine::AnimationEvent& event) override;
    virtual void BindAbilityButtons() {}
    virtual bool CanUseAbilities() { return false; }
    virtual void CreateAbilities() {}
    virtual void CreateConsumables() {}
    virtual void Initialize() {}
    virtual void OnAbilitySelected(int /*itemType*/, int /*itemId*/, int /*slotIndex*/) {}
    virtual StateTable* ExportCooldowns();
    virtual void SetSkillStage(int /*stage*/) {}
    virtual StateTable* ExportCharges();
    ~ActorAbilitiesManager() override = default;

    // ---- ability store ----
    Ability* GetAbility(std::int32_t itemId, bool createIfMissing);
    Ability* AddAbility(const ItemDataAbility* item, int minCharges, bool rebuildArray);
    // The steps after the ability object exists: set-up from the item, charges, the lists.
    Ability* AdoptAbility(Ability& ability, const ItemDataAbility& item, int minCharges, bool rebuildArray);
    void SetTicking(Ability* ability, bool ticking);
    // The AI's picks each frame then fit in what is kept.
    void RebuildAbilityArray() {
        abilityArray = abilities;
        usableAbilities.reserve(abilities.size());
        maxRangeByType.reserve(abilities.size());
    }

    // ---- starting and stopping ----
    bool TryUseAbility(std::int32_t itemId);
    // `type` is the ability type's int value; with distance 0 or less the ranges are not tested.
    bool TryUseAbilityOfType(int type, float distance);
    // False while the match is over: nothing started.
    bool ActivateAbility(Ability& ability);
    void StartAbilityRemote(std::int32_t itemId);
    void ResetActiveAbilities();
    bool ShouldLookForward() const { return anyAbilityActive && lookForward; }

    // The use the current ability is in (0: none). An animation state that an ability's action
    // entered remembers it, and its exit ends only that use.
    int CurrentUse() const { return currentAbility.TryGet() ? currentUse_ : 0; }
    void OnAbilityAnimEnd(int use);
    // What the controllers read of the current ability: its type (-1: none), whether the player's
    // aim assistance may follow it, and whether it is a melee strike.
    int CurrentAbilityType() const;
    bool CurrentAbilityAutoAim() const;
    bool CurrentAbilityIsMelee() const;

    // ---- network (the agent's remote calls) ----
    void RemoteSpawn(std::int32_t itemId, float lag, const engine::Quaternion& rotation,
                     const engine::Vector3& position, std::int32_t extra);
    void ReceiveCooldowns(const StateTable& table);
    void ReceiveCharges(const StateTable& table);
    void ApplyCooldownStates();
    void ApplyChargeStates();

protected:
    // One use begun here or for the owner: weapon slot 0, current ability, its start.
    void BeginUse(Ability& ability);

private:
    int currentUse_ = 0;
    int nextUse_ = 0;
};

}  // namespace VDR
