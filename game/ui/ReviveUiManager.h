#pragma once
// Minimal form, to be completed by the UI framework: the revive screen's panels as the actor core
// shows and fills them.
#include "game/core/Singleton.h"

namespace VDR {

class ReviveUiManager : public engine::Behaviour {
public:
    bool knockedPanelShown = false;
    bool revivePanelShown = false;
    float knockedTimeFill = 0;

    static ReviveUiManager* Instance() { return FindSingleton(KeptInstance<ReviveUiManager>()); }
    static void ShowKnockedPanel(bool shown) {
        if (ReviveUiManager* m = Instance()) m->knockedPanelShown = shown;
    }
    static void ShowRevivePanel(bool shown) {
        if (ReviveUiManager* m = Instance()) m->revivePanelShown = shown;
    }
    // Nothing for a total below 0.001.
    static void SetKnockedTimeFill(float timeLeft, float timeTotal) {
        if (timeTotal < 0.001f) return;
        if (ReviveUiManager* m = Instance()) m->knockedTimeFill = timeLeft / timeTotal;
    }
};

}  // namespace VDR
