/*
 * Keeps one pooled icon per actor and redraws the minimap around the local player on every tick.
 * Awake works out the pixels per metre and the rim radius that Tick and DrawArenaMap depend on.
 * The static calls find the radar and change two collections that must stay in step: a list that
 * Tick walks and a map from actor to icon for lookups. Tick reads the player's position and the
 * camera's heading first, then moves and turns the map and places the icons from them. The arena
 * picture is drawn once, from a tick and not from Awake.
 */
#include "game/ui/hud/Radar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/core/GameConstants.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/core/Session.h"
#include "game/core/Singleton.h"
#include "game/core/UpdateManager.h"
#include "game/data/SceneData.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/camera/GameCamera.h"
#include "game/ui/hud/HudSprite.h"
#include "platform/engine/Fields.h"
#include "platform/engine/FramesShown.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"

namespace VDR {

namespace {
bool LargeIcon(ActorType type) {
    return type == ActorType::Boss || type == ActorType::King;
}
}  // namespace

// Icons come from a pool and may have served another actor, so sprite, colour, scale and target
// are all set anew. The target may be null; Tick then leaves the icon where it is.
void RadarArrow::Setup(engine::Transform* target, int id, const std::string& sprite,
                       const engine::Color& color, float size) {
    if (engine::Image* i = arrowImage.TryGet()) {
        ShowSprite(i, sprite);
        i->SetColor(color);
    }
    if (engine::Transform* t = arrowTransform.TryGet()) t->SetLocalScale({size, size, size});
    targetTransform = target;
    actorId = id;
}

Radar* Radar::Instance() {
    return FindSingleton(KeptInstance<Radar>());
}

void Radar::Awake() {
    if (arrowPrefab) ObjectPoolExtensions::CreatePool(PoolTemplate(arrowPrefab), 1);
    // Half the frame's width stands for radarRange metres. A frame 200 wide with a range of 25
    // gives h = 100, a rim at 90 and 4 pixels per metre, so icons stop at the rim from 22.5 metres
    // on. Without a frame all of these are 0 and every icon stays in the centre.
    const float h = 0.5f * (radarFrame.TryGet() ? radarFrame->rect().width : 0.0f);
    edgeRadius = kRimFraction * h;
    edgeRadiusSqr_ = edgeRadius * edgeRadius;
    pixelsPerUnit = radarRange > 0 ? h / radarRange : 0;
    if (const SceneData* scene = Session::ActiveSceneData()) {
        if (engine::Transform* map = minimapMoveTransform.TryGet()) {
            ShowSprite(map->gameObject()->GetComponent<engine::Image>(), scene->minimapSprite);
            // With a range of 25 and a minimapScale of 1 this gives 2; a range of 50 gives 1, so
            // the picture shrinks as the range grows.
            const float scale = radarRange > 0 ? 100 / (2 * radarRange) * scene->minimapScale : 0;
            map->SetLocalScale({scale, scale, scale});
        }
        // A point on the ground: x is world x and y is world z. The map sits at local zero when
        // the player stands there.
        mapOffset_ = scene->minimapOffset;
    }
    KeptInstance<Radar>() = this;
}

void Radar::OnEnable() {
    UpdateManager::RegisterUpdate(this);
}

void Radar::OnDisable() {
    UpdateManager::UnregisterUpdate(this);
    if (KeptInstance<Radar>().TryGet() == this) KeptInstance<Radar>().Reset();
}

// The order matters: the local player also belongs to the local team, so his own number is tested
// first. The neutral test comes after the team test, so a neutral team that is also the local one
// gets the team colour.
engine::Color Radar::GetArrowColor(const ActorData& actor) const {
    if (actor.playerId == Session::LocalPlayerId()) return colorSamePlayerId;
    if (actor.teamId == Session::LocalTeamId()) return colorSameTeamId;
    if (actor.teamId == GameConstants::NEUTRAL_TEAM_ID) return colorNeutral;
    return colorEnemy;
}

// The key is a bare address, which a new actor may get after an old one is gone. The entry counts
// only if its reference still leads to this same actor.
RadarArrow* Radar::ArrowOf(const ActorData& actor) const {
    auto it = arrowsByActor_.find(&actor);
    return it != arrowsByActor_.end() && it->second.actor.TryGet() == &actor ? it->second.arrow.TryGet()
                                                                             : nullptr;
}

void Radar::Recolour(const ActorData& actor, RadarArrow& arrow) const {
    if (engine::Image* i = arrow.arrowImage.TryGet()) i->SetColor(GetArrowColor(actor));
}

void Radar::AddActor(const ActorData& actor) {
    Radar* r = Instance();
    if (!r) return;
    // One icon per actor: a second add recolours the icon it has.
    if (RadarArrow* arrow = r->ArrowOf(actor)) {
        r->Recolour(actor, *arrow);
        return;
    }
    r->MakeArrow(actor);
}

void Radar::MakeArrow(const ActorData& actor) {
    if (!arrowPrefab) return;
    if (auto it = arrowsByActor_.find(&actor); it != arrowsByActor_.end()) {  // a gone actor's entry
        // Goes by identity, because TryGet gives null for each icon that is gone and could not
        // tell two of them apart. The map entry is erased last, since this line and the next still
        // read from it.
        std::erase_if(arrows_, [&](const auto& a) { return a.identity() == it->second.arrow.identity(); });
        if (RadarArrow* old = it->second.arrow.TryGet()) ObjectPoolExtensions::Recycle(old->gameObject());
        arrowsByActor_.erase(it);
    }
    engine::GameObject* go = ObjectPoolExtensions::Spawn(PoolTemplate(arrowPrefab), radarTransform.TryGet());
    RadarArrow* arrow = go ? go->GetComponent<RadarArrow>() : nullptr;
    if (!arrow) {  // the content check refuses such templates
        if (go) ObjectPoolExtensions::Recycle(go);
        return;
    }
    // A pooled object may still carry the place and turn of its last use.
    go->transform()->SetLocalPosition({0, 0, 0});
    go->transform()->SetLocalRotation(engine::Quaternion::identity);
    const std::string* sprite = &spriteDefault;
    float size = 1;
    switch (actor.actorType) {
        case ActorType::Player:
            sprite = &spritePlayer;
            break;
        case ActorType::Boss:
            sprite = &spriteBoss;
            break;
        case ActorType::King:
            sprite = &spriteKing;
            break;
        default:
            break;
    }
    if (LargeIcon(actor.actorType)) {
        size = 2;
        // Siblings are drawn in order, so the double-size icon goes first and lies beneath the
        // small ones instead of covering them.
        if (engine::Transform* t = arrow->arrowTransform.TryGet()) t->SetAsFirstSibling();
    }
    arrow->Setup(actor.actorTransform.TryGet(), actor.actorId, *sprite, GetArrowColor(actor), size);
    arrows_.push_back(arrow);
    arrowsByActor_[&actor] = Entry{&actor, arrow};
}

// Looks up by address alone, without ArrowOf's check, so the entry goes even if its reference no
// longer leads to the actor. An actor without an icon is ignored.
void Radar::RemoveActor(const ActorData& actor) {
    Radar* r = Instance();
    if (!r) return;
    auto it = r->arrowsByActor_.find(&actor);
    if (it == r->arrowsByActor_.end()) return;
    // Copied because erasing the entry on the next line destroys the one in the map, and the icon
    // is still needed to clear the list and go back to the pool.
    engine::Ref<RadarArrow> arrow = it->second.arrow;
    r->arrowsByActor_.erase(it);
    std::erase_if(r->arrows_, [&](const auto& a) { return a.identity() == arrow.identity(); });
    if (RadarArrow* live = arrow.TryGet()) ObjectPoolExtensions::Recycle(live->gameObject());
}

void Radar::UpdateActorColor(const ActorData& actor) {
    if (Radar* r = Instance())
        if (RadarArrow* arrow = r->ArrowOf(actor)) r->Recolour(actor, *arrow);
}

void Radar::RefreshColors() {
    Radar* r = Instance();
    if (!r) return;
    for (auto& [key, entry] : r->arrowsByActor_) {
        const ActorData* actor = entry.actor.TryGet();
        RadarArrow* arrow = entry.arrow.TryGet();
        // An entry whose actor or icon is gone is passed over but not removed here.
        if (actor && arrow) r->Recolour(*actor, *arrow);
    }
}

// Finds the highest box top under each cell of a square grid and turns the heights into shades.
// The flag is set before any check, so there is one attempt only: if something is missing, the
// image keeps the sprite it had.
void Radar::DrawArenaMap() {
    mapDrawn_ = true;
    engine::Transform* map = minimapMoveTransform.TryGet();
    auto* image = map ? map->gameObject()->GetComponent<engine::Image>() : nullptr;
    const auto* rect = map ? dynamic_cast<const engine::RectTransform*>(map) : nullptr;
    if (!image || !rect || pixelsPerUnit <= 0) return;
    // An image 100 wide at scale 2, with 4 pixels per metre, covers 50 metres of the world.
    const float side = rect->rect().width * map->localScale().x / pixelsPerUnit;  // metres
    // Written this way round so that a side that is not a number is turned away as well.
    if (!(side > 0)) return;
    // The walls and floor: solid boxes of the static layer, each with its way from the world into
    // its own frame and its top.
    struct Box {
        engine::Matrix4x4 toLocal;
        engine::Vector3 low, high;
        float top;
    };
    std::vector<Box> boxes;
    for (const engine::BoxCollider* c : engine::FindObjectsOfType<engine::BoxCollider>()) {
        if (c->isTrigger() || !c->enabled() || c->gameObject()->layer() != 0) continue;
        const engine::Vector3 half = c->size() * 0.5f;
        float top = -std::numeric_limits<float>::infinity();
        // A box may be turned any way, so its highest point can be any of the eight corners; each
        // one is taken to world space and the greatest height kept.
        for (const float sx : {-1.f, 1.f})
            for (const float sy : {-1.f, 1.f})
                for (const float sz : {-1.f, 1.f})
                    top = std::max(
                        top, c->transform()
                                 ->TransformPoint(c->center() +
                                                  engine::Vector3{sx * half.x, sy * half.y, sz * half.z})
                                 .y);
        boxes.push_back({c->transform()->worldToLocalMatrix(), c->center() - half, c->center() + half, top});
    }
    if (boxes.empty()) return;
    constexpr int kTexels = 96;
    std::vector<float> tops(kTexels * kTexels, -std::numeric_limits<float>::infinity());
    float lowest = std::numeric_limits<float>::infinity(), highest = -lowest;
    for (int j = 0; j < kTexels; ++j)
        for (int i = 0; i < kTexels; ++i) {
            // Samples the centre of each cell. With a side of 50 the first column lies 24.74
            // metres below the offset and the last 24.74 above it.
            const float x = mapOffset_.x + ((static_cast<float>(i) + 0.5f) / kTexels - 0.5f) * side;
            const float z = mapOffset_.y + ((static_cast<float>(j) + 0.5f) / kTexels - 0.5f) * side;
            float& top = tops[static_cast<size_t>(j * kTexels + i)];
            for (const Box& b : boxes) {
                // A box no higher than what was already found cannot change the cell, so the
                // matrix work is skipped. The result does not depend on the order of the boxes.
                if (b.top <= top) continue;
                // At the box's own height, so a box standing on end is read across its footprint.
                const engine::Vector3 at = b.toLocal.MultiplyPoint3x4({x, b.top - 0.01f, z});
                if (at.x >= b.low.x && at.x <= b.high.x && at.z >= b.low.z && at.z <= b.high.z) top = b.top;
            }
            // Cells over no box stay at minus infinity and must not count towards the range of
            // heights.
            if (std::isfinite(top)) lowest = std::min(lowest, top), highest = std::max(highest, top);
        }
    if (!std::isfinite(lowest)) return;
    // The map's colour, the floor faint and what stands higher brighter, nothing where there is no
    // ground.
    const engine::Color ink{0.6f, 0.66f, 0.72f, 1};
    std::vector<engine::Color32> texels(tops.size(), engine::Color32(0, 0, 0, 0));
    for (size_t n = 0; n < tops.size(); ++n) {
        if (!std::isfinite(tops[n])) continue;
        // On nearly flat ground, with 0.1 or less between lowest and highest, every cell counts as
        // floor, which also avoids dividing by almost nothing.
        const float rise = highest - lowest > 0.1f ? (tops[n] - lowest) / (highest - lowest) : 0;
        // Opacity runs from 0.35 at the lowest top to 0.95 from half the height range up. With
        // heights from 0 to 4, a top at 1 has a rise of 0.25 and gets 0.65.
        texels[n] =
            engine::Color32(engine::Color{ink.r, ink.g, ink.b, 0.35f + 0.6f * std::min(1.f, 2 * rise)});
    }
    auto texture = std::make_shared<engine::Texture2D>("arena map", kTexels, kTexels);
    texture->SetPixels32(std::move(texels));
    image->SetSprite(engine::Sprite::Create(std::move(texture), "arena map"));
}

void Radar::Tick() {
    if (!mapDrawn_ && engine::FramesShown::Get()) DrawArenaMap();
    // Without a local player the last position stays, so the map and icons do not jump to the
    // origin.
    if (const ActorData* player = PlayerSpawner::LocalPlayer())
        if (const engine::Transform* t = player->actorTransform.TryGet()) lastPlayerPosition = t->position();
    // The camera's parent (the pivot) turns with the rig; without a camera the last heading stays.
    if (const engine::Transform* camera = GameCamera::GetCameraTransform())
        cameraYaw = (camera->parent() ? camera->parent() : camera)->eulerAngles().y;
    // The heading turns the whole dial. At a yaw of 90 the camera looks along world x, and an
    // actor in that direction, placed to the right, is turned up to the top.
    const engine::Quaternion heading = engine::Quaternion::Euler({0, 0, cameraYaw});
    if (engine::Transform* t = radarTransform.TryGet()) t->SetLocalRotation(heading);
    // The map moves against the player: 10 metres beyond the offset along x, at 4 pixels per
    // metre, puts it at -40.
    if (engine::Transform* t = minimapMoveTransform.TryGet())
        t->SetLocalPosition({-(lastPlayerPosition.x - mapOffset_.x) * pixelsPerUnit,
                             -(lastPlayerPosition.z - mapOffset_.y) * pixelsPerUnit, 0});
    if (engine::Transform* t = minimapRotateTransform.TryGet()) t->SetLocalRotation(heading);
    // The opposite turn, which cancels that of the parent so the icons stay upright on screen.
    const engine::Quaternion upright = engine::Quaternion::Euler({0, 0, -cameraYaw});
    for (std::size_t i = 0; i < arrows_.size(); ++i) {
        RadarArrow* arrow = arrows_[i].TryGet();
        engine::Transform* icon = arrow ? arrow->arrowTransform.TryGet() : nullptr;
        if (!icon) continue;
        icon->SetLocalRotation(upright);
        const engine::Transform* target = arrow->targetTransform.TryGet();
        if (!target) continue;
        const engine::Vector3 t = target->position();
        engine::Vector2 v{(t.x - lastPlayerPosition.x) * pixelsPerUnit,
                          (t.z - lastPlayerPosition.z) * pixelsPerUnit};
        // The squared length is compared, so a root is needed only for icons past the rim. With a
        // rim of 90, an actor 30 metres away at 4 pixels per metre is at 120 and is pulled in to
        // 90 in the same direction, while one at 20 metres stays at 80.
        if (v.sqrMagnitude() > edgeRadiusSqr_) v = v.normalized() * edgeRadius;
        icon->SetLocalPosition({v.x, v.y, 0});
    }
}

VDR_COMPONENT(RadarArrow, arrowImage, arrowTransform, arrowGameObject);
VDR_REQUIRED_REFS(RadarArrow, arrowImage, arrowTransform);
VDR_COMPONENT(Radar, radarRange, arrowPrefab, radarFrame, radarTransform, minimapRotateTransform,
              minimapMoveTransform, colorSamePlayerId, colorSameTeamId, colorEnemy, colorNeutral,
              spriteDefault, spritePlayer, spriteKing, spriteBoss);
// Awake divides by this field, so its lower bound lies above zero.
VDR_FIELD_RANGE(Radar, radarRange, 0.01, 100000);

}  // namespace VDR
