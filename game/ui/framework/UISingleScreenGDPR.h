#pragma once
// The data-privacy consent screen: agree or disagree stores the player's answer (saved at once),
// confirms it with a notice and closes the screen; the policy button opens the privacy policy and
// leaves the screen and the answer as they are.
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

    void Start() override;
    void Answer(bool agreed);
};

}  // namespace VDR
