/*
 * Resolves the knockouts rule through the owner's hook at most once until a reset, and puts the
 * match state back to its defaults.
 */
#include "game/core/Session.h"

#include "platform/engine/Runtime.h"

namespace VDR {

const bool Session::kStateReset = engine::Runtime::OnReset([] {
    localPlayerId_ = localTeamId_ = 0;
    roomNPCLevel_ = 0;
    // Clearing the loaded mark lets the next read ask the hook again instead of keeping this
    // false.
    knockoutsEnabled_ = knockoutsLoaded_ = false;
    difficulty_ = 1;
    levelRange_ = {0.0f, 49.0f};
});

bool Session::KnockoutsEnabled() {
    if (knockoutsLoaded_) return knockoutsEnabled_;
    knockoutsEnabled_ = ReadKnockouts();
    knockoutsLoaded_ = true;
    return knockoutsEnabled_;
}

void Session::SetKnockoutsEnabled(std::optional<bool> on) {
    if (on) knockoutsEnabled_ = *on;
    knockoutsLoaded_ = true;
}

}  // namespace VDR
