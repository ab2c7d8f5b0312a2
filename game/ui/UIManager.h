#pragma once
// Minimal form, to be completed by the UI framework: the scene's UI manager base and the two
// managers of the menu and match scenes, as far as the core runtime refers to them.
#include "platform/engine/Component.h"

namespace VDR {

class UIManager : public engine::Behaviour {};

class UIManagerMenu : public UIManager {};

}  // namespace VDR
