#pragma once
// The game's static event bus. Every event E has AddEListener, RemoveEListener and RaiseE; a raise
// calls the handlers at once, on the calling thread, with the list as it stood when it began.
//
//   EventsManager::AddCurrencyChangedListener({this, &PhysicsStaticIndicator::OnCurrencyChanged});
//   EventsManager::RaiseCurrencyChanged(balance);
#include <cstdint>

#include "game/core/GameEnums.h"
#include "game/core/GameEvent.h"

namespace VDR {

class ActorData;
// The screens' ids belong to the UI; the bus only carries them.
enum class ScreenId : std::int32_t;

// Event name and payload types, in payload order.
#define VDR_GAME_EVENTS(X)                                                                                 \
    X(ActorKilled, ActorData& /*victim*/, int /*killerPlayerId*/)                                          \
    X(ActorKnockedDown, ActorData& /*victim*/, int /*attackerPlayerId*/)                                   \
    X(ActorDamaged, int /*sourceTeamId*/, int /*sourcePlayerId*/, int /*sourceActorId*/, float /*amount*/) \
    X(ActorStarted, ActorData& /*actor*/)                                                                  \
    X(PlayersChanged)                                                                                      \
    X(ScoreCounterStarted, int /*ownerActorNr*/)                                                           \
    X(DominationPointScored, int /*teamId*/, int /*points*/)                                               \
    X(AbilitySelectionRequested, ItemType, int /*slot*/)                                                   \
    X(AbilitySelected, ItemType, int /*abilityId*/, int /*slot*/)                                          \
    X(ConsumableChanged, int /*itemId*/, int /*count*/)                                                    \
    X(ScreenShown, ScreenId)                                                                               \
    X(ScreenHidden, ScreenId)                                                                              \
    X(ArmoryViewChanged, int /*slotIndex*/, bool /*smooth*/)                                               \
    X(ClassExperienceChanged, int /*classId*/, int /*experience*/)                                         \
    X(ClassProgressChanged, int /*classId*/, int /*level*/)                                                \
    X(CurrencyChanged, int /*balance*/)                                                                    \
    X(GraphicsQualityChanged, int /*quality*/)                                                             \
    X(StaticJoystickChanged, bool /*isStatic*/)                                                            \
    X(ControlsLayoutChanged)                                                                               \
    X(CloudConnectionChanged, bool /*connected*/)                                                          \
    X(CloudSyncBusyChanged, bool /*busy*/)                                                                 \
    X(CloudSignInBusyChanged, bool /*busy*/)                                                               \
    X(RewardedAdStatusChanged)

class EventsManager {
public:
    EventsManager() = delete;

#define VDR_DECLARE_GAME_EVENT(Name, ...)                               \
    using Name##Event = GameEvent<__VA_ARGS__>;                         \
    static Name##Event& Name();                                         \
    static void Add##Name##Listener(const Name##Event::Handler& h) {    \
        Name().Add(h);                                                  \
    }                                                                   \
    static void Remove##Name##Listener(const Name##Event::Handler& h) { \
        Name().Remove(h);                                               \
    }                                                                   \
    template <class... A>                                               \
    static void Raise##Name(A&&... payload) {                           \
        Name().Raise(std::forward<A>(payload)...);                      \
    }
    VDR_GAME_EVENTS(VDR_DECLARE_GAME_EVENT)
#undef VDR_DECLARE_GAME_EVENT
};

}  // namespace VDR
