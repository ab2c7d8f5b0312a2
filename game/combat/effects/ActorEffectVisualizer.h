#pragma once
// Minimal form, to be completed by the actor effects subsystem: the HUD indicator of an effect's
// or a minion's time and health.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Image.h"

namespace VDR {

class ActorEffectVisualizer : public engine::Behaviour {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> timeIndicator;
    engine::Ref<engine::Image> hpIndicator;
    float maxSize = 1;

    std::string iconSprite;  // the sprite shown in `icon`, by name

    void Setup(const std::string& sprite, const engine::Color& timeColor, const engine::Color& healthColor) {
        iconSprite = sprite;
        if (Image* i = timeIndicator.TryGet()) i->SetColor(timeColor);
        if (Image* i = hpIndicator.TryGet()) i->SetColor(healthColor);
    }
    void SetTimeFill(float fraction) {
        if (Image* i = timeIndicator.TryGet()) i->SetFillAmount(maxSize * fraction);
    }
    void SetHealthFill(float fraction) {
        if (Image* i = hpIndicator.TryGet()) i->SetFillAmount(maxSize * fraction);
    }

private:
    using Image = engine::Image;
};

}  // namespace VDR
