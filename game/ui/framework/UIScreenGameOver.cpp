#include "game/ui/framework/UIScreenGameOver.h"

#include "game/core/Session.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/localization/LocalizationData.h"
#include "game/localization/LocalizationRecords.h"
#include "game/match/Director.h"
#include "game/match/ScoreCounter.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/ui/framework/UIManagerGame.h"
#include "platform/engine/Fields.h"
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/RichText.h"

namespace VDR {

namespace {

std::string Text(std::string_view key) {
    const LocalizationData* record = LocalizationRecords::Get().Find(key);
    return record ? record->TranslatedName().value_or(std::string(key)) : std::string(key);
}

std::int32_t Balance() {
    PhysicsStaticManager* wallet = PhysicsStaticManager::Instance();
    return wallet ? wallet->GetBalance() : 0;
}

}  // namespace

std::string UIScreenGameOver::WinnerLine(const Director& director, const GameModeData& mode) {
    const int team = director.gameOverTeamId;
    if (mode.teamBasedGameMode) {
        const int won = director.gameOverWinnerFlag ? team : 1 - team;
        return Text(won == 0 ? "match_winner_red" : "match_winner_blue");
    }
    if (mode.individualBasedGameMode) {
        std::string name;
        for (const engine::Ref<ScoreCounter>& r : ScoreCounter::allCounters)
            if (const ScoreCounter* c = r.TryGet(); c && c->teamId == team) name = c->playerName;
        // Another player's name shows as typed, never as markup.
        return Text("match_winner") + " " +
               engine::EscapeRichText(engine::ShownName(name, UIManagerGame::kMaxShownNameCodePoints));
    }
    return Text(director.gameOverWinnerFlag && team == 0 ? "match_winner_players" : "match_winner_enemies");
}

void UIScreenGameOver::Start() {
    if (engine::Button* b = menuButton.TryGet()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([] {
            if (UIManagerGame* ui = UIManagerGame::Instance()) ui->LeaveMatch();
        });
    }
}

void UIScreenGameOver::OnShown() {
    UIScreen::OnShown();
    // A pause or a dialog open as the match ends would stand over the result and its button.
    if (UIManagerGame* ui = UIManagerGame::Instance()) ui->CloseAllSingleScreens();
    const Director* director = Director::Instance();
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    if (!director || !mode) return;
    if (engine::Text* t = titleText.TryGet())
        t->SetText(Text(director->lastWon ? "match_victory" : "match_defeat"));
    if (engine::Text* t = winnerText.TryGet()) t->SetText(WinnerLine(*director, *mode));
    // The reward is paid before the screen shows: what the wallet gained since the match began.
    // The screen itself wakes only as it first shows, after the payment, so the director keeps
    // the balance the match began with.
    if (engine::Text* t = rewardText.TryGet())
        t->SetText(Text("match_reward") + " " +
                   std::to_string(std::max(0, Balance() - director->walletAtStart)));
}

VDR_DERIVED_COMPONENT(UIScreenGameOver, UIScreen, titleText, winnerText, rewardText, menuButton);

}  // namespace VDR
