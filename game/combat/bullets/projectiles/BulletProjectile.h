#pragma once
// Base of the bullets the game's code moves one physics step at a time: the flight state, the
// fixed-step list it joins while flying, and the contact hook its forms override.
#include "game/combat/bullets/Bullet.h"

namespace VDR {

class BulletProjectile : public Bullet {
public:
    bool isFlying = false;
    bool hasHit = false;
    float fallStep = 0;
    float gravity = 0;
    float travelledDistance = 0;
    float stepTime = 0;
    Vector3 velocity;
    Vector3 lastStep;
    engine::Ref<Collider> ownCollider;

    virtual void OnProjectileHit(Collider* /*other*/) {}

    void CacheComponents() override;
    void OnLaunchedHook() override;
    void OnStoppedHook() override;
    void ResetHitState() override;

    // Steps 1 to 5 of a flight step: the move and the distance; the form decides on the range.
    void FlightStep();
    // A template that cannot fly (no speed) is refused when it wakes and never launches.
    bool flightRefused() const { return flightRefused_; }
    bool inFixedList() const { return inFixedList_; }

protected:
    void JoinFixedList();
    void LeaveFixedList();
    // Contacts count only while flying and before a hit ended the flight.
    bool TakesContacts() const { return isFlying && !hasHit; }

    bool flightRefused_ = false;

private:
    bool inFixedList_ = false;
};

}  // namespace VDR
