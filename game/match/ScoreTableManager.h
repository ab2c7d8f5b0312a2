#pragma once
// The in-match score board: one panel for individual modes, a red and a blue one for team modes,
// refreshed on every players-changed event while shown (from game over on, the rows the match ended
// with), the selection of another human's row, and the question that asks the room for a vote to
// kick the selected player.
#include <optional>
#include <string>
#include <vector>

#include "game/match/ScoreTable.h"

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace VDR {

class ScoreTableManager : public engine::Behaviour {
public:
    engine::Ref<ScoreTable> scoreVisualizerPanelDefault;
    engine::Ref<ScoreTable> scoreVisualizerPanelRed;
    engine::Ref<ScoreTable> scoreVisualizerPanelBlue;
    engine::Ref<engine::Transform> activeTransformUnderlay;
    engine::Ref<engine::Transform> activeTransformOverlay;
    engine::Ref<engine::Button> kickRequestButton;
    engine::Ref<engine::Button> resetSelectionButton;
    bool teamMode = false;

    static inline int selectedPlayerId = -1;

    // The live manager; none once it is destroyed.
    static ScoreTableManager* Instance();
    static void SelectPlayerRow(int playerId, engine::Transform* row);

    void VisualizeScores();
    void SelectRow(int playerId, engine::Transform* row);
    void ResetSelection();
    // Asks, in the UI manager's dialog, whether to vote the selected player out; nothing without a
    // UI manager or a counter for the selection.
    void RequestKick();
    void ConfirmKick();
    // The dialog's question for that name.
    static std::string KickQuestion(const std::string& playerName);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowSelectionButtons(bool on);

    // From game over on: the rows of the final table, those of players who have left since among them.
    std::optional<std::vector<ScoreTable::Entry>> finalEntries_;
};

}  // namespace VDR
