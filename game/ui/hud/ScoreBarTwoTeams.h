#pragma once
// The HUD bar of two-team modes: the local team's score first, as a fill of the winning score and
// a number, in the local team's colour and emblem. A winning score of 0 or less fills nothing.
#include "game/ui/hud/ScoreBar.h"
#include "platform/engine/math/Color.h"

namespace engine {
class Text;
}

namespace VDR {

class ScoreBarTwoTeams : public ScoreBar {
public:
    engine::Ref<engine::Image> scoreBarPrimary;
    engine::Ref<engine::Image> scoreBarSecondary;
    engine::Ref<engine::Text> scoreTextPrimary;
    engine::Ref<engine::Text> scoreTextSecondary;
    engine::Color colorRed = engine::Color::clear;
    engine::Color colorBlue = engine::Color::clear;

    void UpdatePrimaryTeamId(int primaryTeamId) override;
    void UpdateScores(int primary, int secondary, int max) override;
    using ScoreBar::UpdateScores;
};

}  // namespace VDR
