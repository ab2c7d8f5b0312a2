/*
 * Turns hits and kills into feedback on the HUD. The static calls pass to the current instance,
 * which restarts a flash by zeroing its elapsed time; Tick, registered with UpdateManager while
 * the component is enabled, fades it and switches its picture off. A hit with a number first looks
 * through liveNumbers, the list the numbers keep themselves, for one that can absorb it, and
 * spawns a pooled copy only when none fits.
 */
#include "game/scene/DamageVisualizer.h"

#include <algorithm>

#include "game/core/ObjectPoolExtensions.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Screen.h"

namespace VDR {

namespace {
constexpr float kDamageIndicatorDuration = 0.5f;
// Far outside the view: a new number places itself on its first frame.
const engine::Vector3 kParking{100000, 0, 0};

std::shared_ptr<engine::Sprite> SpriteNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}
}  // namespace

// The constant exists for its initialiser, which registers the clearing of the shared list, so
// references from before a reset do not carry over.
const bool FloatingDamageNumberBase::kResetRegistered =
    engine::Runtime::OnReset([] { FloatingDamageNumberBase::liveNumbers.clear(); });

float FloatingDamageNumberBase::LayoutUnit() {
    return static_cast<float>(engine::Screen::height()) / 15;
}

// Compares squares to avoid a root: 0.25 is one half squared. On a screen 1080 high the unit is
// 72, so points less than 36 apart are near.
bool FloatingDamageNumberBase::IsNear(const Vector3& a, const Vector3& b) {
    const float unit = LayoutUnit();
    return (a - b).sqrMagnitude() < unit * unit * 0.25f;
}

void FloatingDamageNumberBase::ComputePlacement(const Vector3& position, DamageType type,
                                                Vector3& startOffset, Vector3& endOffset,
                                                Vector3& screenPoint) {
    const float unit = LayoutUnit();
    // At a height of 1080 the unit is 72: a physical number starts about 41 right and 72 up, and
    // ends 216 up on the same side.
    const float side = (type == DamageType::Physical ? 1 : -1) * unit / 1.75f;
    startOffset = {side, unit, 0};
    endOffset = {side, 3 * unit, 0};
    const engine::Camera* camera = engine::Camera::main();
    // The point already includes the start offset; the zero used without a camera does not.
    screenPoint = camera ? camera->WorldToScreenPoint(position) + startOffset : Vector3::zero;
}

void FloatingDamageNumberBase::OnEnable() {
    liveNumbers.emplace_back(this);
}

void FloatingDamageNumberBase::OnDisable() {
    // Erasing keeps the others in order, which matters because DoShowDamage gives a hit to the
    // first number that fits.
    auto it = std::find_if(liveNumbers.begin(), liveNumbers.end(),
                           [&](const auto& n) { return n.TryGet() == this; });
    if (it != liveNumbers.end()) liveNumbers.erase(it);
}

void DamageVisualizer::Awake() {
    // The picture sits on the same object as its canvas group: the group carries the fade, the
    // image is switched on and off.
    if (engine::CanvasGroup* g = damageIndicatorCanvasGroup.TryGet())
        damageIndicatorImage = g->gameObject()->GetComponent<engine::Image>();
    if (engine::CanvasGroup* g = killIndicatorCanvasGroup.TryGet())
        killIndicatorImage = g->gameObject()->GetComponent<engine::Image>();
    spriteFragged_ = SpriteNamed(killIndicatorSpriteFragged);
    spriteKnocked_ = SpriteNamed(killIndicatorSpriteKnocked);
    if (floatingDamageNumberPrefab)
        ObjectPoolExtensions::CreatePool(PoolTemplate(floatingDamageNumberPrefab), 0);
}

void DamageVisualizer::OnEnable() {
    instance_ = this;
    UpdateManager::RegisterUpdate(this);
}

void DamageVisualizer::OnDisable() {
    // A second HUD enabled since keeps its place.
    if (instance_.TryGet() == this) instance_.Reset();
    UpdateManager::UnregisterUpdate(this);
    // Ends both flashes, so enabling the HUD again does not resume one halfway; the elapsed times
    // can stay, as the next flash zeroes its own.
    damageIndicatorActive = killIndicatorActive = false;
    if (engine::Image* i = damageIndicatorImage.TryGet()) i->SetEnabled(false);
    if (engine::Image* i = killIndicatorImage.TryGet()) i->SetEnabled(false);
}

