#pragma once
// Minimal form, to be completed by the settings, saves and cloud subsystem: the rewarded-ad
// manager as start-up calls it.
#include "game/core/Singleton.h"
#include "platform/engine/Component.h"

namespace VDR {

class AiStateSwitcher : public engine::Behaviour {
public:
    static AiStateSwitcher* GetInstance() {
        if (AiStateSwitcher* m = FindSingleton(KeptInstance<AiStateSwitcher>())) return m;
        KeptInstance<AiStateSwitcher>() = CreateKeptObject<AiStateSwitcher>("AdManager");
        return KeptInstance<AiStateSwitcher>().Get();
    }

    // Configures and starts the ad mediation service for rewarded videos.
    void InitializeAds() { adsInitialized = true; }

    bool adsInitialized = false;
};

}  // namespace VDR
