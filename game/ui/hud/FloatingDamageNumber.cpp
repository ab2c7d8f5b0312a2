#include "game/ui/hud/FloatingDamageNumber.h"

#include <cmath>

#include "game/core/ObjectPoolExtensions.h"
#include "game/core/UpdateManager.h"
#include "game/scene/VisualEffectsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/Camera.h"

namespace VDR {

void FloatingDamageNumber::OnEnable() {
    FloatingDamageNumberBase::OnEnable();
    UpdateManager::RegisterUpdate(this);
}

void FloatingDamageNumber::OnDisable() {
    UpdateManager::UnregisterUpdate(this);
    FloatingDamageNumberBase::OnDisable();
}

void FloatingDamageNumber::Initialize(int actorId, const Vector3& position, float amount, float factor,
                                      DamageType type, const Vector3& start, const Vector3& end,
                                      const Vector3& anchor) {
    ownerActorId = actorId;
    worldPosition = position;
    total = amount;
    sizeFactor = factor;
    startOffset = start;
    endOffset = end;
    screenAnchor = anchor;
    startTime = engine::Time::time();
    if (!colored_ || type != damageType)
        if (engine::Text* t = text.TryGet())
            t->SetColor(VisualEffectsContainer::GetInstance()->GetDamageNumberColor(type));
    colored_ = true;
    damageType = type;
    transform()->SetLocalScale(Vector3::one);
    if (engine::CanvasGroup* g = canvasGroup.TryGet()) g->SetAlpha(1);
    animationTime = 0;
    transform()->SetPosition(screenAnchor);
    Redraw();
}

void FloatingDamageNumber::AddValue(float amount, float /*factor*/) {
    total += amount;
    animationTime = 0;
    Redraw();
}

void FloatingDamageNumber::Redraw() {
    engine::Text* t = text.TryGet();
    if (!t) return;
    t->SetFontSize(sizeFactor < 0.8f ? fontSizeSmall : sizeFactor > 1.2f ? fontSizeLarge : fontSizeNormal);
    const long long whole = static_cast<long long>(std::fabs(total));
    shown_ = total > 0 ? std::to_string(whole) : "+" + std::to_string(whole);
    t->SetText(shown_);
}

engine::Vector3 FloatingDamageNumber::GetScreenAnchor() {
    const engine::Camera* camera = engine::Camera::main();
    const float share = displayTime > 0 ? std::min(animationTime / displayTime, 1.0f) : 1;
    const Vector3 base = camera ? camera->WorldToScreenPoint(worldPosition) : screenAnchor - startOffset;
    screenAnchor = base + Vector3::Lerp(startOffset, endOffset, share);
    transform()->SetPosition(screenAnchor);
    return screenAnchor;
}

void FloatingDamageNumber::Tick() {
    animationTime += engine::Time::deltaTime();
    GetScreenAnchor();
    if (engine::CanvasGroup* g = canvasGroup.TryGet())
        g->SetAlpha(displayTime > 0 ? 2 * (1 - animationTime / displayTime) : 0);
    if (animationTime >= displayTime) ObjectPoolExtensions::Recycle(gameObject());
}

VDR_COMPONENT(FloatingDamageNumber, text, canvasGroup, fontSizeSmall, fontSizeNormal, fontSizeLarge,
              displayTime);

}  // namespace VDR
