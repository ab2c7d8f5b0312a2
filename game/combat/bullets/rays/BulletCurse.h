#pragma once
// The ray-cast bullet that needs no line of sight: at launch it strikes the actor it was aimed at
// at that actor's hit box, wherever it stands, through the ordinary hit processing. Without a
// target it strikes its own shooter (`applyToSelfIfNoTarget`) or casts one plain ray, and it is
// back in its pool before the launch returns.
#include <cstdint>

#include "game/combat/bullets/rays/BulletRaycast.h"

namespace VDR {

class BulletCurse : public BulletRaycast {
public:
    bool applyToSelfIfNoTarget = false;
    // True: the effect faces back toward the bullet, level; false: straight up.
    bool hitEffectToNormal = true;

    Vector3 cursePoint;
    Vector3 curseDirection;

    void OnLaunchedHook() override;
    // True when an actor with that id was found and struck (also when the hit was refused).
    virtual bool CurseActor(std::int32_t actorId);
};

}  // namespace VDR
