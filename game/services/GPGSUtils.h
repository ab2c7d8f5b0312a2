#pragma once
// The games service's ids of the ten class leaderboards and the welcome achievement (GPGSIds, from
// the services configuration), looked up both ways once Init has run.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace VDR {

enum class Achievement : std::int32_t { Welcome = 0, A1, A2, A3, A4, A5, A6, A7, A8 };

class GPGSUtils {
public:
    // Fills the tables once from the configuration; later calls do nothing.
    static void Init();
    static std::optional<std::string> GetLeaderboardId(int classId);
    // -1 for an id that is not registered.
    static int GetLeaderboardClass(const std::string& leaderboardId);
    static std::optional<std::string> GetAchievementId(Achievement achievement);

    // Scores carry a fractional level times 1000, truncated; reading divides again.
    static std::int64_t LevelToScore(float level);
    static float ScoreToLevel(std::int64_t score);
};

}  // namespace VDR
