#pragma once
// The shared random source: xorshift128, seedable, identical on every platform. One process-wide
// state (the game is single-threaded); save and restore it with GetState/SetState.
#include <cstdint>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Random {
public:
    struct State {
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        bool operator==(const State&) const = default;
    };

    static constexpr int kDefaultSeed = 0;

    static void InitState(int seed);
    static void Reset() { InitState(kDefaultSeed); }  // back to the default seed
    static State GetState();
    // An all-zero state would only ever yield zeros; it is replaced by the default seed's state.
    static void SetState(const State& state);

    // Uniform in [min, maxExclusive); min when maxExclusive <= min.
    static int Range(int min, int maxExclusive);
    // Uniform in [min, max], both ends reachable (order of the arguments does not matter).
    static float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    static float value();

    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    // Any rotation; like the engine's, not exactly uniform over rotations.
    static Quaternion rotation();
    // Uniformly distributed rotation.
    static Quaternion rotationUniform();
    // Hue, saturation, value and alpha each drawn in its range; HSV converted to RGB (not clamped).
    static Color ColorHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0,
                          float saturationMax = 1, float valueMin = 0, float valueMax = 1, float alphaMin = 1,
                          float alphaMax = 1);

    // The raw 32-bit draw the others are built on.
    static std::uint32_t NextUInt();
};

}  // namespace engine
