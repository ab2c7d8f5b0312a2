/*
 * Writes the ammunition count and its colours through static calls to one current visualizer.
 * Start puts the object in the slot that Current() holds, and OnDestroy takes it out. A SetAmmo or
 * ShowIndicator call made before Start is dropped, so the caller has to repeat it afterwards.
 */
#include "game/ui/hud/WeaponStateVisualizer.h"

#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

namespace {
engine::Ref<WeaponStateVisualizer>& Current() {
    static engine::Ref<WeaponStateVisualizer> current;
    // The static initializer runs once, on first use, so the reset callback is registered a single
    // time however often Current() is called.
    static const bool resetRegistered = engine::Runtime::OnReset([] { current.Reset(); });
    (void)resetRegistered;
    return current;
}
}  // namespace

WeaponStateVisualizer* WeaponStateVisualizer::Instance() {
    return Current().TryGet();
}

void WeaponStateVisualizer::Start() {
    Current() = this;
}

void WeaponStateVisualizer::OnDestroy() {
    // A visualizer started later has taken the slot over, and the older one's destruction must not
    // empty it.
    if (Current().TryGet() == this) Current().Reset();
}

void WeaponStateVisualizer::SetAmmo(std::int32_t ammo) {
    WeaponStateVisualizer* v = Instance();
    if (!v) return;
    // Counts of 0 and below take the empty colour; 1 is still regular.
    const engine::Color& c = ammo < 1 ? v->colorEmpty : v->colorRegular;
    if (engine::Text* t = v->ammoText.TryGet()) {
        t->SetText(std::to_string(ammo));
        t->SetColor(c);
    }
    if (engine::Image* i = v->ammoTypeIcon.TryGet()) i->SetColor(c);
}

void WeaponStateVisualizer::ShowIndicator(bool show) {
    WeaponStateVisualizer* v = Instance();
    if (!v) return;
    if (engine::Text* t = v->ammoText.TryGet()) t->SetEnabled(show);
    if (engine::Image* i = v->ammoTypeIcon.TryGet()) i->SetEnabled(show);
}

VDR_COMPONENT(WeaponStateVisualizer, ammoText, ammoTypeIcon, colorRegular, colorEmpty);

}  // namespace VDR
