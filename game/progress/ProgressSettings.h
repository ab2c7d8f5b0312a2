#pragma once
// The progress stores' settings from content/settings/progress.json: the wallet's scrambler key
// and balance-text prefix, and the built-in values of the remote level and reward settings. Read
// once per world; a missing or malformed file is reported, naming the file and field.
#include <cstdint>
#include <string>

namespace VDR {

struct ProgressSettings {
    // Empty when the settings did not load: the wallet then leaves the stored balance alone.
    std::string walletKey;
    std::string walletPrefix;
    std::int32_t firstLevelXp = 3000;
    float levelXpGrowth = 1.05f;
    float levelMultiplierStep = 0.05f;
    float rewardMultiplier = 1.0f;
    bool walletUsable = false;

    static const ProgressSettings& Get();
};

}  // namespace VDR
