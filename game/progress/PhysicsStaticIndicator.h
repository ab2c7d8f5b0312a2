#pragma once
// Shows the wallet's balance in a text and follows every change while enabled.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class PhysicsStaticIndicator : public engine::Behaviour {
public:
    engine::Ref<engine::Text> valueText;  // may be empty

    void ShowBalance(std::int32_t value);
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace VDR
