/*
 * Gives screens a real-time clock, holders for the game's pause and time scale that undo only what
 * they themselves did, and two questions about the multiplayer client's state.
 */
#include "game/ui/framework/UiFade.h"

#include "platform/engine/Runtime.h"

namespace VDR {

float UiNow() {
    return engine::Time::realtimeSinceStartup();
}

void PauseRequest::Take() {
    if (held_) return;
    held_ = true;
    engine::Time::PushPause();
}

void PauseRequest::Release() {
    if (!held_) return;
    held_ = false;
    engine::Time::PopPause();
}

void ShownTimeScale::Apply(float timeScaleWhenShown, bool allowedHere) {
    if (!allowedHere || timeScaleWhenShown == 1) return;
    // A pause leaves the base scale alone, so only another value gives Restore a scale to put
    // back.
    if (timeScaleWhenShown == 0) {
        pause_.Take();
    } else if (!scaled_) {
        // Reached once until Restore; a second pass would save the changed scale as the one to put
        // back.
        saved_ = engine::Time::timeScale();
        engine::Time::SetTimeScale(timeScaleWhenShown);
        scaled_ = true;
    }
}

void ShownTimeScale::Restore() {
    pause_.Release();
    if (!scaled_) return;
    engine::Time::SetTimeScale(saved_);
    scaled_ = false;
}

}  // namespace VDR

#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

bool UiClientOffline() {
    return multiplayer::Network::Client().OfflineMode();
}

bool UiOutsideOnlineRoom() {
    const net::NetworkClient& client = multiplayer::Network::Client();
    return client.OfflineMode() || !client.InRoom();
}

}  // namespace VDR
