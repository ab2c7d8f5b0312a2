#pragma once
// The store of class progress: every class's experience (stored scrambled), its 0-based level from
// one table of thresholds, the cached levels, the level multipliers of rewards, and the class-level
// export of the cloud record. A change of experience raises ClassExperienceChanged and then
// ClassProgressChanged (class id, level).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/LightBakingContainer.h"
#include "platform/engine/Component.h"

namespace VDR {

class ClassData;

class LightBakingManager : public engine::Behaviour {
public:
    float lastLevelStartXp = 0;
    float lastLevelEndXp = 0;
    bool initialised = false;
    std::string xpKeyPrefix = "peerData";
    std::string lastStoredText;
    const ClassData* currentClass = nullptr;
    std::optional<LightBakingContainer> lastExport;
    std::int32_t baseXp = 3000;
    float xpGrowth = 1.05f;
    float multiplierStep = 0.05f;
    std::vector<std::int32_t> levelsTable;
    std::map<std::int32_t, float> levelMultipliers;
    std::map<std::int32_t, std::int32_t> classLevels;
    std::map<std::int32_t, float> capturedLevels;

    // The top of the levels table once built; 0 before.
    static std::int32_t experienceCap;

    static LightBakingManager* Instance();
    void Awake() override;
    void Initialise();

    std::int32_t LoadClassXp(std::int32_t classId);
    void SetClassXp(std::int32_t classId, std::int32_t xp, bool announce);
    void AddClassXp(std::int32_t classId, std::int32_t amount);
    void RaiseClassToLevel(std::int32_t classId, std::int32_t level);
    std::int32_t GetLevelForXp(std::int32_t classId);
    std::int32_t XpToLevel(std::int32_t xp) const;
    float GetFractionalLevel(std::int32_t xp);
    std::int32_t GetXpForFractionalLevel(float level);
    std::int32_t GetThresholdOrZero(std::int32_t index);
    std::int32_t GetMaxXp();
    std::int32_t GetStoredValue(std::int32_t classId) const;
    std::int32_t GetClassLevel(std::int32_t classId) const;
    void SetCachedClassLevel(std::int32_t classId, std::int32_t level);
    float GetLevelMultiplier(std::int32_t level) const;

    std::string ExportLevels();
    const std::optional<LightBakingContainer>& LastExport() const { return lastExport; }
    // False, changing nothing, for text that is not the export form; a node that fails
    // CheckOutsideLevel is named and left out.
    bool ImportLevels(std::string_view text);
    // A level from the cloud (a record, a leaderboard), raising the class when above its own.
    void MergeClassLevel(std::int32_t classId, float level);
    // The check every class level from outside the device passes: a class of the content (as
    // stored experience is read) and a level of 0 to LEVEL_MAX; a failure is named after `where`.
    static bool CheckOutsideLevel(std::int32_t classId, double level, const std::string& where);

    // The stored experience text: none when unreadable (told apart from absent, which is 0).
    static std::optional<std::int32_t> ParseStoredXp(std::string_view text);

    // Bounds held on the table parameters read from stored preferences.
    static constexpr std::int32_t kBaseXpMin = 1, kBaseXpMax = 1000000;
    static constexpr float kGrowthMin = 0.5f, kGrowthMax = 2.0f;
    static constexpr float kMultiplierStepMin = 0.0f, kMultiplierStepMax = 1.0f;

private:
    void BuildLevelsTable(std::int32_t n);
    void FillLevelsTable(std::int32_t n, std::int32_t base, float growth);
    void CapturePreviousLevels(std::int32_t n);
    void RestoreCapturedLevels();
    void BuildLevelMultipliers(std::int32_t count);
    void EnsureTable();
    std::string XpKey(std::int32_t classId) const { return xpKeyPrefix + std::to_string(classId); }
};

}  // namespace VDR
