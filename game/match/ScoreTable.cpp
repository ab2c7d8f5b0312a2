/*
 * Turns score entries into on-screen rows: entries are filtered by team, row objects are added or
 * destroyed until their number fits, and the rows are then filled by position. The counter
 * overload only copies live counters into entries and passes them on. rowObjects and rows are
 * parallel lists, so both must change together.
 */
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

ScoreTable::Entry ScoreTable::Entry::Of(const ScoreCounter& c) {
    // The braces fill Entry's fields in declared order, so reordering the struct means reordering
    // this list.
    return {c.playerId, c.isBot, c.teamId, c.playerName, c.score, c.kills, c.deaths, c.level};
}

void ScoreTable::VisualizeScores(const std::vector<engine::Ref<ScoreCounter>>& counters) {
    std::vector<Entry> entries;
    for (const auto& ref : counters)
        if (const ScoreCounter* c = ref.TryGet()) entries.push_back(Entry::Of(*c));
    VisualizeScores(entries);
}

void ScoreTable::VisualizeScores(const std::vector<Entry>& entries) {
    shownEntries.clear();
    for (const Entry& e : entries)
        if (teamFilter == -1 || e.teamId == teamFilter) shownEntries.push_back(e);
    shownCount = static_cast<int>(shownEntries.size());
    // Grows only while the template is live; without it there may be fewer rows than entries,
    // hence both sizes in the fill loop's condition.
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
    // Places count shown entries, not given ones: with filter 1 and teams 0, 1, 1, the last two
    // get places 1 and 2.
    for (std::size_t i = 0; i < rows.size() && i < shownEntries.size(); ++i) {
        const Entry& e = shownEntries[i];
        if (ScoreTableRow* row = rows[i].TryGet())
            row->UpdateScoreRow(e.playerId == Session::LocalPlayerId(), e.isBot, e.playerId,
                                std::to_string(i + 1), e.playerName, std::to_string(e.score),
                                std::to_string(e.kills), std::to_string(e.deaths), e.level);
    }
    engine::Text* text = teamScoreText.TryGet();
    Director* director = Director::Instance();
    if (text && director) {
        // Filter 0 shows the red score and 1 the blue; other values leave the text as it was.
        if (teamFilter == 0) text->SetText(std::to_string(director->redScore));
        if (teamFilter == 1) text->SetText(std::to_string(director->blueScore));
    }
}

VDR_COMPONENT(ScoreTable, teamFilter, rowsParent, rowTemplate, teamScoreText);
VDR_FIELD_RANGE(ScoreTable, teamFilter, -1, 255);

}  // namespace VDR
