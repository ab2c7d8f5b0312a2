/*
 * Fills the one-team bar and writes its number, skipping whichever of the two references is unset.
 */
#include "game/ui/hud/ScoreBar.h"

#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

void ScoreBarOneTeam::UpdateScores(int primary, int /*secondary*/, int max) {
    // The casts keep the fraction: 3 of 10 fills 0.3, where integer division would give 0.
    if (engine::Image* fill = scoreBarPrimary.TryGet())
        fill->SetFillAmount(max > 0 ? static_cast<float>(primary) / static_cast<float>(max) : 0.0f);
    if (engine::Text* text = scoreTextPrimary.TryGet()) text->SetText(std::to_string(primary));
}

VDR_COMPONENT(ScoreBar, avatar, avatarBackground);
VDR_DERIVED_COMPONENT(ScoreBarOneTeam, ScoreBar, scoreBarPrimary, scoreTextPrimary);

}  // namespace VDR