void DamageVisualizer::ShowDamage(bool flash, int actorId, const engine::Vector3& position, bool showNumber,
                                  float amount, float sizeFactor, DamageType type) {
    if (DamageVisualizer* v = Instance())
        v->DoShowDamage(flash, actorId, position, showNumber, amount, sizeFactor, type);
}

void DamageVisualizer::ShowKillIndicator(bool knocked) {
    if (DamageVisualizer* v = Instance()) v->DoShowKillIndicator(knocked);
}

void DamageVisualizer::DoShowDamage(bool flash, int actorId, const engine::Vector3& position, bool showNumber,
                                    float amount, float sizeFactor, DamageType type) {
    damageIndicatorDuration = kDamageIndicatorDuration;
    if (flash) {
        if (!damageIndicatorActive) {
            damageIndicatorActive = true;
            if (engine::Image* i = damageIndicatorImage.TryGet()) i->SetEnabled(true);
        }
        // Zeroed outside the inner test, so a hit during a running flash starts it over.
        damageIndicatorElapsed = 0;
    }
    if (!showNumber) return;
    engine::Vector3 startOffset, endOffset, screenPoint;
    FloatingDamageNumberBase::ComputePlacement(position, type, startOffset, endOffset, screenPoint);
    const float now = engine::Time::time();
    // Dead references and numbers of other actors or types are passed over; among the rest the
    // earliest enabled one that qualifies takes the hit and ends the search.
    for (const auto& ref : FloatingDamageNumberBase::liveNumbers) {
        FloatingDamageNumberBase* n = ref.TryGet();
        if (!n || n->OwnerId != actorId || n->damageType != type) continue;
        // One started this frame always takes the hit; an older one only while it is still near.
        if (n->StartTime < now && !FloatingDamageNumberBase::IsNear(n->GetScreenPosition(), screenPoint))
            continue;
        n->AddValue(amount, sizeFactor);
        currentNumber = n;
        return;
    }
    if (!floatingDamageNumberPrefab) return;
    engine::GameObject* go = ObjectPoolExtensions::Spawn(PoolTemplate(floatingDamageNumberPrefab), kParking);
    FloatingDamageNumberBase* n = go ? go->GetComponent<FloatingDamageNumberBase>() : nullptr;
    currentNumber = n;
    if (n)
        n->Show(actorId, position, amount, sizeFactor, type, startOffset, endOffset, screenPoint);
    else if (go)
        ObjectPoolExtensions::Recycle(go);  // a copy without a number would stay spawned for good
}

void DamageVisualizer::DoShowKillIndicator(bool knocked) {
    killIndicatorActive = true;
    if (engine::Image* i = killIndicatorImage.TryGet()) {
        i->SetEnabled(true);
        i->SetSprite(knocked ? spriteKnocked_ : spriteFragged_);
        i->SetColor(knocked ? killIndicatorColorKnocked : killIndicatorColorFragged);
    }
    killIndicatorElapsed = 0;
}

// The flag and the elapsed time are references to the caller's fields, so one routine runs both
// flashes. With a duration of 0.5 the alpha is set to 2 at 0, 1 at 0.25 and 0.5 at 0.375. Time is
// added after the alpha is set, so the first tick shows the start of the flash. A duration of zero
// never reaches the division: the first tick switches the picture off.
void DamageVisualizer::TickIndicator(bool& active, float& elapsed, float duration, engine::CanvasGroup* group,
                                     engine::Image* image) {
    if (!active) return;
    if (elapsed < duration) {
        if (group) group->SetAlpha(2 * (1 - elapsed / duration));
        elapsed += engine::Time::deltaTime();
        return;
    }
    if (image) image->SetEnabled(false);
    active = false;
}

void DamageVisualizer::Tick() {
    if (!damageIndicatorActive && !killIndicatorActive) return;
    TickIndicator(damageIndicatorActive, damageIndicatorElapsed, damageIndicatorDuration,
                  damageIndicatorCanvasGroup.TryGet(), damageIndicatorImage.TryGet());
    TickIndicator(killIndicatorActive, killIndicatorElapsed, killIndicatorDuration,
                  killIndicatorCanvasGroup.TryGet(), killIndicatorImage.TryGet());
}

VDR_COMPONENT(DamageVisualizer, damageIndicatorCanvasGroup, killIndicatorCanvasGroup,
              floatingDamageNumberPrefab, killIndicatorColorFragged, killIndicatorColorKnocked,
              killIndicatorSpriteFragged, killIndicatorSpriteKnocked);

}  // namespace VDR
