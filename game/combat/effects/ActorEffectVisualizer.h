#pragma once
// One small HUD indicator: an icon with a time fill and a health fill. The run-time effects show
// one for each effect with an icon on the local player's own character, and the NPC data one for
// each of the local player's summoned minions. It only shows what its user tells it.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Image.h"

namespace VDR {

class ActorEffectVisualizer : public engine::Behaviour {
public:
    engine::Ref<engine::Image> icon;
    float maxSize = 1;  // factor of every fill
    engine::Ref<engine::Image> timeIndicator;
    engine::Ref<engine::Image> hpIndicator;

    std::string iconSprite;  // the picture shown in `icon`, by sprite name

    void Setup(const std::string& sprite, const engine::Color& timeColor, const engine::Color& hpColor);
    void SetTimeFill(float fraction);
    void SetHpFill(float fraction);
};

}  // namespace VDR
