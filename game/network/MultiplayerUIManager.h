#pragma once
// The multiplayer screen's three panels: the main panel (quick play, room list, create server),
// the room list and the create-server panel, and the screen's back step through them.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

class ServerList;

class MultiplayerUIManager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> mainPanel;
    engine::Ref<engine::GameObject> serverListPanel;
    engine::Ref<engine::GameObject> serverCreatePanel;  // carries the MultiplayerUIServerCreate
    engine::Ref<ServerList> serverList;
    engine::Ref<engine::Button> buttonQuickPlay;
    engine::Ref<engine::Button> buttonServerList;
    engine::Ref<engine::Button> buttonServerCreate;

    // The room list, rebuilt from the service's current rooms.
    void ShowServerList();
    // The create-server panel with a new room number and the level caps rebuilt.
    void ShowServerCreate();
    // From the main panel back to the menu's start screen; from a sub-panel back to the main one.
    void GoBack();

    void Awake() override;
    void Start() override;

private:
    void SetPanels(bool main, bool list, bool create);
};

}  // namespace VDR
