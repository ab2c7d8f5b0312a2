#include "game/ui/UIManagerGame.h"

#include "game/core/boot/GameManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

void UIManagerGame::Start() {
    KeptInstance<UIManagerGame>() = this;
    if (engine::Button* button = teamSwitchButton.TryGet())
        button->onClick.AddListener([] {
            if (GameManager* m = GameManager::GetInstance()) m->BalanceTeams(1, true);
        });
}

void UIManagerGame::DisableTeamSwitch(int) {
    if (engine::Button* button = teamSwitchButton.TryGet()) button->SetInteractable(false);
}

VDR_COMPONENT(UIManagerGame, repawnButton, teamSwitchButton, minionVizualizerTemplate,
              actorEffectVizualizerPanel, actorEffectVizualizerTemplate);

}  // namespace VDR
