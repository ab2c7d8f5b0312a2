#include "game/combat/bullets/projectiles/BulletMultiplyer.h"

#include <algorithm>
#include <vector>

#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
// Templates whose pools are being prepared, outermost first: a child naming one of them would
// prepare pools forever.
std::vector<const engine::Template*>& Preparing() {
    static std::vector<const engine::Template*> stack;
    return stack;
}
// Child templates of the shots being set up, outermost first.
std::vector<const engine::Template*>& Launching() {
    static std::vector<const engine::Template*> stack;
    return stack;
}
}  // namespace

void BulletMultiplyer::PrewarmHitEffects() {
    Bullet::PrewarmHitEffects();
    if (!childBulletPrefab) return;
    auto& stack = Preparing();
    const engine::Template* child = childBulletPrefab.get();
    if (std::find(stack.begin(), stack.end(), child) != stack.end()) {
        engine::Debug::LogAlways(engine::LogType::Error, "multiplying bullet '" + gameObject()->name() +
                                                             "': its child template '" + child->name() +
                                                             "' multiplies back into itself; no children");
        childBulletPrefab = engine::TemplateRef();
        return;
    }
    stack.push_back(child);
    struct Pop {
        ~Pop() { Preparing().pop_back(); }
    } pop;
    ObjectPoolExtensions::CreatePool(PoolTemplate(childBulletPrefab), 1);
}

void BulletMultiplyer::OnLaunchedHook() {
    Bullet::OnLaunchedHook();
    const int count = childBulletsCount;
    childDamage = count > 0 ? damage / static_cast<float>(count) : 0;
    childForce = count > 0 ? force / static_cast<float>(count) : 0;
    engine::Transform& own = OwnTransform();
    const Vector3 position = own.position();
    const Quaternion rotation = own.rotation();
    // A copy woken after its pool was made missed the check at wake: the shot checks again, so
    // a template that multiplies into itself makes one generation of children, never a loop.
    auto& launching = Launching();
    const engine::Template* child = childBulletPrefab.get();
    if (child && std::find(launching.begin(), launching.end(), child) != launching.end()) {
        engine::Debug::LogAlways(engine::LogType::Error, "multiplying bullet '" + gameObject()->name() +
                                                             "': its child template '" + child->name() +
                                                             "' multiplies back into itself; no children");
        child = nullptr;
    }
    if (child) {
        launching.push_back(child);
        struct Pop {
            ~Pop() { Launching().pop_back(); }
        } pop;
        for (childIndex = 0; childIndex < count; ++childIndex) {
            float pitch = 0, yaw = 0;
            if (chaoticSpread) {
                pitch = engine::Random::Range(-spreadX, spreadX);
                yaw = engine::Random::Range(-spreadY, spreadY);
            } else if (count > 1) {
                // One child has no fan to sit in: it flies straight.
                yaw = (static_cast<float>(childIndex) / static_cast<float>(count - 1) - 0.5f) * spreadY;
            }
            childOffset = Quaternion::Euler(pitch, yaw, 0);
            SpawnChildBullet(childBulletPrefab, position, rotation * childOffset, childDamage, childForce);
        }
    }
    ObjectPoolExtensions::Recycle(gameObject());
}

VDR_DERIVED_COMPONENT(BulletMultiplyer, Bullet, childBulletsCount, childBulletPrefab, spreadX, spreadY,
                      chaoticSpread);
VDR_FIELD_RANGE(BulletMultiplyer, childBulletsCount, 0, 1000);
VDR_FIELD_RANGE(BulletMultiplyer, spreadX, 0, 360);
VDR_FIELD_RANGE(BulletMultiplyer, spreadY, 0, 360);

}  // namespace VDR
