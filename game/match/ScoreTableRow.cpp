/*
 * Fills one reusable row of the board with a player's values and rewires its button.
 * UpdateScoreRow may be called again with a different player at each refresh, as it overwrites
 * what the row held before. Clicks go to ScoreTableManager, which holds the one selection that the
 * rows share.
 */
#include "game/match/ScoreTableRow.h"

#include "game/audio/SoundsContainer.h"
#include "game/match/ScoreTableManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

void ScoreTableRow::PlayClick() {
    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(false);
}

std::string ScoreTableRow::ShownName(const std::string& name) {
    // Cut first, then escaped: the limit counts the name's own code points, and no escape sequence
    // is cut in half.
    return engine::EscapeRichText(engine::ShownName(name, kMaxNameCodePoints));
}

void ScoreTableRow::UpdateScoreRow(bool isLocal, bool isBot, int id, const std::string& place,
                                   const std::string& name, const std::string& score,
                                   const std::string& kills, const std::string& deaths, int level) {
    playerId = id;
    if (engine::Image* bg = backgroundImage.TryGet()) bg->SetEnabled(isLocal);
    if (engine::Text* t = positionText.TryGet()) t->SetText(place);
    if (engine::Text* t = nameText.TryGet()) t->SetText(ShownName(name));
    if (engine::Text* t = scoreText.TryGet()) t->SetText(score);
    if (engine::Text* t = killsText.TryGet()) t->SetText(kills);
    if (engine::Text* t = deathsText.TryGet()) t->SetText(deaths);
    // shownLevel starts at -1, so a first level of 0 is still drawn, as LVL 1.
    if (level != shownLevel) {
        if (engine::Text* t = rankText.TryGet()) t->SetText("LVL " + std::to_string(level + 1));
        shownLevel = level;
    }
    // Rows are refilled by position, so the selected player may have just moved into this one;
    // selecting again brings the highlight along.
    if (id == ScoreTableManager::selectedPlayerId)
        ScoreTableManager::SelectPlayerRow(id, rectTransform.TryGet());
    if (engine::Button* button = scoreRowButton.TryGet()) {
        // Listeners from earlier refreshes would otherwise pile up and select the row's former
        // players.
        button->onClick.RemoveAllListeners();
        if (!isLocal && !isBot) {
            engine::Ref<engine::Transform> row = rectTransform;
            button->onClick.AddListener([id, row] { ScoreTableManager::SelectPlayerRow(id, row.TryGet()); });
            button->onClick.AddListener(PlayClick);
        }
    }
}

VDR_COMPONENT(ScoreTableRow, rectTransform, backgroundImage, positionText, rankText, nameText, killsText,
              deathsText, scoreText, scoreRowButton);

}  // namespace VDR
