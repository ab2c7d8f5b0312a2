#pragma once
// Spins a loading icon about the axis normal to the screen, `speed` degrees per second of game
// time (positive: counter-clockwise). Stands outside the game's namespace, as the scenes name it.
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class LoadingAnimator : public engine::Behaviour {
public:
    float speed = 180;
    engine::Transform* myTransform = nullptr;

    void Awake() override { myTransform = transform(); }
    void Update() override;
};
