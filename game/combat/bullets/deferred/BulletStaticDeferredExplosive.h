#pragma once
// A deferred bullet that explodes when its active time is up: area damage around it, less with
// distance, sheltered by walls and other teams' barriers.
#include "game/combat/bullets/deferred/BulletStaticDeferred.h"

namespace VDR {

class BulletStaticDeferredExplosive : public BulletStaticDeferred {
public:
    // ---- template values ----
    bool reduceDamageWithRadius = true;
    float explosionRadius = 5;
    float damageReduceDecreasePow = 0;

    void DeferredAction() override;
    std::string ConfigProblem() const override;
};

// The explosion settings' check, shared with the mines.
std::string ExplosionProblem(const char* owner, float radius, float decreasePow);
// An explosion around the bullet where it stands, with no direct hit.
void ExplodeWhereItStands(Bullet& bullet, float radius, bool reduceWithRadius, float decreasePow);

}  // namespace VDR
