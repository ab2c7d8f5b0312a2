/*
 * Passes the icon, colours and fill levels it is given to the indicator's images, skipping an
 * image that is not there.
 */
#include "game/combat/effects/ActorEffectVisualizer.h"

#include <memory>

#include "platform/engine/Fields.h"

namespace VDR {

void ActorEffectVisualizer::Setup(const std::string& sprite, const engine::Color& timeColor,
                                  const engine::Color& hpColor) {
    // Stored even when there is no icon image, so iconSprite holds the name last asked for.
    iconSprite = sprite;
    // Reused indicators keep their picture object when the name stays the same.
    if (engine::Image* i = icon.TryGet()) {
        i->SetSpriteName(sprite);
    }
    if (engine::Image* i = timeIndicator.TryGet()) i->SetColor(timeColor);
    if (engine::Image* i = hpIndicator.TryGet()) i->SetColor(hpColor);
}

void ActorEffectVisualizer::SetTimeFill(float fraction) {
    // With maxSize 0.5 a fraction of 0.5 fills 0.25; the fraction is not clamped here.
    if (engine::Image* i = timeIndicator.TryGet()) i->SetFillAmount(maxSize * fraction);
}

void ActorEffectVisualizer::SetHpFill(float fraction) {
    if (engine::Image* i = hpIndicator.TryGet()) i->SetFillAmount(maxSize * fraction);
}

VDR_COMPONENT(ActorEffectVisualizer, icon, maxSize, timeIndicator, hpIndicator);
VDR_FIELD_RANGE(ActorEffectVisualizer, maxSize, 0, 100);

}  // namespace VDR
