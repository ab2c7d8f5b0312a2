#pragma once
// Load-time checks of the HUD's templates: each template a HUD setting names must carry the
// component that uses it (a notification panel, a hovering health bar, a radar icon, a floating
// number, a score bar for every game mode). A screen scaler with fewer than two canvas scalers is
// only logged: it leaves the interface unscaled. Each problem names the file, the object and the
// field.
#include <string>
#include <vector>

namespace VDR {

struct HudContent {
    static std::vector<std::string> Problems();
};

}  // namespace VDR
