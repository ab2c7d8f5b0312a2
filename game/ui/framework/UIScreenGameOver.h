#pragma once
// The match's game-over screen: who won, what this match paid the player, and the way back to the
// menu, over the score board (its depending object), until the match restarts or the player leaves.
#include <cstdint>
#include <string>

#include "game/ui/framework/UIScreen.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class Director;
class GameModeData;

class UIScreenGameOver : public UIScreen {
public:
    engine::Ref<engine::Text> titleText;   // victory or defeat, for this player
    engine::Ref<engine::Text> winnerText;  // who won
    engine::Ref<engine::Text> rewardText;  // coins the match paid
    engine::Ref<engine::Button> menuButton;

    // The winner line of a finished match in the game's language: a player's name in individual
    // modes, a side in team modes, the players or the enemies against the waves.
    static std::string WinnerLine(const Director& director, const GameModeData& mode);

    void Start() override;
    void OnShown() override;
};

}  // namespace VDR
