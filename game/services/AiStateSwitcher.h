#pragma once
// Minimal form, to be completed by the settings, saves and cloud subsystem: the rewarded-ad
// manager as start-up calls it.
#include "game/core/Singleton.h"
#include "platform/engine/Component.h"

namespace VDR {

class AiStateSwitcher : public engine::Behaviour {
public:
    static AiStateSwitcher* GetInstance() {
        if (AiStateSwitcher* m = FindSingleton(Kept())) return m;
        Kept() = CreateKeptObject<AiStateSwitcher>("AdManager");
        return Kept().Get();
    }

    // Configures and starts the ad mediation service for rewarded videos.
    void InitializeAds() { adsInitialized = true; }

    bool adsInitialized = false;

private:
    static engine::Ref<AiStateSwitcher>& Kept() {
        static engine::Ref<AiStateSwitcher> kept;
        return kept;
    }
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { Kept().Reset(); });
};

}  // namespace VDR
