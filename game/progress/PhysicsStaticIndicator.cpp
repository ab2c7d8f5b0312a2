/*
 * Draws the balance once on enable, then lets the currency event push each later value into the
 * text until disable.
 */
#include "game/progress/PhysicsStaticIndicator.h"

#include <string>

#include "game/core/EventsManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

void PhysicsStaticIndicator::ShowBalance(std::int32_t value) {
    if (engine::Text* t = valueText.TryGet()) t->SetText(std::to_string(value));
}

void PhysicsStaticIndicator::OnEnable() {
    ShowBalance(PhysicsStaticManager::Instance()->GetBalance());
    // The event carries only later changes, so the current balance has to be drawn before this.
    EventsManager::AddCurrencyChangedListener({this, &PhysicsStaticIndicator::ShowBalance});
}

void PhysicsStaticIndicator::OnDisable() {
    EventsManager::RemoveCurrencyChangedListener({this, &PhysicsStaticIndicator::ShowBalance});
}

VDR_COMPONENT(PhysicsStaticIndicator, valueText);

}  // namespace VDR
