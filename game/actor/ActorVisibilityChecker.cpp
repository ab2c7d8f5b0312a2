/*
 * Switches the character's cloak bone chain on or off from three inputs: the renderer's visibility
 * callbacks, the distance to the camera and the chain's own on flag. Initialize stores the
 * references and the squared range. After that the timed Tick and the two callbacks meet in
 * Refresh, which makes the decision and applies it.
 */
#include "game/actor/ActorVisibilityChecker.h"

#include "game/actor/ComponentFinder.h"
#include "game/core/SceneObjects.h"
#include "game/scene/BoneChainPhysics.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

namespace {
constexpr float kRefreshPeriod = 0.5f;
}

void ActorVisibilityChecker::Initialize(ComponentFinder& finder) {
    renderer_ = GetComponent<engine::Renderer>();
    if (engine::Camera* camera =
            SceneObjects::Present() ? SceneObjects::MainCamera() : engine::Camera::main())
        cameraTransform_ = camera->transform();
    components_ = &finder;
    // Squared here so that Refresh can compare without a square root. A range of 15 gives 225, and
    // a later change to range has no effect until Initialize runs again.
    rangeSquared_ = range * range;
}

void ActorVisibilityChecker::Tick() {
    timer_ += engine::Time::deltaTime();
    if (timer_ <= kRefreshPeriod) return;
    timer_ = 0;
    Refresh();
}

void ActorVisibilityChecker::OnBecameVisible() {
    visible = true;
    Refresh();
}

void ActorVisibilityChecker::OnBecameInvisible() {
    visible = false;
    Refresh();
}

void ActorVisibilityChecker::Refresh() {
    ComponentFinder* finder = components_.TryGet();
    BoneChainPhysics* bones = finder ? finder->cloakBoneChain.TryGet() : nullptr;
    // A visibility callback that arrives before Initialize ends here, with visible already
    // recorded for the next Refresh.
    if (!bones) return;
    if (bones->on) {
        const engine::Transform* camera = cameraTransform_.TryGet();
        if (visible && camera) {
            const engine::Transform* body =
                finder->actorTransform ? finder->actorTransform.Get() : transform();
            lastSqrDistance_ = (camera->position() - body->position()).sqrMagnitude();
            inRange = lastSqrDistance_ < rangeSquared_;
        } else {
            inRange = false;
        }
        if (bones->enabled() != inRange) bones->SetEnabled(inRange);
    } else if (bones->enabled()) {
        bones->SetEnabled(false);
    }
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(ActorVisibilityChecker, range);
VDR_FIELD_RANGE(ActorVisibilityChecker, range, 0, 10000);

}  // namespace VDR
