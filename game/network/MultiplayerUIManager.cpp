/*
 * Switches the multiplayer menu between its main, server list and server creation panels, and
 * wires the three buttons to quick play and to the two other panels. Every switch goes through
 * SetPanels, which sets all three at once so that at most one is shown.
 */
#include "game/network/MultiplayerUIManager.h"

#include "game/core/SceneUi.h"
#include "game/network/MultiplayerUIServerCreate.h"
#include "game/network/NetworkLauncher.h"
#include "game/network/ServerList.h"
#include "platform/engine/Fields.h"

namespace VDR {

void MultiplayerUIManager::SetPanels(bool main, bool list, bool create) {
    if (engine::GameObject* go = mainPanel.TryGet()) go->SetActive(main);
    if (engine::GameObject* go = serverListPanel.TryGet()) go->SetActive(list);
    if (engine::GameObject* go = serverCreatePanel.TryGet()) go->SetActive(create);
}

void MultiplayerUIManager::Awake() {
    SetPanels(true, false, false);
}

void MultiplayerUIManager::Start() {
    // The listeners hold a Ref and check it at each click instead of capturing a bare pointer to
    // this component.
    const engine::Ref<MultiplayerUIManager> self(this);
    if (engine::Button* b = buttonQuickPlay.TryGet())
        b->onClick.AddListener([] {
            if (NetworkLauncher* l = NetworkLauncher::Instance()) l->QuickPlay();
        });
    if (engine::Button* b = buttonServerList.TryGet())
        b->onClick.AddListener([self] {
            if (MultiplayerUIManager* m = self.TryGet()) m->ShowServerList();
        });
    if (engine::Button* b = buttonServerCreate.TryGet())
        b->onClick.AddListener([self] {
            if (MultiplayerUIManager* m = self.TryGet()) m->ShowServerCreate();
        });
}

void MultiplayerUIManager::ShowServerList() {
    SetPanels(false, true, false);
    if (ServerList* list = serverList.TryGet()) list->RequestRefresh(true);
}

void MultiplayerUIManager::ShowServerCreate() {
    SetPanels(false, false, true);
    engine::GameObject* panel = serverCreatePanel.TryGet();
    if (MultiplayerUIServerCreate* create =
            panel ? panel->GetComponent<MultiplayerUIServerCreate>() : nullptr) {
        // Each opening of the panel generates the room id and sets up the level cap list again;
        // without the component on the panel, both are skipped.
        create->GenerateRoomId();
        create->InitializeLevelCapDropdown();
    }
}

void MultiplayerUIManager::GoBack() {
    // Must be read before SetPanels turns the main panel on. Going back from the list or creation
    // panel only returns to the main one; from the main panel it leaves for the start screen.
    engine::GameObject* main = mainPanel.TryGet();
    // Without a UI manager the screen call does nothing: only the panels reset.
    if (main && main->activeInHierarchy()) SceneUi::ShowScreen(NetworkLauncher::kStartScreen);
    SetPanels(true, false, false);
}

VDR_COMPONENT(MultiplayerUIManager, mainPanel, serverListPanel, serverCreatePanel, serverList,
              buttonQuickPlay, buttonServerList, buttonServerCreate);

}  // namespace VDR
