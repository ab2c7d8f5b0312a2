#pragma once
// A short-lived number over an actor that took damage or healing: it starts a screen unit above
// the actor's screen point and a little to the side, rises two more units slow then fast, fades
// over the last third of its lifetime and goes back to its pool. The damage visualizer decides
// which hits join a number and which start one.
#include <cstdint>

#include "game/core/ActorEnums.h"
#include "game/core/IUpdatable.h"
#include "game/scene/DamageVisualizer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Camera;
class CanvasGroup;
class Text;
}  // namespace engine

namespace VDR {

class FloatingDamageNumber : public FloatingDamageNumberBase, public IUpdatable {
public:
    std::int32_t fontSizeSmall = 24, fontSizeNormal = 32, fontSizeLarge = 44;
    float lifetime = 10;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Component> outline;

    float age = 0, remaining = 0, sizeFactor = 1;
    float Total = 0;
    Vector3 ScreenPosition;
    Vector3 startOffset, endOffset;

    void Show(int actorId, const Vector3& worldPoint, float amount, float sizeFactor, DamageType type,
              const Vector3& startOffset, const Vector3& endOffset, const Vector3& screenPoint) override;
    void AddValue(float amount, float sizeFactor) override;
    Vector3 GetScreenPosition() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;

private:
    void Redraw(float sizeFactor, float value);
    void SetDamageType(DamageType type);
    void UpdatePosition();

    engine::Ref<engine::Transform> numbersParent_;
    engine::Ref<engine::Camera> gameCamera_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    Vector3 anchor_, offset_;
    Vector3 placedAt_;  // the position last given to the transform
    bool behindCamera_ = false;
    bool colored_ = false;
};

}  // namespace VDR
