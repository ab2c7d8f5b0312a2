#pragma once
// Tracks whether a character's body is on screen and runs its spring-bone simulation only while it
// is seen up close. Sits on the rendered body, whose renderer reports visibility changes.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {
class Renderer;
}

namespace VDR {

class ComponentFinder;

class ActorVisibilityChecker : public engine::Component {
public:
    float range = 15;

    bool visible = false;
    bool inRange = false;

    void Initialize(ComponentFinder& finder);
    void Tick();
    void Refresh();

    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    float GetLastSqrDistance() const { return lastSqrDistance_; }

private:
    engine::Ref<engine::Renderer> renderer_;
    engine::Ref<engine::Transform> cameraTransform_;
    engine::Ref<ComponentFinder> components_;
    float lastSqrDistance_ = 15;
    float rangeSquared_ = 0;
    float timer_ = 0;
};

}  // namespace VDR
