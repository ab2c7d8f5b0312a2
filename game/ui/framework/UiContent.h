#pragma once
// Load-time checks of the UI content the field ranges cannot see: a screen id of 1 (Previous,
// which no screen carries), two screens of one id under one UI manager, a home screen id of 1, and
// pop-up templates without their panel component or their "PopIn"/"PopOut" states, an image
// that names no sprite, and a sprite named by a scene, a template or a design record that neither
// the skin (ui/theme.json) nor the icon table (sprites/icons.json) provides. Each problem names
// the file, the object or record and the field.
#include <string>
#include <vector>

namespace VDR {

struct UiContent {
    static std::vector<std::string> Problems();
    // Throws ContentError with every problem.
    static void Check();
};

}  // namespace VDR
