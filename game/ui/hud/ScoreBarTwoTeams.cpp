/*
 * Shows two scores against a shared maximum and colours the bar for the primary team. The two
 * updates are independent: UpdateScores writes fills and numbers, UpdatePrimaryTeamId writes
 * colours and the emblem. The caller decides which score is primary, as no team id comes with the
 * scores.
 */
#include "game/ui/hud/ScoreBarTwoTeams.h"

#include <string>

#include "game/core/GameConstants.h"
#include "game/scene/VisualEffectsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

void ScoreBarTwoTeams::UpdateScores(int primary, int secondary, int max) {
    ScoreBar::UpdateScores(primary, secondary, max);
    const float m = static_cast<float>(max);
    // Scores of 15 and 20 with a max of 50 fill 0.3 and 0.4. The max test also keeps m from
    // dividing when it is 0, and the numbers below are written either way.
    if (engine::Image* bar = scoreBarPrimary.TryGet())
        bar->SetFillAmount(max > 0 ? static_cast<float>(primary) / m : 0.0f);
    if (engine::Image* bar = scoreBarSecondary.TryGet())
        bar->SetFillAmount(max > 0 ? static_cast<float>(secondary) / m : 0.0f);
    if (engine::Text* t = scoreTextPrimary.TryGet()) t->SetText(std::to_string(primary));
    if (engine::Text* t = scoreTextSecondary.TryGet()) t->SetText(std::to_string(secondary));
}

void ScoreBarTwoTeams::UpdatePrimaryTeamId(int primaryTeamId) {
    ScoreBar::UpdatePrimaryTeamId(primaryTeamId);
    const bool red = primaryTeamId == GameConstants::TEAM_RED_TEAM_ID;
    const engine::Color primaryColor = red ? colorRed : colorBlue;
    // Fills and numbers stay as they are here; they change with the next UpdateScores.
    if (engine::Image* bar = scoreBarPrimary.TryGet()) bar->SetColor(primaryColor);
    if (engine::Image* bar = scoreBarSecondary.TryGet())
        bar->SetColor(primaryTeamId == GameConstants::TEAM_BLUE_TEAM_ID ? colorRed : colorBlue);
    if (engine::Image* bg = avatarBackground.TryGet()) bg->SetColor(primaryColor);
    if (engine::Image* a = avatar.TryGet()) {
        VisualEffectsContainer* fx = VisualEffectsContainer::GetInstance();
        a->SetSprite(red ? fx->redTeamIcon : fx->blueTeamIcon);
    }
}

VDR_DERIVED_COMPONENT(ScoreBarTwoTeams, ScoreBar, scoreBarPrimary, scoreBarSecondary, scoreTextPrimary,
                      scoreTextSecondary, colorRed, colorBlue);

}  // namespace VDR
