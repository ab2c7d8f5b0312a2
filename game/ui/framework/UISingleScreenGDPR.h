#pragma once
// The data-privacy consent screen: stores the player's answer and opens the privacy policy. An
// answer closes the screen.
#include "game/ui/framework/UISingleScreenBase.h"

namespace engine {
class Button;
}

namespace VDR {

class UISingleScreenGDPR : public UISingleScreenBase {
public:
    engine::Ref<engine::Button> agreeButton;
    engine::Ref<engine::Button> disagreeButton;
    engine::Ref<engine::Button> privacyPolicyButton;

    void ActionsOnAwake() override;
    void Answer(bool agreed);
};

}  // namespace VDR
