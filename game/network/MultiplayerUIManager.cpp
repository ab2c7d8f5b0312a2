#include "game/network/MultiplayerUIManager.h"

#include "game/core/SceneUi.h"
#include "platform/engine/Fields.h"

namespace VDR {

namespace {
constexpr int kMainMenuScreen = 14;
}  // namespace

void MultiplayerUIManager::GoBack() {
    engine::GameObject* main = mainPanel.TryGet();
    if (main && main->activeSelf()) SceneUi::ShowScreen(kMainMenuScreen);
    if (main) main->SetActive(true);
    for (auto* panel : {subPanel1.TryGet(), subPanel2.TryGet()})
        if (panel) panel->SetActive(false);
}

VDR_COMPONENT(MultiplayerUIManager, mainPanel, subPanel1, subPanel2);

}  // namespace VDR
