#pragma once
// One panel of the score board: a row per counter of its team (-1: all), in the given order,
// numbered from 1, and its team's score when it has a text for it.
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
    int teamFilter = -999;
    engine::Ref<engine::Transform> rowsParent;
    engine::Ref<ScoreTableRow> rowTemplate;
    engine::Ref<engine::Text> teamScoreText;

    std::vector<engine::Ref<engine::GameObject>> rowObjects;
    std::vector<engine::Ref<ScoreTableRow>> rows;
    std::vector<ScoreCounter*> shownCounters;
    int shownCount = 0;

    void VisualizeScores(const std::vector<engine::Ref<ScoreCounter>>& counters);
};

}  // namespace VDR
