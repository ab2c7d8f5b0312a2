#pragma once
// A short-lived number over an actor that took damage or healing: it starts a screen unit above
// the actor's screen point and a little to the side, rises two more units slow then fast, fades
// over the last third of its lifetime and goes back to its pool. Hits of the same actor and damage
// type join a number still near its start instead of stacking new ones.
#include <cstdint>
#include <vector>

#include "game/actor/ActorEnums.h"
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

class FloatingDamageNumber : public engine::Behaviour, public IUpdatable {
public:
    static constexpr float kScreenUnitsPerHeight = 15;

    std::int32_t fontSizeSmall = 24, fontSizeNormal = 32, fontSizeLarge = 44;
    float lifetime = 10;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Component> outline;

    float age = 0, remaining = 0, sizeFactor = 1;
    DamageType damageType = DamageType::Physical;
    int OwnerId = 0;
    float Total = 0;
    float StartTime = 0;
    engine::Vector3 ScreenPosition;

    // Enabled numbers, in the order they were enabled.
    static std::vector<FloatingDamageNumber*>& liveNumbers();
    // Screen height / 15, set by every ComputePlacement.
    static float screenUnit;

    static DamageNumberPlacement ComputePlacement(const engine::Vector3& worldPoint, DamageType type);
    static bool IsNear(const engine::Vector3& a, const engine::Vector3& b);

    void Show(int ownerId, const engine::Vector3& worldPoint, float amount, float sizeFactor, DamageType type,
              const engine::Vector3& startOffset, const engine::Vector3& endOffset,
              const engine::Vector3& screenPoint);
    void AddValue(float amount, float sizeFactor);
    engine::Vector3 GetScreenPosition();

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
    engine::Vector3 anchor_, offset_, startOffset_, endOffset_;
    engine::Vector3 placedAt_;  // the position last given to the transform
    bool behindCamera_ = false;
};

}  // namespace VDR
