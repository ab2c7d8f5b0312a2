#pragma once
// What the on-screen controls share: the axes they own, and divisions by sizes read from the
// screen and the layout. A size of zero (a window not yet laid out, a collapsed rect) would publish
// infinities, so such a write is skipped.
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/input/VirtualInput.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

inline constexpr float kMinDivisor = 1e-4f;

// out = numerator / divisor when the divisor is above kMinDivisor; otherwise out is left alone.
inline bool DivideIfSized(float numerator, float divisor, float& out) {
    if (!(divisor > kMinDivisor)) return false;
    out = numerator / divisor;
    return true;
}

// A new axis at 0 under the name, replacing whatever was registered there: the newest control
// enabled owns the name.
inline std::shared_ptr<engine::VirtualAxis> OwnAxis(const std::string& name) {
    if (engine::VirtualInput::AxisExists(name)) engine::VirtualInput::UnRegisterVirtualAxis(name);
    auto axis = std::make_shared<engine::VirtualAxis>(name);
    engine::VirtualInput::RegisterVirtualAxis(axis);
    return axis;
}

// Adds a click handler that calls the owner's operation while the owner lives.
template <class T>
void AddClickCall(engine::Button* button, T* owner, void (T::*handler)()) {
    if (!button) return;
    button->onClick.AddListener([self = engine::Ref<T>(owner), handler] {
        if (T* o = self.TryGet()) (o->*handler)();
    });
}

}  // namespace VDR
