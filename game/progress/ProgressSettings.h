#pragma once
// The progress stores' settings from content/settings/progress.json: the wallet's scrambler key
// and balance-text prefix, and the built-in values of the remote level and reward settings. Read
// once per world; a missing or malformed file is reported, naming the file and field.
#include <cstdint>
#include <string>
#include <vector>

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

    // Read once per world, its problems said on stderr.
    static const ProgressSettings& Get();
    // content/settings/progress.json, every problem naming the file, the section and the field in
    // `problems`: a wrong wallet stays closed, a wrong value keeps its built-in one.
    static ProgressSettings Read(std::vector<std::string>& problems);
};

}  // namespace VDR
