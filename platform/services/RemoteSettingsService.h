#pragma once
// The remote-settings service: key-value settings fetched from a server over built-in defaults.
// A fetch raises the update event (the new values are readable from then on), then the completion
// event (from server, changed, response code), each on a later frame. The local stand-in's server
// is a JSON object in a file; no file means no connection.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/ServiceQueue.h"

namespace services {

class IRemoteSettingsService {
public:
    virtual ~IRemoteSettingsService() = default;

    // Operation name for FaultInjector: "fetch" (the completion reports no server).
    virtual void Fetch() = 0;
    // The value under `key`: the last fetched, else the built-in default, else `fallback`. A key
    // of another type reads `fallback`, with a logged line naming it.
    virtual int GetInt(const std::string& key, int fallback) const = 0;
    virtual float GetFloat(const std::string& key, float fallback) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;

    std::function<void()> onUpdated;
    std::function<void(bool fromServer, bool changed, int response)> onCompleted;
    FaultInjector faults;
};

struct LocalRemoteSettingsConfig {
    std::filesystem::path serverFile;
    // The built-in defaults file (a JSON object of numbers); none: no defaults.
    std::filesystem::path defaultsFile;
};

std::unique_ptr<IRemoteSettingsService> CreateLocalRemoteSettings(LocalRemoteSettingsConfig config);

}  // namespace services
