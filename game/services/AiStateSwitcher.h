#pragma once
// The rewarded-ad manager: sets the ad mediation service up once at start-up by the player's
// consent, shows a rewarded video on request (asking for consent first when it was never asked)
// and pays 10 currency for a video watched to its end, or one closed more than 15 s after it was
// asked for. The service's callbacks only set flags; the frame's update acts on them and raises
// RewardedAdStatusChanged. AiStateSwitchButton is the watch-ad button.
#include "game/core/Singleton.h"
#include "platform/engine/Component.h"

namespace engine {
class Button;
class GameObject;
class Graphic;
}  // namespace engine

namespace VDR {

class AiStateSwitcher : public engine::Behaviour {
public:
    static constexpr int kReward = 10;
    static constexpr float kUnfinishedRewardAfter = 15.0f;

    static AiStateSwitcher* GetInstance() {
        if (AiStateSwitcher* m = FindSingleton(KeptInstance<AiStateSwitcher>())) return m;
        KeptInstance<AiStateSwitcher>() = CreateKeptObject<AiStateSwitcher>("AdManager");
        return KeptInstance<AiStateSwitcher>().Get();
    }

    void Awake() override;
    void Update() override;

    void InitializeAds();
    void ShowRewardedVideo();
    static bool IsRewardedVideoLoaded();

    float showRequestTime = 0;
    bool videoFinished = false;
    bool videoClosedPending = false;
    bool videoLoadedPending = false;
    bool adsInitialized = false;
};

class AiStateSwitchButton : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::Graphic> watchAdText;
    engine::Ref<engine::Button> button;

    void OnEnable() override;
    void OnDisable() override;
    void CheckAdLoadedStatus();
};

}  // namespace VDR
