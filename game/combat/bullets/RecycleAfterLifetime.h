#pragma once
// Gives its pooled object back to the pool a set time after each activation: hit effects and
// chain links bring themselves back.
#include "platform/engine/Component.h"

namespace VDR {

class RecycleAfterLifetime : public engine::Behaviour {
public:
    float lifetime = 1;

    void OnEnable() override;

private:
    engine::Coroutine RecycleLater();
};

}  // namespace VDR
