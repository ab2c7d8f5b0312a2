#pragma once
// Minimal form, to be completed with the multiplayer work: the match scene's game manager as the
// match timer reaches it.
#include "game/core/Singleton.h"
#include "platform/engine/Component.h"

namespace VDR {

class GameManager : public engine::Behaviour {
public:
    // The match scene's manager, or none; never created by code.
    static GameManager* GetInstance() { return FindSingleton(KeptInstance<GameManager>()); }

    // On the master client: reloads the match scene for the whole room.
    virtual void RestartMatch() {}
};

}  // namespace VDR
