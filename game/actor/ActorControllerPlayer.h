#pragma once
// The local player's controller: camera-relative movement from the stick, sprint when the stick is
// dragged far forward, facing, a target in front of the camera with aim assistance that nudges the
// camera toward it, the buttons as requests, and the revive calls of a team game. On other clients
// the same component only replays the replicated state and makes the revive call.
#include <cstdint>

#include "game/actor/ActorController.h"
#include "game/core/GameEnums.h"
#include "platform/engine/math/Quaternion.h"

namespace VDR {

class ActorControllerPlayer : public ActorController {
public:
    Ref<engine::Transform> cameraTransform;
    Vector3 cameraFlatForward;
    float aimDistanceWanted = 0;
    float aimDistanceSmoothed = 0;
    bool lookPadTouched = false;
    bool crosshairHitAhead = false;
    bool crosshairOnValidTarget = false;
    float assistAngleLimit = 15;
    float assistAngleNormal = 15;
    float assistAngleMeleeClose = 30;
    Ref<engine::Transform> assistTarget;
    Vector3 assistAimPoint;
    Vector3 assistOffset;
    Vector3 assistDirection;
    engine::Quaternion assistRotation = engine::Quaternion::identity;
    Vector3 assistEulerAngles;
    Vector3 assistAngleError;
    bool assistLocked = false;
    float assistSpeed = 0;
    float assistStrength = 0;
    Vector3 cameraNudge;
    bool aimAssistActive = false;
    Vector3 cameraFlatForwardAtHit;
    Ref<ActorData> nearestReviver, calledReviver;
    bool inputSubscribed = false;

    void ChooseWeapon() override;
    void SetTarget(ActorData& data) override;
    void FindTarget() override;
    void SetBlockButton(bool pressed) override { blockingIntentionManual = pressed; }
    void Tick() override;
    void ClearTarget() override;
    void OnActorStart() override;
    void OnActorDisable() override;
    void OnReviveButton() override;
    void OnControlChanged(bool gained) override;
    std::int32_t GetTargetActorId() override { return aimAssistActive ? targetActorId : -1; }
    void SetShootButton(bool pressed) override { shootingIntentionManual = pressed; }

    void SetInputSubscribed(bool on);
    bool KeepCurrentTarget();
    Vector3 ComputeAimAssist();
    Vector3 ComputeFacing();
    bool IsAimAssistEnabled() const;
    void ReviveCheck();
    ActorData* FindReviver();
    bool CanReviveSomeone();
    void ForwardAbilitySelected(ItemType itemType, int abilityId, int slot);

private:
    // Handlers of the zero-argument buttons (the controller's own return no value).
    void OnRollButton() { Roll(); }
    void OnJumpButton() { Jump(); }
    void OnWeaponSwitchButton() { NextWeapon(); }
    float CurrentWeaponRange() const;
};

}  // namespace VDR
