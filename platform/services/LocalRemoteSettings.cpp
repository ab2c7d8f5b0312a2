/*
 * Serves key-value settings from a JSON file standing in for a server, over defaults read once at
 * construction. Fetch reads the file during the call but delivers the result through ServiceQueue,
 * so the getters answer from the old values until a later frame. Posted callbacks hold a weak
 * pointer to alive_, and one that outlives the service does nothing.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/system/AtomicFile.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Debug.h"
#include "platform/services/RemoteSettingsService.h"

namespace services {
namespace {
constexpr std::size_t kMaxSettingsBytes = 256u << 10;

// A flat object of numbers, strings and booleans; anything else refuses the whole file.
bool ReadSettingsFile(const std::filesystem::path& path, nlohmann::json& out, bool& missing) {
    std::string raw, why;
    const auto st = engine::ReadWholeFile(path, raw, &why, kMaxSettingsBytes);
    missing = st == engine::ReadStatus::Missing;
    // A missing file returns without a log line; other failures reach the log below, with `why`
    // set by the reader or from the exception.
    if (missing) return false;
    try {
        if (st == engine::ReadStatus::Ok) {
            out = engine::ParseJson(raw, 2);
            if (!out.is_object()) throw std::runtime_error("not a JSON object");
            for (const auto& [key, value] : out.items())
                if (value.is_object() || value.is_array())
                    throw std::runtime_error("'" + key + "' is not a plain value");
            return true;
        }
    } catch (const std::exception& e) {
        why = e.what();
    }
    engine::Debug::LogAlways(engine::LogType::Error,
                             "remote settings: " + path.string() + " does not read (" + why + "); not used");
    return false;
}

class LocalRemoteSettings final : public IRemoteSettingsService {
public:
    explicit LocalRemoteSettings(LocalRemoteSettingsConfig config) : config_(std::move(config)) {
        bool missing = false;
        if (!config_.defaultsFile.empty()) ReadSettingsFile(config_.defaultsFile, defaults_, missing);
        if (!defaults_.is_object()) defaults_ = nlohmann::json::object();
        last_ = nlohmann::json::object();
    }

    void Fetch() override {
        nlohmann::json server = nlohmann::json::object();
        bool missing = true;
        // The fault is checked first, so a failing call does not open the file, and a Once fault
        // is used up here.
        const bool reached =
            !faults.ShouldFail("fetch") && ReadSettingsFile(config_.serverFile, server, missing);
        ServiceQueue::Post([alive = std::weak_ptr<bool>(alive_), this, reached, server] {
            if (alive.expired()) return;
            if (!reached) {
                if (onCompleted) onCompleted(false, false, 0);
                return;
            }
            // Compared with the previous fetch, not with the defaults: a first {"a":1} gives true,
            // the same file again false. The whole object is then replaced, so a key gone from the
            // file reads its default again.
            const bool changed = server != last_;
            last_ = server;
            if (onUpdated) onUpdated();
            // Posted from inside a delivered callback, so completion comes a frame after the
            // update: a Fetch in frame 10 updates in 11 and completes in 12.
            ServiceQueue::Post([alive = std::weak_ptr<bool>(alive_), this, changed] {
                if (!alive.expired() && onCompleted) onCompleted(true, changed, 200);
            });
        });
    }

    int GetInt(const std::string& key, int fallback) const override {
        const nlohmann::json* v = Find(key);
        if (!v) return fallback;
        // The range is tested before narrowing, so 3000000000 gives `fallback` and a warning. 3.0
        // is stored as floating point and is refused too.
        if (v->is_number_integer() && v->get<long long>() >= std::numeric_limits<int>::min() &&
            v->get<long long>() <= std::numeric_limits<int>::max())
            return v->get<int>();
        Mistyped(key, "a whole number");
        return fallback;
    }
    float GetFloat(const std::string& key, float fallback) const override {
        const nlohmann::json* v = Find(key);
        if (!v) return fallback;
        if (v->is_number() && std::isfinite(v->get<double>())) return v->get<float>();
        Mistyped(key, "a number");
        return fallback;
    }
    bool HasKey(const std::string& key) const override { return Find(key) != nullptr; }

private:
    const nlohmann::json* Find(const std::string& key) const {
        // Types are not looked at here, so a mistyped fetched value hides a good default and the
        // getter returns `fallback`. The pointer lasts only until a delivered fetch replaces
        // last_.
        if (auto it = last_.find(key); it != last_.end()) return &*it;
        if (auto it = defaults_.find(key); it != defaults_.end()) return &*it;
        return nullptr;
    }
    static void Mistyped(const std::string& key, const char* what) {
        engine::Debug::LogAlways(engine::LogType::Warning,
                                 "remote settings: '" + key + "' is not " + what + "; its default is used");
    }

    LocalRemoteSettingsConfig config_;
    nlohmann::json defaults_, last_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
}  // namespace

std::unique_ptr<IRemoteSettingsService> CreateLocalRemoteSettings(LocalRemoteSettingsConfig config) {
    return std::make_unique<LocalRemoteSettings>(std::move(config));
}

}  // namespace services
