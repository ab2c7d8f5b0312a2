#pragma once
// A light source: its settings, for the game to set and a front end to draw with.
#include "platform/engine/Component.h"
#include "platform/engine/math/Color.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color = Color::white;
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // degrees
};

}  // namespace engine
