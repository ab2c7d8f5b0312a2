#include "game/match/ScoreTableManager.h"

#include <algorithm>

#include "game/audio/SoundsContainer.h"
#include "game/core/EventsManager.h"
#include "game/core/SceneUi.h"
#include "game/core/Session.h"
#include "game/core/Singleton.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/match/Director.h"
#include "game/match/RelationsManager.h"
#include "game/match/ScoreCounter.h"
#include "game/match/ScoreTable.h"
#include "game/match/ScoreTableRow.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"

namespace VDR {

namespace {
const bool kResetRegistered = engine::Runtime::OnReset([] { ScoreTableManager::selectedPlayerId = -1; });

void Show(const engine::Ref<ScoreTable>& panel, bool on) {
    if (ScoreTable* p = panel.TryGet()) p->gameObject()->SetActive(on);
}

// Stretched over the row exactly, then back under the manager where it stays in place.
void Cover(engine::Transform* highlight, engine::Transform* row, engine::Transform* manager) {
    if (!highlight || !row) return;
    highlight->SetParent(row, true);
    highlight->SetLocalScale(engine::Vector3::one);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(highlight)) {
        rect->SetAnchors(engine::Vector2(0, 0), engine::Vector2(1, 1));
        rect->SetOffsetMin(engine::Vector2(0, 0));
        rect->SetOffsetMax(engine::Vector2(0, 0));
    } else {
        highlight->SetLocalPosition(engine::Vector3::zero);
    }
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
    if (engine::Button* kick = kickRequestButton.TryGet()) {
        kick->onClick.AddListener([self = engine::Ref<ScoreTableManager>(this)] {
            if (ScoreTableManager* m = self.TryGet()) m->RequestKick();
        });
        kick->onClick.AddListener(ScoreTableRow::PlayClick);
    }
    if (engine::Button* reset = resetSelectionButton.TryGet()) {
        reset->onClick.AddListener([self = engine::Ref<ScoreTableManager>(this)] {
            if (ScoreTableManager* m = self.TryGet()) m->ResetSelection();
        });
        reset->onClick.AddListener(ScoreTableRow::PlayClick);
    }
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
    std::vector<ScoreTable::Entry> entries;
    for (const auto& ref : counters) entries.push_back(ScoreTable::Entry::Of(*ref));
    // Once the match is over the board is its final table: the rows it had then, their counts
    // as they settle. A player who leaves after that (a game leaves once it has read its board)
    // keeps their row; a counter that comes into play after it (a bot the next master switches
    // on, a newcomer) waits for the next match.
    const Director* director = Director::Instance();
    if (director && director->gameOverHandled) {
        if (!finalEntries_) {
            finalEntries_ = entries;
        } else {
            for (ScoreTable::Entry& kept : *finalEntries_) {
                auto live = std::find_if(entries.begin(), entries.end(), [&](const ScoreTable::Entry& e) {
                    return e.playerId == kept.playerId;
                });
                if (live != entries.end()) kept = *live;
            }
        }
        entries = *finalEntries_;
    } else {
        finalEntries_.reset();
    }
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const ScoreTable::Entry& a, const ScoreTable::Entry& b) { return a.score > b.score; });
    if (teamMode) {
        if (ScoreTable* red = scoreVisualizerPanelRed.TryGet()) red->VisualizeScores(entries);
        if (ScoreTable* blue = scoreVisualizerPanelBlue.TryGet()) blue->VisualizeScores(entries);
    } else if (ScoreTable* all = scoreVisualizerPanelDefault.TryGet()) {
        all->VisualizeScores(entries);
    }
}

void ScoreTableManager::ShowSelectionButtons(bool on) {
    // The kick and cancel buttons act on a selected row: with none they would only clutter the
    // board (and a board with no other human on it, as offline, never shows them).
    for (const engine::Ref<engine::Button>* b : {&kickRequestButton, &resetSelectionButton})
        if (engine::Button* button = b->TryGet()) button->gameObject()->SetActive(on);
}

void ScoreTableManager::SelectRow(int playerId, engine::Transform* row) {
    selectedPlayerId = playerId;
    ShowSelectionButtons(true);
    if (engine::Transform* under = activeTransformUnderlay.TryGet(); under && row) {
        Cover(under, row, transform());
        under->SetSiblingIndex(std::min(1, transform()->childCount() - 1));
    }
    // The overlay draws over every panel and row of the board.
    if (engine::Transform* over = activeTransformOverlay.TryGet(); over && row) {
        Cover(over, row, transform());
        over->SetAsLastSibling();
    }
}

void ScoreTableManager::ResetSelection() {
    selectedPlayerId = -1;
    ShowSelectionButtons(false);
    for (engine::Transform* t : {activeTransformUnderlay.TryGet(), activeTransformOverlay.TryGet()})
        if (t) t->SetLocalPosition(engine::Vector3(-10000, -10000, 0));
}

std::string ScoreTableManager::KickQuestion(const std::string& playerName) {
    // Cut as the board cuts it; the dialog escapes the whole question itself.
    return LocalizationDataReferences::Text(&LocalizationDataReferences::voteKickQuestionLD) + " " +
           engine::ShownName(playerName, ScoreTableRow::kMaxNameCodePoints) + "?";
}

void ScoreTableManager::RequestKick() {
    const ScoreCounter* counter = ScoreCounter::FindByPlayerId(selectedPlayerId);
    if (!counter || selectedPlayerId == -1) return;
    SceneUi::ShowDialog(
        KickQuestion(counter->playerName),
        LocalizationDataReferences::Text(&LocalizationDataReferences::yesLD),
        LocalizationDataReferences::Text(&LocalizationDataReferences::noLD),
        // Only for the player the question named: the selection may have moved while it was open.
        [self = engine::Ref<ScoreTableManager>(this), asked = selectedPlayerId] {
            if (ScoreTableManager* m = self.TryGet(); m && selectedPlayerId == asked) m->ConfirmKick();
        },
        nullptr);
}

void ScoreTableManager::ConfirmKick() {
    RelationsManager::RequestVoteKick(selectedPlayerId, Session::LocalPlayerId());
    ResetSelection();
}

VDR_COMPONENT(ScoreTableManager, scoreVisualizerPanelDefault, scoreVisualizerPanelRed,
              scoreVisualizerPanelBlue, activeTransformUnderlay, activeTransformOverlay, kickRequestButton,
              resetSelectionButton);

}  // namespace VDR
