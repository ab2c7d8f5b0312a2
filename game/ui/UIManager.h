#pragma once
// Minimal form, to be completed by the UI framework: the scene's UI manager base and the two
// managers of the menu and match scenes, as far as the core runtime and the directors refer to
// them.
#include "platform/engine/Component.h"

namespace VDR {

class UIManager : public engine::Behaviour {
public:
    int shownScreen = -1;
    // Switches to the screen of that id (2 match, 4 respawn, 5 game over).
    virtual void ShowScreen(int screenId) { shownScreen = screenId; }
};

class UIManagerMenu : public UIManager {};

}  // namespace VDR
