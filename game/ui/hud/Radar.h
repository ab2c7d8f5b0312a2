#pragma once
// The HUD's circular minimap: the scene's map picture moves opposite to the local player and
// turns with the camera's heading, and every actor has an icon at its horizontal offset from the
// local player, pinned to the rim beyond 0.9 of the range, coloured by its relation to the local
// player and sized by its type. Every static call does nothing without a radar.
#include <map>
#include <string>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/core/IUpdatable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace VDR {

class RadarArrow : public engine::Behaviour {
public:
    engine::Ref<engine::Image> arrowImage;
    engine::Ref<engine::Transform> arrowTransform;
    engine::Ref<engine::GameObject> arrowGameObject;
    engine::Ref<engine::Transform> targetTransform;
    int actorId = 0;

    void Setup(engine::Transform* target, int actorId, const std::string& sprite, const engine::Color& color,
               float size);
};

class Radar : public engine::Behaviour, public IUpdatable {
public:
    static constexpr float kRimFraction = 0.9f;

    float radarRange = 25;
    engine::TemplateRef arrowPrefab;
    engine::Ref<engine::RectTransform> radarFrame;
    engine::Ref<engine::Transform> radarTransform;
    engine::Ref<engine::Transform> minimapRotateTransform;
    engine::Ref<engine::Transform> minimapMoveTransform;
    engine::Color colorSamePlayerId{0, 0, 0, 0}, colorSameTeamId{0, 0, 0, 0}, colorEnemy{0, 0, 0, 0},
        colorNeutral{0, 0, 0, 0};
    std::string spriteDefault, spritePlayer, spriteKing, spriteBoss;  // sprite names

    float cameraYaw = 0;
    engine::Vector3 lastPlayerPosition;
    float pixelsPerUnit = 0, edgeRadius = 0;

    static Radar* Instance();
    static void AddActor(const ActorData& actor);
    static void RemoveActor(const ActorData& actor);
    static void UpdateActorColor(const ActorData& actor);
    // Every icon, after the local team changed.
    static void RefreshColors();

    engine::Color GetArrowColor(const ActorData& actor) const;
    RadarArrow* ArrowOf(const ActorData& actor) const;
    std::size_t arrowCount() const { return arrows_.size(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;

private:
    struct Entry {
        engine::Ref<const ActorData> actor;
        engine::Ref<RadarArrow> arrow;
    };
    void MakeArrow(const ActorData& actor);
    void Recolour(const ActorData& actor, RadarArrow& arrow) const;

    // The picture of the arena's walls and floor seen from above, over the world square the map's
    // image covers: drawn once the arena stands, in place of the scene's generic map icon.
    void DrawArenaMap();

    engine::Vector2 mapOffset_;
    bool mapDrawn_ = false;
    float edgeRadiusSqr_ = 0;
    std::vector<engine::Ref<RadarArrow>> arrows_;
    std::map<const ActorData*, Entry> arrowsByActor_;
};

}  // namespace VDR
