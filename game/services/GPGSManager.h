#pragma once
// Minimal form, to be completed by the settings, saves and cloud subsystem: the cloud-save and
// sign-in manager as start-up and scene loading call it.
#include <optional>

#include "game/core/GameConstants.h"
#include "game/core/Singleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {

class GPGSManager : public engine::Behaviour {
public:
    static GPGSManager* Instance() {
        if (GPGSManager* m = FindSingleton(KeptInstance<GPGSManager>())) return m;
        KeptInstance<GPGSManager>() = CreateKeptObject<GPGSManager>("GPGSManager");
        return KeptInstance<GPGSManager>().Get();
    }

    // Signs in unless the stored "GPGS_AUTO_SIGN_IN" is 0 or less (1 when absent).
    void TryAutoSignIn() {
        if (engine::Prefs::GetInt(GameConstants::GPGS_AUTO_SIGN_IN_KEY, 1) > 0) SignIn();
    }
    void SignIn() { signInStarted = true; }

    // A synchronisation asked for away from the menu waits for the next menu load.
    void DeferCloudSync(int reason) { deferredReason = reason; }
    // Called by the scene loader after a later load of the menu scene.
    void RunDeferredCloudSync() {
        if (!deferredReason) return;
        const int reason = *deferredReason;
        deferredReason.reset();
        RequestCloudSync(reason, false);
    }
    void RequestCloudSync(int reason, bool /*signInIfNeeded*/) { lastSyncReason = reason; }

    bool signInStarted = false;
    std::optional<int> deferredReason;
    std::optional<int> lastSyncReason;
};

}  // namespace VDR
