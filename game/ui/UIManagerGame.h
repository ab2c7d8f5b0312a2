#pragma once
// Minimal form, to be completed by the UI framework: the match scene's UI manager as the core
// runtime uses it (the respawn button the timer switches).
#include "game/ui/UIManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

class UIManagerGame : public UIManager {
public:
    engine::Ref<engine::Button> repawnButton;

    // The manager of the match scene, set when it starts; empty once it is gone.
    static UIManagerGame* instance() { return Current().TryGet(); }

    void Start() override { Current() = this; }

private:
    static engine::Ref<UIManagerGame>& Current() {
        static engine::Ref<UIManagerGame> current;
        return current;
    }
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { Current().Reset(); });
};

}  // namespace VDR
