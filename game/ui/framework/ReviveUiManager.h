#pragma once
// The match interface's revive screen: the knocked panel (give up, the knock time left, a pulsing
// glow) while the local character is knocked down, and the revive panel (revive button, a pulsing
// glow) while it can revive a teammate in front of it. The callers decide; it shows, animates and
// forwards the two presses.
#include "game/core/IUpdatable.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"

namespace VDR {

class ReviveUiManager : public engine::Behaviour, public IUpdatable {
public:
    static constexpr float kGlowClockWrap = 30000;

    engine::Ref<engine::GameObject> knockedPanel;
    engine::Ref<engine::Button> giveUpButton;
    engine::Ref<engine::Image> knockedLifetimeIndicator;
    engine::Ref<engine::Image> knockedGlow;
    engine::Ref<engine::GameObject> revivePanel;
    engine::Ref<engine::Button> reviveButton;
    engine::Ref<engine::Image> reviveGlow;

    bool knockedPanelShown = false;
    bool revivePanelShown = false;
    engine::Color knockedGlowColour;
    engine::Color reviveGlowColour;
    float glowTime = 0;

    static ReviveUiManager* Instance();
    static void ShowKnockedPanel(bool shown);
    static void ShowRevivePanel(bool shown);
    // Nothing for a total below 0.001.
    static void SetKnockedTimeFill(float timeLeft, float timeTotal);
    // The pulse of both glows: 0 at the clock's start, 1 half a second on, 0 after a second.
    static float Pulse(float clock);

    // Only while the local character is knocked: it dies at once with its own player credited.
    void OnGiveUpButton();
    void OnReviveButton();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;
};

}  // namespace VDR
