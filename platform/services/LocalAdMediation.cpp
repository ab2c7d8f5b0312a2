/*
 * Plays the part of a rewarded-video network on the local machine: loads, shows and expiries
 * follow the script and the fault injector. Initialize, the end of a video and an expiry each
 * start a load when auto-cache is on, and Show uses up the loaded ad. Listener calls go through
 * Later, so they come from ServiceQueue and not from inside the call that caused them.
 * SetAutoCache has to come before Initialize for the first load to start.
 */
#include <memory>

#include "platform/engine/system/Debug.h"
#include "platform/services/AdMediation.h"

namespace services {
namespace {

class LocalAdMediation final : public IAdMediation {
public:
    void RequestPermissions(std::function<void(int)> answer) override {
        // Nothing on a desktop needs the player's permission: both questions answer granted.
        if (!answer) return;
        ServiceQueue::Post([answer] { answer(0); });
        ServiceQueue::Post([answer] { answer(0); });
    }
    void DisableLocationPermissionCheck() override {}
    void DisableWriteExternalStorageCheck() override {}
    void SetAutoCache(bool on) override { autoCache_ = on; }
    void SetRewardedVideoListener(RewardedVideoListener listener) override {
        listener_ = std::move(listener);
    }
    void DisableNetwork(const std::string& network) override { disabled_.push_back(network); }

    void Initialize(const std::string& appKey, int adTypes, bool consent) override {
        if (initialized_) return;
        initialized_ = true;
        appKey_ = appKey;
        consent_ = consent;
        // A malformed key is logged and nothing more: set-up goes on and ads still load.
        if (appKey.size() != 48 || appKey.find_first_not_of("0123456789abcdef") != std::string::npos)
            engine::Debug::LogAlways(
                engine::LogType::Error,
                "ad mediation: the application key is not 48 lowercase hexadecimal characters");
        rewarded_ = (adTypes & kRewardedVideo) != 0;
        if (autoCache_) StartLoad();
    }

    bool IsLoaded() const override { return loaded_; }

    void Show() override {
        if (!loaded_ || showing_) return;
        // A failed show leaves loaded_ set, so a later Show can try the same ad again.
        if (faults.ShouldFail("show")) {
            Later([](const RewardedVideoListener& l) {
                if (l.showFailed) l.showFailed();
            });
            return;
        }
        loaded_ = false;
        showing_ = true;
        // Taken now, so a change to the script while the video plays does not alter its outcome.
        const bool finished = script.finished;
        Later([](const RewardedVideoListener& l) {
            if (l.shown) l.shown();
        });
        Later(
            [this, finished](const RewardedVideoListener& l) {
                showing_ = false;
                // The reward is told before the close, and the next load starts after the listener
                // has heard both.
                if (finished && l.finished) l.finished(10, "coins");
                if (l.closed) l.closed(finished);
                if (autoCache_) StartLoad();
            },
            script.watchSeconds);
    }

    void Expire() override {
        if (!loaded_) return;
        loaded_ = false;
        Later([this](const RewardedVideoListener& l) {
            if (l.expired) l.expired();
            if (autoCache_) StartLoad();
        });
    }

    bool initialized() const override { return initialized_; }
    const std::string& appKey() const override { return appKey_; }
    bool consent() const override { return consent_; }
    const std::vector<std::string>& disabledNetworks() const override { return disabled_; }

private:
    void StartLoad() {
        // Without the kRewardedVideo bit nothing ever loads; loading_ keeps a second load from
        // starting beside one under way.
        if (!rewarded_ || loading_) return;
        loading_ = true;
        Later(
            [this](const RewardedVideoListener& l) {
                loading_ = false;
                if (faults.ShouldFail("load")) {
                    if (l.failedToLoad) l.failedToLoad();
                    return;
                }
                loaded_ = true;
                if (l.loaded) l.loaded(false);
            },
            script.loadDelaySeconds);
    }

    template <class F>
    void Later(F fn, double delay = 0) {
        // The queued call may outlive this object, so it tests alive_ before touching any member.
        // listener_ is read when the call runs, so a listener set after the post still hears it.
        ServiceQueue::Post(
            [alive = std::weak_ptr<bool>(alive_), this, fn = std::move(fn)] {
                if (!alive.expired()) fn(listener_);
            },
            delay);
    }

    RewardedVideoListener listener_;
    std::vector<std::string> disabled_;
    std::string appKey_;
    bool autoCache_ = false, initialized_ = false, consent_ = false, rewarded_ = false;
    bool loaded_ = false, loading_ = false, showing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
}  // namespace

std::unique_ptr<IAdMediation> CreateLocalAdMediation() {
    return std::make_unique<LocalAdMediation>();
}

}  // namespace services
