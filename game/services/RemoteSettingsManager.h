#pragma once
// Minimal form, to be completed by the settings and services subsystem: the remote values the
// actor core reads, and the level-table and reward values the progress stores keep in stored
// preferences ("seck", "lrsk", "rrsk", "grmk"; the previous table under "secpk", "lrspk" with
// "rrspk" 1 while the class levels still have to be carried over).
#include <cstdint>
#include <map>
#include <string>

namespace VDR {

class RemoteSettingsManager {
public:
    // Share of the maximum stamina regained per second ("srsrk").
    static inline float staminaRegenRate = 0.12f;

    // Present values: built-in values from the progress settings until stored or delivered ones.
    static std::int32_t firstLevelXp();
    static float levelXpGrowth();
    static float levelMultiplierStep();
    static float rewardMultiplier();

    // At start: the values kept under "seck", "lrsk" and "rrsk" become the present ones.
    static void Start();
    // Values delivered by the remote settings service, by remote key ("SE_Android", "LRS_Android",
    // "RRS_Android", "GRM_Android"); a missing key keeps the present value, one out of range is
    // named and ignored.
    static void ApplyRemoteValues(const std::map<std::string, double>& values);
    // A fetch finished: on success the kept values are compared and replaced (see the header).
    static void FetchCompleted(bool success);
};

}  // namespace VDR
