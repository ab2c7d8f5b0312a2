#pragma once
// Minimal form, to be completed by the lobby: the online lobby's panels as the menu's back action
// returns through them.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace VDR {

class MultiplayerUIManager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> mainPanel;
    engine::Ref<engine::GameObject> subPanel1;
    engine::Ref<engine::GameObject> subPanel2;

    // From the main panel back to the main menu; from a sub-panel back to the main panel.
    void GoBack();
};

}  // namespace VDR
