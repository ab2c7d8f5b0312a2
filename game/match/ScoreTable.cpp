#include "game/match/ScoreTable.h"

#include <string>

#include "game/core/Session.h"
#include "game/match/Director.h"
#include "game/match/ScoreCounter.h"
#include "game/match/ScoreTableRow.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

void ScoreTable::VisualizeScores(const std::vector<engine::Ref<ScoreCounter>>& counters) {
    shownCounters.clear();
    for (const auto& ref : counters) {
        ScoreCounter* c = ref.TryGet();
        if (c && (teamFilter == -1 || c->teamId == teamFilter)) shownCounters.push_back(c);
    }
    shownCount = static_cast<int>(shownCounters.size());
    while (static_cast<int>(rows.size()) < shownCount && rowTemplate.IsLive()) {
        engine::GameObject* copy = engine::Instantiate(rowTemplate->gameObject(), rowsParent.TryGet());
        copy->SetActive(true);
        rowObjects.emplace_back(copy);
        rows.emplace_back(copy->GetComponent<ScoreTableRow>());
    }
    while (static_cast<int>(rows.size()) > shownCount) {
        if (engine::GameObject* go = rowObjects.back().TryGet()) engine::DestroyImmediate(go);
        rowObjects.pop_back();
        rows.pop_back();
    }
    for (std::size_t i = 0; i < rows.size() && i < shownCounters.size(); ++i) {
        ScoreCounter* c = shownCounters[i];
        if (ScoreTableRow* row = rows[i].TryGet())
            row->UpdateScoreRow(c->playerId == Session::LocalPlayerId(), c->isBot, c->playerId,
                                std::to_string(i + 1), c->playerName, std::to_string(c->score),
                                std::to_string(c->kills), std::to_string(c->deaths), c->level);
    }
    engine::Text* text = teamScoreText.TryGet();
    Director* director = Director::Instance();
    if (text && director) {
        if (teamFilter == 0) text->SetText(std::to_string(director->redScore));
        if (teamFilter == 1) text->SetText(std::to_string(director->blueScore));
    }
}

VDR_COMPONENT(ScoreTable, teamFilter, rowsParent, rowTemplate, teamScoreText);
VDR_FIELD_RANGE(ScoreTable, teamFilter, -1, 255);

}  // namespace VDR
