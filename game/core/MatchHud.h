#pragma once
// The match HUD as the simulation, the directors and the progress stores reach it: the radar, the
// health bars, the score bar, the damage indicator, the ammo indicator and the notifications
// answer through these hooks (set where the session wires the UI). Without them nothing is shown
// and queries answer none.
#include <cstdint>
#include <string>

#include "platform/engine/math/Color.h"

namespace VDR {

class ActorData;
class ComponentFinder;
class HealthBar;

struct MatchHudHooks {
    void (*addRadarActor)(const ActorData& actor) = nullptr;
    void (*removeRadarActor)(const ActorData& actor) = nullptr;
    void (*updateRadarActorColor)(const ActorData& actor) = nullptr;

    // Gives the actor its bar (ActorData::healthBar), or none.
    void (*getOrCreateBar)(ActorData& actor, ComponentFinder& finder) = nullptr;
    void (*refreshBar)(ActorData& actor) = nullptr;
    void (*removeBar)(ActorData& actor) = nullptr;
    void (*showTeamBars)(int teamId, float seconds) = nullptr;
    void (*setBarValue)(HealthBar& bar, bool showOnChange, float current, float max) = nullptr;
    void (*showBarWarning)(HealthBar& bar, float fraction) = nullptr;
    // The local player's screen bars of the scene's object finder.
    HealthBar* (*playerStaminaBar)() = nullptr;
    HealthBar* (*playerManaBar)() = nullptr;

    void (*spawnScoreBar)(const std::string& templateName) = nullptr;
    void (*updatePrimaryTeamId)(int teamId) = nullptr;
    void (*updateScores)(int primary, int secondary, int max) = nullptr;
    void (*updateKingScore)(int teamId, float fraction) = nullptr;

    void (*showDamage)(float angle, float intensity) = nullptr;
    void (*setAmmo)(std::int32_t ammo) = nullptr;
    void (*showAmmoIndicator)(bool show) = nullptr;

    // The kept notifications manager, or (any manager) the one the scene holds.
    void (*showNotification)(std::int32_t kind, float value, const std::string& text,
                             const std::string& text2, const std::string& icon, const engine::Color& color1,
                             const engine::Color& color2, bool flag) = nullptr;
    void (*showNotificationAnyManager)(std::int32_t kind, float value, const std::string& text,
                                       const std::string& text2, const std::string& icon,
                                       const engine::Color& color1, const engine::Color& color2,
                                       bool flag) = nullptr;

    // The armory shown in the menu re-reads the stored sets.
    void (*reloadArmory)() = nullptr;
};

class MatchHud {
public:
    static void AddRadarActor(const ActorData& actor) {
        if (hooks.addRadarActor) hooks.addRadarActor(actor);
    }
    static void RemoveRadarActor(const ActorData& actor) {
        if (hooks.removeRadarActor) hooks.removeRadarActor(actor);
    }
    static void UpdateRadarActorColor(const ActorData& actor) {
        if (hooks.updateRadarActorColor) hooks.updateRadarActorColor(actor);
    }

    static void GetOrCreateBar(ActorData& actor, ComponentFinder& finder) {
        if (hooks.getOrCreateBar) hooks.getOrCreateBar(actor, finder);
    }
    static void RefreshBar(ActorData& actor) {
        if (hooks.refreshBar) hooks.refreshBar(actor);
    }
    static void RemoveBar(ActorData& actor) {
        if (hooks.removeBar) hooks.removeBar(actor);
    }
    static void ShowTeamBars(int teamId, float seconds) {
        if (hooks.showTeamBars) hooks.showTeamBars(teamId, seconds);
    }
    static void SetBarValue(HealthBar& bar, bool showOnChange, float current, float max) {
        if (hooks.setBarValue) hooks.setBarValue(bar, showOnChange, current, max);
    }
    static void ShowBarWarning(HealthBar& bar, float fraction) {
        if (hooks.showBarWarning) hooks.showBarWarning(bar, fraction);
    }
    static HealthBar* PlayerStaminaBar() {
        return hooks.playerStaminaBar ? hooks.playerStaminaBar() : nullptr;
    }
    static HealthBar* PlayerManaBar() { return hooks.playerManaBar ? hooks.playerManaBar() : nullptr; }

    static void SpawnScoreBar(const std::string& templateName) {
        if (hooks.spawnScoreBar) hooks.spawnScoreBar(templateName);
    }
    static void UpdatePrimaryTeamId(int teamId) {
        if (hooks.updatePrimaryTeamId) hooks.updatePrimaryTeamId(teamId);
    }
    static void UpdateScores(int primary, int secondary, int max) {
        if (hooks.updateScores) hooks.updateScores(primary, secondary, max);
    }
    static void UpdateScores(int teamId, float fraction) {
        if (hooks.updateKingScore) hooks.updateKingScore(teamId, fraction);
    }

    static void ShowDamage(float angle, float intensity) {
        if (hooks.showDamage) hooks.showDamage(angle, intensity);
    }
    static void SetAmmo(std::int32_t ammo) {
        if (hooks.setAmmo) hooks.setAmmo(ammo);
    }
    static void ShowAmmoIndicator(bool show) {
        if (hooks.showAmmoIndicator) hooks.showAmmoIndicator(show);
    }

    static void ShowNotification(std::int32_t kind, float value, const std::string& text,
                                 const std::string& text2, const std::string& icon,
                                 const engine::Color& color1, const engine::Color& color2, bool flag) {
        if (hooks.showNotification)
            hooks.showNotification(kind, value, text, text2, icon, color1, color2, flag);
    }
    static void ShowNotificationAnyManager(std::int32_t kind, float value, const std::string& text,
                                           const std::string& text2, const std::string& icon,
                                           const engine::Color& color1, const engine::Color& color2,
                                           bool flag) {
        if (hooks.showNotificationAnyManager)
            hooks.showNotificationAnyManager(kind, value, text, text2, icon, color1, color2, flag);
    }

    static void ReloadArmory() {
        if (hooks.reloadArmory) hooks.reloadArmory();
    }

    static inline MatchHudHooks hooks;
};

}  // namespace VDR
