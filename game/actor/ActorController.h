#pragma once
// Minimal form, to be completed by the actor control and AI subsystem: the two controllers of a
// character as its root and its stats drive them. They steer nothing yet; they keep the control,
// input, knocked and hit state they are told, the AI controllers' active list and the evade chances.
#include <algorithm>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/core/ComponentFinder.h"
#include "game/data/ClassData.h"
#include "game/ui/ReviveUiManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class ActorController : public engine::Component {
public:
    bool controlActive = false;
    bool knocked = false;
    int hitsTaken = 0;
    engine::Vector3 lastPush;

    virtual void Init(ComponentFinder& finder) {
        componentFinder = &finder;
        actorData = finder.actorData;
    }
    virtual void OnActorStart() {}
    virtual void Tick() {}
    virtual void OnActorEnable() {}
    virtual void OnActorDisable() {}
    virtual void OnControlChanged(bool gained) { controlActive = gained; }
    // Every damaging hit, with its knock-back.
    virtual void OnDamaged(const engine::Vector3& push) {
        ++hitsTaken;
        lastPush = push;
    }
    virtual void OnKnockedChanged(bool isKnocked) { knocked = isKnocked; }
    virtual bool IsReadyToRevive() { return true; }
    // A jump or roll the character's owner announced (remote copies replay it).
    virtual void Jump() { ++jumpsStarted; }
    virtual void Roll() { ++rollsStarted; }
    int jumpsStarted = 0, rollsStarted = 0;

protected:
    engine::Ref<ComponentFinder> componentFinder;
    engine::Ref<ActorData> actorData;
};

class ActorControllerAi : public ActorController {
public:
    float evadeMoveChance = 0, evadeRollChance = 0, evadeParryChance = 0;

    // The controllers that drive their actors now.
    static inline std::vector<engine::Ref<ActorControllerAi>> aiControllers;

    void OnControlChanged(bool gained) override {
        ActorController::OnControlChanged(gained);
        std::erase(aiControllers, engine::Ref<ActorControllerAi>(this));
        if (gained) aiControllers.emplace_back(this);
    }
    void OnActorDisable() override { std::erase(aiControllers, engine::Ref<ActorControllerAi>(this)); }
    // The AI mode a spawn record carries, passed on to the actor data as its duty.
    std::uint8_t aiMode = 0;
    void SetAiMode(std::uint8_t mode) {
        aiMode = mode;
        if (ActorData* data = actorData.TryGet()) data->SetActorRole(static_cast<AiDuty>(mode));
    }
    // More than 3 s of game time since the actor last took damage.
    bool IsReadyToRevive() override {
        const ActorData* data = actorData.TryGet();
        const ActorStatsManager* stats = data ? data->statsManager.TryGet() : nullptr;
        return !stats || engine::Time::time() - stats->GetLastDamageTime() > 3.0f;
    }
    // The domination goal (least form until the AI takes it up): the scene point to take (kind 1)
    // or guard (kind 2), with the protect radii the AI will use.
    engine::Ref<engine::Component> dominationGoal;
    int dominationOrder = 0;
    float rangedProtectRadius = 0, meleeProtectRadius = 0;
    int goalAssignments = 0;
    void AssignScenePoint(engine::Component* scenePoint, int kind) {
        dominationGoal = scenePoint;
        dominationOrder = kind;
        rangedProtectRadius = kind == 1 ? 3.0f : 10.0f;
        meleeProtectRadius = kind == 1 ? 3.0f : 5.0f;
        ++goalAssignments;
    }
    void ApplyClassEvadeChances(const ClassData* classData) {
        if (!classData) return;
        evadeMoveChance = classData->EvadeMoveChance();
        evadeRollChance = classData->EvadeRollChance();
        evadeParryChance = classData->EvadeParryChance();
    }

private:
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { aiControllers.clear(); });
};

class ActorControllerPlayer : public ActorController {
public:
    bool inputSubscribed = false;

    void SetInputSubscribed(bool on) { inputSubscribed = on; }
    void OnControlChanged(bool gained) override {
        ActorController::OnControlChanged(gained);
        if (gained && IsOwnedHere()) {
            SetInputSubscribed(true);
            ReviveUiManager::ShowRevivePanel(false);
        }
    }
    void OnActorDisable() override {
        if (IsOwnedHere()) ReviveUiManager::ShowRevivePanel(false);
    }

private:
    bool IsOwnedHere() const {
        const ActorData* data = actorData.TryGet();
        return data && data->isMine;
    }
};

}  // namespace VDR
