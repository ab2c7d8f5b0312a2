/*
 * Translates class numbers and achievements to and from the ids of the games service, and levels
 * to and from leaderboard scores. Init copies the configured ids into one shared set of tables;
 * until it has run, each lookup answers as not found. The score conversions need no table.
 */
#include "game/services/GPGSUtils.h"

#include <cmath>
#include <limits>

#include "game/services/OnlineServices.h"
#include "platform/engine/Runtime.h"

namespace VDR {
namespace {
struct Tables {
    std::map<int, std::string> leaderboardIds;
    std::map<std::string, int> leaderboardClasses;
    std::map<Achievement, std::string> achievementIds;
    bool initialised = false;
};
Tables& T() {
    static Tables t;
    // A runtime reset also clears initialised, so lookups find nothing until Init runs again and
    // reads the configuration anew.
    static const bool reset = engine::Runtime::OnReset([] { t = Tables{}; });
    (void)reset;
    return t;
}
}  // namespace

void GPGSUtils::Init() {
    Tables& t = T();
    if (t.initialised) return;
    t.initialised = true;
    const ServicesConfig& c = OnlineServices::Config();
    for (int classId = 0; classId < 10; ++classId) {
        // A class with an empty id enters neither map, so an empty string cannot lead back to a
        // class.
        if (c.ids[classId].empty()) continue;
        t.leaderboardIds[classId] = c.ids[classId];
        t.leaderboardClasses[c.ids[classId]] = classId;
    }
    if (!c.ids[10].empty()) t.achievementIds[Achievement::Welcome] = c.ids[10];
}

std::optional<std::string> GPGSUtils::GetLeaderboardId(int classId) {
    auto it = T().leaderboardIds.find(classId);
    if (it == T().leaderboardIds.end()) return std::nullopt;
    return it->second;
}

int GPGSUtils::GetLeaderboardClass(const std::string& leaderboardId) {
    auto it = T().leaderboardClasses.find(leaderboardId);
    return it == T().leaderboardClasses.end() ? -1 : it->second;
}

std::optional<std::string> GPGSUtils::GetAchievementId(Achievement achievement) {
    auto it = T().achievementIds.find(achievement);
    if (it == T().achievementIds.end()) return std::nullopt;
    return it->second;
}

std::int64_t GPGSUtils::LevelToScore(float level) {
    const float scaled = level * 1000.0f;
    // Tested before the cast, since converting NaN or an infinity to an integer is undefined.
    // Level 12.3456 gives 12345, which reads back as about 12.345.
    if (!std::isfinite(scaled) || scaled <= 0) return 0;
    return static_cast<std::int64_t>(scaled);
}

float GPGSUtils::ScoreToLevel(std::int64_t score) {
    return static_cast<float>(score) / 1000.0f;
}

}  // namespace VDR
