#pragma once
// The in-match score board: one panel for individual modes, a red and a blue one for team modes,
// refreshed on every players-changed event while shown, and the selection of another human's row.
// The kick request of a selected player is still to come with the vote-kick manager.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class Transform;
}

namespace VDR {

class ScoreTable;

class ScoreTableManager : public engine::Behaviour {
public:
    engine::Ref<ScoreTable> scoreVisualizerPanelDefault;
    engine::Ref<ScoreTable> scoreVisualizerPanelRed;
    engine::Ref<ScoreTable> scoreVisualizerPanelBlue;
    engine::Ref<engine::Transform> activeTransformUnderlay;
    engine::Ref<engine::Transform> activeTransformOverlay;
    bool teamMode = false;

    static inline int selectedPlayerId = -1;

    // The live manager; none once it is destroyed.
    static ScoreTableManager* Instance();
    static void SelectPlayerRow(int playerId, engine::Transform* row);

    void VisualizeScores();
    void SelectRow(int playerId, engine::Transform* row);
    void ResetSelection();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace VDR
