/*
 * Plays a timed fade and spin on a pooled object and recycles it when the time runs out. Enabling
 * registers it for ticks, and Attach must follow each spawn to place it and restart flashTimer.
 */
#include "game/ui/input/ButtonFlashEffect.h"

#include "game/core/ObjectPoolExtensions.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"

namespace VDR {

void ButtonFlashEffect::Awake() {
    // A template names its own root's parts by leaving them unset.
    if (!rectTransform) rectTransform = gameObject()->GetComponent<engine::RectTransform>();
    if (!canvasGroup) canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
}

void ButtonFlashEffect::OnEnable() {
    UpdateManager::RegisterUpdate(this);
}

void ButtonFlashEffect::OnDisable() {
    UpdateManager::UnregisterUpdate(this);
}

void ButtonFlashEffect::Attach(engine::RectTransform* parent) {
    // A reused flash comes back with its timer run out and would be recycled on its next tick
    // without this. It is set before the rect check, so a flash without a rect still gets its full
    // time.
    flashTimer = flashTimeMax;
    engine::RectTransform* rect = rectTransform.TryGet();
    if (!rect) return;
    rect->SetParent(parent, false);
    rect->SetLocalScale({1, 1, 1});
    // The anchors span the parent and the offsets reach 90 units past each side, so a parent 200
    // wide gives a flash 380 wide.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetOffsetMin({-90, -90});
    rect->SetOffsetMax({90, 90});
}

void ButtonFlashEffect::Tick() {
    const float dt = engine::Time::deltaTime();
    flashTimer -= dt;
    if (flashTimer < 0) {
        ObjectPoolExtensions::Recycle(gameObject());
        return;
    }
    // With a maximum of 1, a quarter second leaves an alpha of 0.75. The test prevents 0 / 0 when
    // the maximum is 0 and no time has passed.
    if (engine::CanvasGroup* group = canvasGroup.TryGet())
        group->SetAlpha(flashTimeMax > 0 ? flashTimer / flashTimeMax : 0);
    if (engine::RectTransform* rect = rectTransform.TryGet())
        rect->Rotate(engine::Vector3::forward, rotationSpeed * dt, engine::Space::Self);
}

VDR_COMPONENT(ButtonFlashEffect, flashTimeMax, rotationSpeed, canvasGroup, rectTransform);
VDR_FIELD_RANGE(ButtonFlashEffect, flashTimeMax, 0, 3600);
VDR_FIELD_RANGE(ButtonFlashEffect, rotationSpeed, -36000, 36000);

}  // namespace VDR
