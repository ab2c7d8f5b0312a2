#pragma once
// The HUD bar of the royal hunt: each king's health as a fill, the local team's king first; a
// change of the local team swaps the two fills.
#include "game/ui/hud/ScoreBar.h"
#include "platform/engine/math/Color.h"

namespace VDR {

class ScoreBarTwoKings : public ScoreBar {
public:
    engine::Ref<engine::Image> healthBarKingPrimary;
    engine::Ref<engine::Image> healthBarKingSecondary;
    engine::Color colorPrimary = engine::Color::clear;
    engine::Color colorSecondary = engine::Color::clear;
    bool kingBarsSet = false;

    void UpdatePrimaryTeamId(int primaryTeamId) override;
    void UpdateScores(int teamId, float value) override;
    using ScoreBar::UpdateScores;
};

}  // namespace VDR
