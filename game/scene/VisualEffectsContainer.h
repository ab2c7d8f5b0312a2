#pragma once
// Minimal form, to be completed by the visual effects subsystem: the shared colours, as far as the
// minion lifetime indicator, the melee hits, the kill feed, the hovering health bars and the
// floating damage numbers read them, and the team and king emblems of the score bars.
#include <memory>
#include <vector>

#include "game/actor/ActorEnums.h"
#include "platform/engine/FieldList.h"

#include "game/core/Singleton.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Sprite.h"

namespace VDR {

// One damage type's colour in a colour table.
struct DamageTypeColor {
    DamageType damageType = DamageType::Physical;
    engine::Color color = engine::Color::white;
};
VDR_STRUCT(DamageTypeColor, damageType, color);

class VisualEffectsContainer : public engine::Behaviour {
public:
    engine::Color uiLifeTimeColor = engine::Color::grey;
    engine::Color hitColorPhysical = engine::Color::white;
    engine::Color slashColorPhysical = engine::Color::white;
    std::vector<DamageTypeColor> hitColors;
    std::vector<DamageTypeColor> slashColors;

    // The table's colour for the type; the physical colour for a type without one.
    engine::Color GetHitColor(DamageType type) const { return Lookup(hitColors, type, hitColorPhysical); }
    engine::Color GetSlashColor(DamageType type) const {
        return Lookup(slashColors, type, slashColorPhysical);
    }
    // Kill-feed names of the local team's players and of everyone else.
    engine::Color allyNameColor = engine::Color::green;
    engine::Color enemyNameColor = engine::Color::red;
    // Hovering health-bar fills by the actor's relation to the local player.
    engine::Color ownHealthBarColor = engine::Color::white;
    engine::Color allyHealthBarColor = engine::Color::white;
    engine::Color neutralHealthBarColor = engine::Color::white;
    engine::Color enemyHealthBarColor = engine::Color::white;
    // Floating damage numbers, physical first, healing last.
    engine::Color damageNumberColorPhysical = engine::Color::white;
    engine::Color damageNumberColorArcane = engine::Color::white;
    engine::Color damageNumberColorFire = engine::Color::white;
    engine::Color damageNumberColorFrost = engine::Color::white;
    engine::Color damageNumberColorNature = engine::Color::white;
    engine::Color damageNumberColorHoly = engine::Color::white;
    engine::Color damageNumberColorShadow = engine::Color::white;
    engine::Color damageNumberColorHealing = engine::Color::white;

    // The type's damage-number colour; the physical one for a type outside the eight.
    const engine::Color& GetDamageNumberColor(DamageType type) const;

    engine::Color redTeamColor = engine::Color::red;
    engine::Color blueTeamColor = engine::Color::blue;
    std::shared_ptr<engine::Sprite> teamRedEmblem = Emblem("TeamRedEmblem");
    std::shared_ptr<engine::Sprite> teamBlueEmblem = Emblem("TeamBlueEmblem");
    std::shared_ptr<engine::Sprite> kingRedEmblem = Emblem("KingRedEmblem");
    std::shared_ptr<engine::Sprite> kingBlueEmblem = Emblem("KingBlueEmblem");

    // The scene's container, else one made from the "GameDataContainer" template (which holds
    // the colour tables), else a bare one; kept across scene loads.
    static VisualEffectsContainer* GetInstance();

private:
    static engine::Color Lookup(const std::vector<DamageTypeColor>& table, DamageType type,
                                const engine::Color& fallback) {
        for (const DamageTypeColor& c : table)
            if (c.damageType == type) return c.color;
        return fallback;
    }
    static std::shared_ptr<engine::Sprite> Emblem(const char* name) {
        return engine::Sprite::Create(std::make_shared<engine::Texture2D>(name, 64, 64), name);
    }
};

}  // namespace VDR
