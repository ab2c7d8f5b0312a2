#pragma once
// A mine with an explosion of its own: when it goes off (or its active time runs out) it plays
// its animator's "Activate_t", waits detonationDelayTime and then explodes around itself; it is
// removed destroyDelayTime after going off.
#include "game/combat/bullets/deferred/BulletStaticDeferredMine.h"

namespace engine {
class Animator;
}

namespace VDR {

class BulletStaticDeferredMineAnimated : public BulletStaticDeferredMine {
public:
    // ---- template values ----
    float detonationDelayTime = 0.5f;
    float destroyDelayTime = 2;
    engine::Ref<engine::Animator> animator;

    float GetParticlesLifetime() override;
    void DeferredAction() override;
    std::string ConfigProblem() const override;

    void ExplodeMine();
    engine::Coroutine ExplodeAfterDelay(float delay);
};

}  // namespace VDR
