#pragma once
// The ad mediation service, rewarded video only. Set-up records the application key, the consent
// flag and the networks turned off; with auto-caching on, a video loads after a simulated delay
// and again after each show. Show plays the video for a scripted watch time and closes it with a
// scripted finished flag. Callbacks come on the main thread on a later frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ServiceQueue.h"

namespace services {

struct RewardedVideoListener {
    std::function<void(bool)> loaded;
    std::function<void(bool finished)> closed;
    std::function<void(double, const std::string&)> finished;
    std::function<void()> failedToLoad, showFailed, shown, expired, clicked;
};

struct AdScript {
    double loadDelaySeconds = 3;
    double watchSeconds = 30;
    bool finished = true;
};

// Operation names for FaultInjector: "load", "show".
class IAdMediation {
public:
    virtual ~IAdMediation() = default;

    virtual void RequestPermissions(std::function<void(int)> answer) = 0;
    virtual void DisableLocationPermissionCheck() = 0;
    virtual void DisableWriteExternalStorageCheck() = 0;
    virtual void SetAutoCache(bool on) = 0;
    virtual void SetRewardedVideoListener(RewardedVideoListener listener) = 0;
    virtual void DisableNetwork(const std::string& network) = 0;
    virtual void Initialize(const std::string& appKey, int adTypes, bool consent) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // The loaded video expires now (the expired callback follows).
    virtual void Expire() = 0;

    // What set-up recorded.
    virtual bool initialized() const = 0;
    virtual const std::string& appKey() const = 0;
    virtual bool consent() const = 0;
    virtual const std::vector<std::string>& disabledNetworks() const = 0;

    AdScript script;
    FaultInjector faults;
};

inline constexpr int kRewardedVideo = 128;

std::unique_ptr<IAdMediation> CreateLocalAdMediation();

}  // namespace services
