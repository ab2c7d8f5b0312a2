/*
 * Two events choose currentView, and Update moves the camera towards it each frame. The armory
 * event names a slot's view point and the screen event decides whether that view or the start view
 * applies. slotView_ links them, so they may arrive in either order.
 */
#include "game/ui/camera/MenuCamera.h"

#include <algorithm>

#include "game/core/EventsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

MenuCamera* MenuCamera::Instance() {
    if (MenuCamera* live = instance_.TryGet()) return live;
    instance_ = engine::FindObjectOfType<MenuCamera>();
    return instance_.TryGet();
}

void MenuCamera::Start() {
    instance_ = this;
    currentView = startView;
    cameraTransform = transform();
}

void MenuCamera::OnEnable() {
    EventsManager::AddArmoryViewChangedListener({this, &MenuCamera::HandleArmoryViewChanged});
    EventsManager::AddScreenShownListener({this, &MenuCamera::HandleScreenShown});
}

void MenuCamera::OnDisable() {
    instance_.Reset();
    // Must name the same object and method pairs as OnEnable, or the listeners would stay
    // registered.
    EventsManager::RemoveArmoryViewChangedListener({this, &MenuCamera::HandleArmoryViewChanged});
    EventsManager::RemoveScreenShownListener({this, &MenuCamera::HandleScreenShown});
}

void MenuCamera::HandleArmoryViewChanged(int viewIndex, bool smooth) {
    if (viewIndex < 0 || viewIndex >= int(viewPoints.size())) return;
    engine::Transform* view = viewPoints[size_t(viewIndex)].TryGet();
    if (!view) return;
    // Stored even while another screen is shown, so the armory opens on the slot chosen last.
    slotView_ = view;
    // The dummies stand where the slots' views look: the other screens keep the start view, so no
    // dummy stands behind their buttons.
    if (!armoryShown_) return;
    currentView = view;
    // A smooth change is left to Update; otherwise the camera is placed at once.
    if (smooth) return;
    if (engine::Transform* cam = cameraTransform.TryGet())
        cam->SetPositionAndRotation(view->position(), view->rotation());
}

void MenuCamera::HandleScreenShown(ScreenId screenId) {
    armoryShown_ = screenId == ScreenId::ArmoryScreen;
    engine::Transform* slot = slotView_.TryGet();
    currentView = armoryShown_ && slot ? slot : startView.TryGet();
}

void MenuCamera::Update() {
    engine::Transform* cam = cameraTransform.TryGet();
    const engine::Transform* view = currentView.TryGet();
    if (!cam || !view) return;
    // The same share of the remaining way every frame: an ease-out.
    const float t = std::min(engine::Time::deltaTime() * kGlideRate, 1.0f);
    // At rate 5, a 0.02 s frame covers a tenth of the way. Frames beyond 0.2 s are held at the
    // full way, so the camera cannot overshoot.
    cam->SetPositionAndRotation(engine::Vector3::Lerp(cam->position(), view->position(), t),
                                engine::Quaternion::Lerp(cam->rotation(), view->rotation(), t));
}

VDR_COMPONENT(MenuCamera, startView, viewPoints, regularMusicSource, intenseMusicSource);

}  // namespace VDR
