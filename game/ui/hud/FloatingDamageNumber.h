#pragma once
// One floating damage number on the HUD, spawned from the pool by the damage visualizer: it rises
// from its start offset to its end offset above the hit point over `displayTime`, fading over the
// last half, then goes back to the pool. Its text is the whole part of its total, "+" before a
// heal's; the size factor picks the font.
#include <string>

#include "game/core/IUpdatable.h"
#include "game/scene/DamageVisualizer.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class FloatingDamageNumber : public FloatingDamageNumberBase, public IUpdatable {
public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    int fontSizeSmall = 22;
    int fontSizeNormal = 28;
    int fontSizeLarge = 36;
    float displayTime = 1;

    float total = 0;
    float sizeFactor = 1;
    float animationTime = 0;
    Vector3 worldPosition;
    Vector3 startOffset, endOffset;
    Vector3 screenAnchor;

    void Initialize(int actorId, const Vector3& position, float amount, float sizeFactor, DamageType type,
                    const Vector3& startOffset, const Vector3& endOffset, const Vector3& anchor) override;
    void AddValue(float amount, float sizeFactor) override;
    Vector3 GetScreenAnchor() override;
    void Tick() override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Redraw();
    bool colored_ = false;
    std::string shown_;
};

}  // namespace VDR
