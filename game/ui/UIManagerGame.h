#pragma once
// Minimal form, to be completed by the UI framework: the match scene's UI manager as the core
// runtime uses it (the respawn button the timer switches) and the actor core (the minion
// visualizer template and the panel it goes under), the actor effects (their indicator template) and
// the game manager (the team-switch button, which asks it to balance the teams).
#include "game/core/Singleton.h"
#include "game/ui/UIManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

class ActorData;

class UIManagerGame : public UIManager {
public:
    engine::Ref<engine::Button> repawnButton;
    engine::Ref<engine::Button> teamSwitchButton;
    engine::TemplateRef minionVizualizerTemplate;
    engine::Ref<engine::Transform> actorEffectVizualizerPanel;
    engine::TemplateRef actorEffectVizualizerTemplate;  // the actor effects' HUD indicator

    // The manager of the match scene, set when it starts; empty once it is gone.
    static UIManagerGame* instance() { return KeptInstance<UIManagerGame>().TryGet(); }

    void Start() override;
    // After every change of the local team: the button stays off until the screen offers it again.
    void DisableTeamSwitch(int team);
    void OnEnable() override;
    void OnDisable() override;

    // The local character's death: the respawn screen and the mode's respawn cooldown on the match
    // timer, after which the timer spawns the player again.
    void OnActorKilled(ActorData& victim, int killerPlayerId);
};

}  // namespace VDR
