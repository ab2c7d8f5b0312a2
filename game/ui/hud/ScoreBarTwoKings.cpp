/*
 * Shows two kings' health as fills and dresses the bar for the primary team. UpdateScores picks a
 * fill by comparing the team id with the session's local team at the time of the call, while
 * UpdatePrimaryTeamId moves the values already shown and then recolours.
 */
#include "game/ui/hud/ScoreBarTwoKings.h"

#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/scene/VisualEffectsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Image.h"

namespace VDR {

void ScoreBarTwoKings::UpdateScores(int teamId, float value) {
    ScoreBar::UpdateScores(teamId, value);
    engine::Image* bar =
        teamId == Session::LocalTeamId() ? healthBarKingPrimary.TryGet() : healthBarKingSecondary.TryGet();
    if (bar) bar->SetFillAmount(value);
}

void ScoreBarTwoKings::UpdatePrimaryTeamId(int primaryTeamId) {
    ScoreBar::UpdatePrimaryTeamId(primaryTeamId);
    engine::Image* primary = healthBarKingPrimary.TryGet();
    engine::Image* secondary = healthBarKingSecondary.TryGet();
    // The first call has no earlier arrangement to turn round and only sets the flag. Each later
    // call swaps without comparing ids: fills of 0.8 and 0.3 become 0.3 and 0.8.
    if (kingBarsSet) {
        if (primary && secondary) {
            const float p = primary->fillAmount();
            primary->SetFillAmount(secondary->fillAmount());
            secondary->SetFillAmount(p);
        }
    } else {
        kingBarsSet = true;
    }
    const bool red = primaryTeamId == GameConstants::TEAM_RED_TEAM_ID;
    // colorPrimary belongs to the red team and colorSecondary to the other, whichever side each is
    // on.
    if (primary) primary->SetColor(red ? colorPrimary : colorSecondary);
    if (secondary) secondary->SetColor(red ? colorSecondary : colorPrimary);
    // Reads the colour back from the primary fill, so it must follow the recolouring above.
    if (engine::Image* bg = avatarBackground.TryGet(); bg && primary) bg->SetColor(primary->color());
    if (engine::Image* a = avatar.TryGet()) {
        VisualEffectsContainer* fx = VisualEffectsContainer::GetInstance();
        a->SetSprite(red ? fx->redKingIcon : fx->blueKingIcon);
    }
}

VDR_DERIVED_COMPONENT(ScoreBarTwoKings, ScoreBar, healthBarKingPrimary, healthBarKingSecondary, colorPrimary,
                      colorSecondary);

}  // namespace VDR
