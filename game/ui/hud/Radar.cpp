#include "game/ui/hud/Radar.h"

#include <algorithm>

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
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace VDR {

namespace {
bool LargeIcon(ActorType type) {
    return type == ActorType::Boss || type == ActorType::King;
}
}  // namespace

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
    const float h = 0.5f * (radarFrame.TryGet() ? radarFrame->rect().width : 0.0f);
    edgeRadius = kRimFraction * h;
    edgeRadiusSqr_ = edgeRadius * edgeRadius;
    pixelsPerUnit = radarRange > 0 ? h / radarRange : 0;
    if (const SceneData* scene = Session::ActiveSceneData()) {
        if (engine::Transform* map = minimapMoveTransform.TryGet()) {
            ShowSprite(map->gameObject()->GetComponent<engine::Image>(), scene->minimapSprite);
            const float scale = radarRange > 0 ? 100 / (2 * radarRange) * scene->minimapScale : 0;
            map->SetLocalScale({scale, scale, scale});
        }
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

engine::Color Radar::GetArrowColor(const ActorData& actor) const {
    if (actor.playerId == Session::LocalPlayerId()) return colorSamePlayerId;
    if (actor.teamId == Session::LocalTeamId()) return colorSameTeamId;
    if (actor.teamId == GameConstants::NEUTRAL_TEAM_ID) return colorNeutral;
    return colorEnemy;
}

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
        if (engine::Transform* t = arrow->arrowTransform.TryGet()) t->SetAsFirstSibling();
    }
    arrow->Setup(actor.actorTransform.TryGet(), actor.actorId, *sprite, GetArrowColor(actor), size);
    arrows_.push_back(arrow);
    arrowsByActor_[&actor] = Entry{&actor, arrow};
}

void Radar::RemoveActor(const ActorData& actor) {
    Radar* r = Instance();
    if (!r) return;
    auto it = r->arrowsByActor_.find(&actor);
    if (it == r->arrowsByActor_.end()) return;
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
        if (actor && arrow) r->Recolour(*actor, *arrow);
    }
}

void Radar::Tick() {
    if (const ActorData* player = PlayerSpawner::LocalPlayer())
        if (const engine::Transform* t = player->actorTransform.TryGet()) lastPlayerPosition = t->position();
    // The camera's parent (the pivot) turns with the rig; without a camera the last heading stays.
    if (const engine::Transform* camera = GameCamera::GetCameraTransform())
        cameraYaw = (camera->parent() ? camera->parent() : camera)->eulerAngles().y;
    const engine::Quaternion heading = engine::Quaternion::Euler({0, 0, cameraYaw});
    if (engine::Transform* t = radarTransform.TryGet()) t->SetLocalRotation(heading);
    if (engine::Transform* t = minimapMoveTransform.TryGet())
        t->SetLocalPosition({-(lastPlayerPosition.x - mapOffset_.x) * pixelsPerUnit,
                             -(lastPlayerPosition.z - mapOffset_.y) * pixelsPerUnit, 0});
    if (engine::Transform* t = minimapRotateTransform.TryGet()) t->SetLocalRotation(heading);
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
        if (v.sqrMagnitude() > edgeRadiusSqr_) v = v.normalized() * edgeRadius;
        icon->SetLocalPosition({v.x, v.y, 0});
    }
}

VDR_COMPONENT(RadarArrow, arrowImage, arrowTransform, arrowGameObject);
VDR_REQUIRED_REFS(RadarArrow, arrowImage, arrowTransform);
VDR_COMPONENT(Radar, radarRange, arrowPrefab, radarFrame, radarTransform, minimapRotateTransform,
              minimapMoveTransform, colorSamePlayerId, colorSameTeamId, colorEnemy, colorNeutral,
              spriteDefault, spritePlayer, spriteKing, spriteBoss);
VDR_FIELD_RANGE(Radar, radarRange, 0.01, 100000);

}  // namespace VDR
