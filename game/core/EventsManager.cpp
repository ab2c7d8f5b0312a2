#include "game/core/EventsManager.h"

#include "platform/engine/Runtime.h"

namespace VDR {

#define VDR_DEFINE_GAME_EVENT(Name, ...)                \
    EventsManager::Name##Event& EventsManager::Name() { \
        static Name##Event e;                           \
        return e;                                       \
    }
VDR_GAME_EVENTS(VDR_DEFINE_GAME_EVENT)
#undef VDR_DEFINE_GAME_EVENT

namespace {
// The game never clears the bus; a reset world does, so tests start without listeners.
const bool kResetRegistered = engine::Runtime::OnReset([] {
#define VDR_CLEAR_GAME_EVENT(Name, ...) EventsManager::Name().Clear();
    VDR_GAME_EVENTS(VDR_CLEAR_GAME_EVENT)
#undef VDR_CLEAR_GAME_EVENT
});
}  // namespace

}  // namespace VDR
