#include "game/match/ScoreTableManager.h"

#include <algorithm>

#include "game/core/EventsManager.h"
#include "game/core/Singleton.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/ScoreCounter.h"
#include "game/match/ScoreTable.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace VDR {

namespace {
const bool kResetRegistered = engine::Runtime::OnReset([] { ScoreTableManager::selectedPlayerId = -1; });

void Show(const engine::Ref<ScoreTable>& panel, bool on) {
    if (ScoreTable* p = panel.TryGet()) p->gameObject()->SetActive(on);
}

// Over the row, in the manager's own space.
void Cover(engine::Transform* highlight, engine::Transform* row, engine::Transform* manager) {
    if (!highlight || !row) return;
    highlight->SetParent(row, true);
    highlight->SetLocalScale(engine::Vector3::one);
    highlight->SetLocalPosition(engine::Vector3::zero);
    highlight->SetParent(manager, true);
}
}  // namespace

ScoreTableManager* ScoreTableManager::Instance() {
    return KeptInstance<ScoreTableManager>().TryGet();
}

void ScoreTableManager::SelectPlayerRow(int playerId, engine::Transform* row) {
    if (ScoreTableManager* m = Instance()) m->SelectRow(playerId, row);
}

void ScoreTableManager::Awake() {
    KeptInstance<ScoreTableManager>() = this;
}

void ScoreTableManager::OnDestroy() {
    if (KeptInstance<ScoreTableManager>() == this) KeptInstance<ScoreTableManager>().Reset();
}

void ScoreTableManager::OnEnable() {
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    teamMode = mode && mode->teamBasedGameMode;
    Show(scoreVisualizerPanelDefault, !teamMode);
    Show(scoreVisualizerPanelRed, teamMode);
    Show(scoreVisualizerPanelBlue, teamMode);
    ResetSelection();
    VisualizeScores();
    EventsManager::AddPlayersChangedListener({this, &ScoreTableManager::VisualizeScores});
}

void ScoreTableManager::OnDisable() {
    EventsManager::RemovePlayersChangedListener({this, &ScoreTableManager::VisualizeScores});
}

void ScoreTableManager::VisualizeScores() {
    auto& counters = ScoreCounter::activeCounters;
    std::erase_if(counters, [](const engine::Ref<ScoreCounter>& r) { return !r.IsLive(); });
    std::sort(counters.begin(), counters.end(),
              [](const engine::Ref<ScoreCounter>& a, const engine::Ref<ScoreCounter>& b) {
                  return a->score > b->score;
              });
    if (teamMode) {
        if (ScoreTable* red = scoreVisualizerPanelRed.TryGet()) red->VisualizeScores(counters);
        if (ScoreTable* blue = scoreVisualizerPanelBlue.TryGet()) blue->VisualizeScores(counters);
    } else if (ScoreTable* all = scoreVisualizerPanelDefault.TryGet()) {
        all->VisualizeScores(counters);
    }
}

void ScoreTableManager::SelectRow(int playerId, engine::Transform* row) {
    selectedPlayerId = playerId;
    Cover(activeTransformUnderlay.TryGet(), row, transform());
    Cover(activeTransformOverlay.TryGet(), row, transform());
}

void ScoreTableManager::ResetSelection() {
    selectedPlayerId = -1;
    for (engine::Transform* t : {activeTransformUnderlay.TryGet(), activeTransformOverlay.TryGet()})
        if (t) t->SetLocalPosition(engine::Vector3(-10000, -10000, 0));
}

VDR_COMPONENT(ScoreTableManager, scoreVisualizerPanelDefault, scoreVisualizerPanelRed,
              scoreVisualizerPanelBlue, activeTransformUnderlay, activeTransformOverlay);

}  // namespace VDR
