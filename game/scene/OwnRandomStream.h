#pragma once
// Draws from a random stream of the caller's own, so scene dressing never shifts the game's shared
// draws (a fight would play differently once the dressing took numbers from the shared source).
#include "platform/engine/math/Random.h"

namespace VDR {

class OwnRandomStream {
public:
    explicit OwnRandomStream(int seed) {
        const engine::Random::State shared = engine::Random::GetState();
        engine::Random::InitState(seed);
        state_ = engine::Random::GetState();
        engine::Random::SetState(shared);
    }

    // Uniform in [min, max], both ends included.
    float Range(float min, float max) {
        const engine::Random::State shared = engine::Random::GetState();
        engine::Random::SetState(state_);
        const float v = engine::Random::Range(min, max);
        state_ = engine::Random::GetState();
        engine::Random::SetState(shared);
        return v;
    }

private:
    engine::Random::State state_;
};

}  // namespace VDR
