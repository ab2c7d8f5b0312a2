#pragma once
// The shared presentation colours, one of each per damage type for hit particles, slash trails
// and floating numbers, with the health-bar, kill-feed and team colours and the team and king
// icons. A component of the "GameDataContainer" template; nothing changes it while a match runs.
#include <array>
#include <memory>

#include "game/core/ActorEnums.h"
#include "game/core/Singleton.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Sprite.h"

namespace VDR {

class VisualEffectsContainer : public engine::Behaviour {
public:
    using Color = engine::Color;
    static constexpr Color kGreen{0, 1, 0, 1};

    Color allyNameColor = kGreen;
    Color enemyNameColor = Color::red;
    Color ownHealthBarColor = Color::white;
    Color allyHealthBarColor = Color::white;
    Color neutralHealthBarColor = Color::white;
    Color enemyHealthBarColor = Color::white;
    Color hitColorPhysical = Color::white, hitColorArcane = Color::white, hitColorFire = Color::white,
          hitColorFrost = Color::white, hitColorNature = Color::white, hitColorHoly = Color::white,
          hitColorShadow = Color::white, hitColorHealing = kGreen;
    Color slashColorPhysical = Color::white, slashColorArcane = Color::white, slashColorFire = Color::white,
          slashColorFrost = Color::white, slashColorNature = Color::white, slashColorHoly = Color::white,
          slashColorShadow = Color::white, slashColorHealing = kGreen;
    Color damageNumberColorPhysical = Color::white, damageNumberColorArcane = Color::white,
          damageNumberColorFire = Color::white, damageNumberColorFrost = Color::white,
          damageNumberColorNature = Color::white, damageNumberColorHoly = Color::white,
          damageNumberColorShadow = Color::white, damageNumberColorHealing = kGreen;
    Color uiLifeTimeColor = Color::grey;
    Color redTeamColor = Color::clear;
    Color blueTeamColor = Color::clear;
    // Plain images until the template gives its own, so an avatar always has a picture.
    std::shared_ptr<engine::Sprite> redTeamIcon = Icon("TeamRedEmblem");
    std::shared_ptr<engine::Sprite> blueTeamIcon = Icon("TeamBlueEmblem");
    std::shared_ptr<engine::Sprite> redKingIcon = Icon("KingRedEmblem");
    std::shared_ptr<engine::Sprite> blueKingIcon = Icon("KingBlueEmblem");

    // The type's colour; the Physical one for a value outside the eight types.
    Color GetHitColor(DamageType type) const { return Lookup(hitColors_, type); }
    Color GetSlashColor(DamageType type) const { return Lookup(slashColors_, type); }
    Color GetDamageNumberColor(DamageType type) const { return Lookup(damageNumberColors_, type); }
    Color GetLifeTimeColor() const { return uiLifeTimeColor; }

    // The scene's container, else one made from the "GameDataContainer" template and kept across
    // scene loads. A template that fails is logged once and not tried again: a bare container
    // with the values above stands in.
    static VisualEffectsContainer* GetInstance();

private:
    using Table = std::array<Color, 8>;
    void BuildColorMaps();
    static Color Lookup(const Table& table, DamageType type) {
        const auto i = static_cast<unsigned>(type);
        return table[i < table.size() ? i : 0];
    }
    // The content's picture of that name: a blank texture of its own would draw as a white square.
    static std::shared_ptr<engine::Sprite> Icon(const char* name) { return engine::Sprite::Named(name); }

    Table hitColors_{}, slashColors_{}, damageNumberColors_{};
};

}  // namespace VDR
