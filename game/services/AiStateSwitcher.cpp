/*
 * Carries the ad service's answers into the game's frame: the listener leaves flags behind, and
 * Update turns them into currency and a status event. InitializeAds installs that listener, so it
 * has to run before a video can be rewarded. The button component stores no state of its own and
 * rebuilds its look and its click action from the service's answer whenever the event is raised.
 */
#include "game/services/AiStateSwitcher.h"

#include "game/core/EventsManager.h"
#include "game/core/ServiceHooks.h"
#include "game/services/DataPrivacyManager.h"
#include "game/services/OnlineServices.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Graphic.h"

namespace VDR {

void AiStateSwitcher::Awake() {
    OnlineServices::Ads().RequestPermissions([](int) {});
}

void AiStateSwitcher::InitializeAds() {
    // A second call would install the listener and start the service again.
    if (adsInitialized) return;
    adsInitialized = true;
    services::IAdMediation& ads = OnlineServices::Ads();
    // Read once here: a later answer reaches the service at the next start.
    const int status = DataPrivacyManager::GetConsentStatus();
    const bool granted = status == static_cast<int>(ConsentStatus::Granted);
    ads.DisableLocationPermissionCheck();
    ads.DisableWriteExternalStorageCheck();
    ads.SetAutoCache(true);
    services::RewardedVideoListener listener;
    // The service keeps the listener, so it holds a reference that can be tested: a callback after
    // this object is gone does nothing.
    engine::Ref<AiStateSwitcher> self(this);
    listener.loaded = [self](bool) {
        if (AiStateSwitcher* m = self.TryGet()) m->videoLoadedPending = true;
    };
    listener.closed = [self](bool finished) {
        if (AiStateSwitcher* m = self.TryGet()) m->videoFinished = finished, m->videoClosedPending = true;
    };
    ads.SetRewardedVideoListener(std::move(listener));
    // An answer not yet given counts like a refusal here, and these networks stay off.
    if (!granted)
        for (const char* network : {"my_target", "ogury", "bidmachine"}) ads.DisableNetwork(network);
    for (const char* network : {"mintegral", "chartboost", "inmobi", "tapjoy", "facebook", "amazon_ads",
                                "smaato", "yandex", "a4g", "startapp"})
        ads.DisableNetwork(network);
    ads.Initialize(OnlineServices::Config().adAppKey, services::kRewardedVideo, granted);
}

bool AiStateSwitcher::IsRewardedVideoLoaded() {
    return OnlineServices::Ads().IsLoaded();
}

void AiStateSwitcher::ShowRewardedVideo() {
    if (!IsRewardedVideoLoaded()) return;
    // The request ends with the consent screen; the player has to ask for the video again
    // afterwards.
    if (DataPrivacyManager::GetConsentStatus() == static_cast<int>(ConsentStatus::NotAsked)) {
        if (ServiceHooks::showConsentScreen) ServiceHooks::showConsentScreen(1);
        return;
    }
    showRequestTime = engine::Time::time();
    OnlineServices::Ads().Show();
}

void AiStateSwitcher::Update() {
    if (videoClosedPending) {
        // An unfinished video handled 10 s after the request pays nothing, one handled after 20 s
        // pays kReward.
        const bool due = videoFinished || engine::Time::time() - showRequestTime > kUnfinishedRewardAfter;
        if (due && ServiceHooks::addCurrency) ServiceHooks::addCurrency(kReward, true);
        EventsManager::RaiseRewardedAdStatusChanged();
        // Both flags are cleared together, so one closing pays once and its result does not leak
        // into the next video.
        videoFinished = videoClosedPending = false;
    }
    if (videoLoadedPending) {
        EventsManager::RaiseRewardedAdStatusChanged();
        videoLoadedPending = false;
    }
}

void AiStateSwitchButton::OnEnable() {
    // Drawn once by hand, since changes raised while the button was disabled were not heard.
    CheckAdLoadedStatus();
    EventsManager::AddRewardedAdStatusChangedListener({this, &AiStateSwitchButton::CheckAdLoadedStatus});
}

void AiStateSwitchButton::OnDisable() {
    EventsManager::RemoveRewardedAdStatusChangedListener({this, &AiStateSwitchButton::CheckAdLoadedStatus});
}

void AiStateSwitchButton::CheckAdLoadedStatus() {
    const bool ready = AiStateSwitcher::IsRewardedVideoLoaded();
    if (engine::GameObject* panel = loadingPanel.TryGet()) panel->SetActive(!ready);
    if (engine::Graphic* text = watchAdText.TryGet()) text->SetEnabled(ready);
    if (engine::Button* b = button.TryGet()) {
        // Without this, each status change would add one more handler and a single click would ask
        // for several videos.
        b->onClick.RemoveAllListeners();
        if (ready) b->onClick.AddListener([] { AiStateSwitcher::GetInstance()->ShowRewardedVideo(); });
    }
}

VDR_COMPONENT(AiStateSwitcher);
VDR_COMPONENT(AiStateSwitchButton, loadingPanel, watchAdText, button);

}  // namespace VDR
