#include "game/match/Director.h"

#include "game/audio/MusicManager.h"

namespace VDR {

void Director::GameOverRPC(bool localSideWon, int /*team*/) {
    gameOver = true;
    if (MusicManager* music = MusicManager::GetInstance())
        music->SetMode(localSideWon ? MusicMode::Victory : MusicMode::Defeat);
}

}  // namespace VDR
