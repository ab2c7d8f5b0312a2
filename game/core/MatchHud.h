#pragma once
// The match HUD as the simulation, the directors and the progress stores reach it: the radar, the
// health bars, the score bar, the damage indicator, the ammo indicator and the notifications
// answer through these hooks (set where the session wires the UI). An answer with no HUD in the
// scene shows nothing, and queries answer none.
#include <cstdint>
#include <string>

#include "game/core/Hook.h"
#include "platform/engine/math/Color.h"

namespace VDR {

class ActorData;
class ComponentFinder;
class HealthBar;

class MatchHud {
public:
    VDR_HOOK(MatchHud, AddRadarActor, void(const ActorData& actor));
    VDR_HOOK(MatchHud, RemoveRadarActor, void(const ActorData& actor));
    VDR_HOOK(MatchHud, UpdateRadarActorColor, void(const ActorData& actor));

    // Gives the actor its bar (ActorData::healthBar), or none.
    VDR_HOOK(MatchHud, GetOrCreateBar, void(ActorData& actor, ComponentFinder& finder));
    VDR_HOOK(MatchHud, RefreshBar, void(ActorData& actor));
    VDR_HOOK(MatchHud, RemoveBar, void(ActorData& actor));
    VDR_HOOK(MatchHud, ShowTeamBars, void(int teamId, float seconds));
    VDR_HOOK(MatchHud, SetBarValue, void(HealthBar& bar, bool showOnChange, float current, float max));
    VDR_HOOK(MatchHud, ShowBarWarning, void(HealthBar& bar, float fraction));
    // The local player's screen bars of the scene's object finder.
    VDR_HOOK(MatchHud, PlayerStaminaBar, HealthBar*());
    VDR_HOOK(MatchHud, PlayerManaBar, HealthBar*());

    VDR_HOOK(MatchHud, SpawnScoreBar, void(const std::string& templateName));
    VDR_HOOK(MatchHud, UpdatePrimaryTeamId, void(int teamId));
    VDR_HOOK(MatchHud, UpdateScores, void(int primary, int secondary, int max));
    VDR_HOOK(MatchHud, UpdateKingScore, void(int teamId, float fraction));

    VDR_HOOK(MatchHud, ShowDamage, void(float angle, float intensity));
    VDR_HOOK(MatchHud, SetAmmo, void(std::int32_t ammo));
    VDR_HOOK(MatchHud, ShowAmmoIndicator, void(bool show));

    // The kept notifications manager, or (any manager) the one the scene holds.
    VDR_HOOK(MatchHud, ShowNotification,
             void(std::int32_t kind, float value, const std::string& text, const std::string& text2,
                  const std::string& icon, const engine::Color& color1, const engine::Color& color2,
                  bool flag));
    VDR_HOOK(MatchHud, ShowNotificationAnyManager,
             void(std::int32_t kind, float value, const std::string& text, const std::string& text2,
                  const std::string& icon, const engine::Color& color1, const engine::Color& color2,
                  bool flag));

    // The armory shown in the menu re-reads the stored sets.
    VDR_HOOK(MatchHud, ReloadArmory, void());
};

}  // namespace VDR
