#pragma once
// Remote settings: eighteen balance and network values tuned from the remote-settings service.
// Each value is held three times: the current one the game uses, a pending copy the service's
// update fills, and a cache in stored preferences that holds from the next start on. A fetch that
// came from the server and changed something replaces the current values; an XP-table change is
// recorded ("rrspk", "secpk", "lrspk") so the class levels keep their level under the new table.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace VDR {

struct RemoteSettingsValues {
    std::int32_t appVersion = 1;
    std::int32_t levelXpBase = 3000;
    float levelXpGrowth = 1.05f;
    float levelRewardStep = 0.05f;
    float rewardMultiplier = 1;
    float priceCoefficient = 1;
    float staminaRegenRate = 0.12f;
    float STAMINA_PRICE_PROP_ACTIONS = 0.1f;
    float STAMINA_PRICE_PROP_SPRINT = 0.055f;
    float STAMINA_ACTION_PRICE_MULTIPLIER_ARCHER = 1;
    float STAMINA_ACTION_PRICE_MULTIPLIER_MELEE = 0.9f;
    float STAMINA_ACTION_PRICE_MULTIPLIER_ROGUE = 0.8f;
    float STAMINA_ACTION_PRICE_MULTIPLIER_WIZARD = 1.4f;
    float OVERWEIGHT_PENALTY_COEFFICIENT_ACTIONS = 2;
    float OVERWEIGHT_PENALTY_COEFFICIENT_SPRINT = 3;
    float OVERWEIGHT_PENALTY_MAX = 3;
    std::int32_t networkSendRate = 16;
    std::int32_t networkSerializationRate = 12;
};

class RemoteSettingsManager : public engine::Behaviour {
public:
    static inline std::int32_t appVersion = 1;
    static inline std::int32_t levelXpBase = 3000;
    static inline float levelXpGrowth = 1.05f;
    static inline float levelRewardStep = 0.05f;
    static inline float rewardMultiplier = 1;
    static inline float priceCoefficient = 1;
    // Share of the maximum stamina regained per second ("srsrk").
    static inline float staminaRegenRate = 0.12f;
    static inline std::int32_t networkSendRate = 16;
    static inline std::int32_t networkSerializationRate = 12;
    static inline RemoteSettingsValues pendingValues;

    static constexpr std::string_view appVersionKey = "app_v";
    static constexpr std::string_view xpTableChangedKey = "rrspk";
    static constexpr std::string_view previousXpBaseKey = "secpk";
    static constexpr std::string_view previousXpGrowthKey = "lrspk";

    // Placed in a scene: loads the cache, follows the service's events and asks for a fetch.
    void Start() override;

    static void LoadCachedSettings();
    static void OnSettingsUpdated();
    static void OnSettingsCompleted(bool fromServer, bool changed, int response);
    static void ApplyPendingSettings();

    // Pending values from values by remote key (as an update brings them), then a completion.
    static void ApplyRemoteValues(const std::map<std::string, double>& values);

    // The built-in values the service falls back on (content/settings/remoteDefaults.json): every
    // key one of the eighteen above, of its type and within its range; each problem names the file
    // and the key.
    static std::vector<std::string> DefaultsProblems(const std::filesystem::path& file);
    static void FetchCompleted(bool success) { OnSettingsCompleted(success, success, 0); }
};

}  // namespace VDR
