#pragma once
// Draws from a random stream of the caller's own, so scene dressing and sounds never shift the
// game's shared draws (a fight would play differently once the dressing or what the listener
// hears took numbers from the shared source).
#include <type_traits>

#include "platform/engine/math/Random.h"

namespace VDR {

class OwnRandomStream {
public:
    explicit OwnRandomStream(int seed) { Reseed(seed); }

    void Reseed(int seed) {
        const engine::Random::State shared = engine::Random::GetState();
        engine::Random::InitState(seed);
        state_ = engine::Random::GetState();
        engine::Random::SetState(shared);
    }

    // Uniform in [min, max], both ends included.
    float Range(float min, float max) {
        return Draw([&] { return engine::Random::Range(min, max); });
    }
    // Uniform in [min, maxExclusive); min when maxExclusive <= min.
    int Range(int min, int maxExclusive) {
        return Draw([&] { return engine::Random::Range(min, maxExclusive); });
    }
    // Uniform in [0, 1], both ends included.
    float value() {
        return Draw([] { return engine::Random::value(); });
    }

private:
    template <class F>
    std::invoke_result_t<F> Draw(F draw) {
        const engine::Random::State shared = engine::Random::GetState();
        engine::Random::SetState(state_);
        const auto v = draw();
        state_ = engine::Random::GetState();
        engine::Random::SetState(shared);
        return v;
    }

    engine::Random::State state_;
};

}  // namespace VDR
