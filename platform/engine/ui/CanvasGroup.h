#pragma once
// Fades, disables or lets pointer rays through a whole subtree. Groups combine down the
// hierarchy until one ignores its parents.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace engine {

class GameObject;

class CanvasGroup : public Behaviour {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a);  // clamped to [0, 1]; NaN reads as 0
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Over an object and its parents, counting enabled groups only.
    static float EffectiveAlpha(const GameObject* go);
    static bool AllowsInteraction(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);

private:
    float alpha_ = 1;
};

}  // namespace engine

namespace engine {}  // namespace engine
