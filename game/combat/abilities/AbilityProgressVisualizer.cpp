/*
 * Awake and OnDisable keep one shared instance, and the static calls reach the ring through it, so
 * callers need no reference of their own.
 */
#include "game/combat/abilities/AbilityProgressVisualizer.h"

#include "platform/engine/Fields.h"

namespace VDR {

void AbilityProgressVisualizer::Awake() {
    instance_ = this;
}

void AbilityProgressVisualizer::OnDisable() {
    // Tested first, so that an older ring going away does not unregister a newer one that replaced
    // it in Awake.
    if (instance_ == this) instance_ = nullptr;
}

void AbilityProgressVisualizer::ShowIndicator(bool show) {
    AbilityProgressVisualizer* self = instance_.TryGet();
    if (!self) return;
    engine::GameObject* go = self->vizualizerGo.TryGet();
    if (go && go->activeInHierarchy() != show) go->SetActive(show);
}

void AbilityProgressVisualizer::UpdateIndicator(float proportion) {
    AbilityProgressVisualizer* self = instance_.TryGet();
    if (!self) return;
    if (engine::Image* image = self->indicator.TryGet()) image->SetFillAmount(proportion);
}

VDR_COMPONENT(AbilityProgressVisualizer, vizualizerGo, indicator);

}  // namespace VDR
