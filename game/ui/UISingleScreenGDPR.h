#pragma once
// Minimal form, to be completed by the UI framework: the data-privacy consent screen, storing the
// player's answer and opening the privacy policy. An answer closes the screen.
#include "platform/engine/Component.h"

namespace engine {
class Button;
}

namespace VDR {

class UISingleScreenGDPR : public engine::Behaviour {
public:
    engine::Ref<engine::Button> agreeButton;
    engine::Ref<engine::Button> disagreeButton;
    engine::Ref<engine::Button> privacyPolicyButton;

    void Awake() override;
    void Answer(bool agreed);
};

}  // namespace VDR
