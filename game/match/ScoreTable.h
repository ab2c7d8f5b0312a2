#pragma once
// One panel of the score board: a row per entry of its team (-1: all), in the given order,
// numbered from 1, and its team's score when it has a text for it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace VDR {

class ScoreCounter;
class ScoreTableRow;

class ScoreTable : public engine::Behaviour {
public:
    // What one row shows: a counter's values as they were read, so that a row can outlive its
    // counter.
    struct Entry {
        std::int32_t playerId = 0;
        bool isBot = false;
        std::int32_t teamId = 0;
        std::string playerName;
        std::int32_t score = 0;
        std::int16_t kills = 0;
        std::int16_t deaths = 0;
        std::uint8_t level = 0;

        static Entry Of(const ScoreCounter& counter);
    };

    int teamFilter = -999;
    engine::Ref<engine::Transform> rowsParent;
    engine::Ref<ScoreTableRow> rowTemplate;
    engine::Ref<engine::Text> teamScoreText;

    std::vector<engine::Ref<engine::GameObject>> rowObjects;
    std::vector<engine::Ref<ScoreTableRow>> rows;
    std::vector<Entry> shownEntries;
    int shownCount = 0;

    void VisualizeScores(const std::vector<Entry>& entries);
    void VisualizeScores(const std::vector<engine::Ref<ScoreCounter>>& counters);
};

}  // namespace VDR
