#pragma once
// A bow: while the attack animation says the string is drawn, the string follows the actor's
// right hand; otherwise it rests.
#include "game/combat/weapons/WeaponProjectileAnimated.h"

namespace VDR {

class BowAnimator;

class WeaponProjectileAnimatedBow : public WeaponProjectileAnimated {
public:
    void InitTransform() override;
    void Tick() override;

    BowAnimator* bowAnimator() const { return bowAnimator_.TryGet(); }

private:
    engine::Ref<BowAnimator> bowAnimator_;
};

}  // namespace VDR
