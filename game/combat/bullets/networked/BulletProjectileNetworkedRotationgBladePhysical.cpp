/*
 * Gives the spinning blade the look of the weapon whose id is synced and leaves the blade behind
 * when a contact detonates the projectile. FindLook reads mesh and material from the weapon's
 * template and caches them by id, and OnWeaponIdSynced puts them on the blade. Explode detaches
 * the piece before the base blast, and a timer on the piece then removes it.
 */
#include "game/combat/bullets/networked/BulletProjectileNetworkedRotationgBladePhysical.h"

#include <memory>
#include <unordered_map>

#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/core/GameEnums.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/scene/VisualEffectBase.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

namespace {

// A weapon's mesh and material, shared with its template, read once per weapon.
struct WeaponLook {
    // Shared ownership keeps mesh and material alive after the probe they were read from is
    // destroyed.
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
};
// A function-local static is built on first use, so it does not depend on the order in which other
// globals are initialized.
std::unordered_map<std::int32_t, WeaponLook>& Looks() {
    static std::unordered_map<std::int32_t, WeaponLook> looks;
    return looks;
}
// Exists for its side effect: initializing it registers the cleanup that empties the cache on a
// runtime reset.
const bool kResetRegistered = engine::Runtime::OnReset([] { Looks().clear(); });

// None when any link from the id to the model's mesh and renderer is missing.
const WeaponLook* FindLook(std::int32_t weaponId) {
    auto& looks = Looks();
    // A failed search is cached as well, as an entry without a mesh, so an id with no usable model
    // is not loaded again on each sync.
    if (auto it = looks.find(weaponId); it != looks.end()) return it->second.mesh ? &it->second : nullptr;
    WeaponLook look;
    // The cast gives null both for a missing item and for one of another type.
    const auto* item = dynamic_cast<const ItemDataWeapon*>(
        ItemsStatsContainer::GetItem(GameEnums::ItemType::Weapon, weaponId));
    auto t = item ? engine::Resources::Load(item->template_) : nullptr;
    if (t) {
        WeaponTypesContainer::EnsureContentLoaded();  // the weapon template names its records
        // A throwaway copy: the template is data only.
        engine::GameObject* probe = engine::Instantiate(*t);
        const Weapon* weapon = probe ? probe->GetComponent<Weapon>() : nullptr;
        const engine::Transform* model = weapon ? weapon->weaponModel.TryGet() : nullptr;
        const engine::MeshFilter* filter =
            model ? model->gameObject()->GetComponentInChildren<engine::MeshFilter>(true) : nullptr;
        const engine::Renderer* renderer =
            filter ? filter->gameObject()->GetComponent<engine::Renderer>() : nullptr;
        if (renderer) look = WeaponLook{filter->sharedMesh, renderer->sharedMaterial()};
        // The look has to be copied out before this line, since the probe and its components are
        // gone right after it.
        if (probe) engine::DestroyImmediate(probe);
    }
    // References into an unordered_map survive later insertions, so the returned pointer holds
    // until the cache is cleared.
    const WeaponLook& kept = looks.emplace(weaponId, look).first->second;
    return kept.mesh ? &kept : nullptr;
}

}  // namespace

void BulletProjectileNetworkedRotationgBladePhysical::OnWeaponIdSynced(std::int32_t weaponId) {
    BulletProjectileNetworkedRotationgBlade::OnWeaponIdSynced(weaponId);
    const WeaponLook* look = FindLook(weaponId);
    engine::MeshFilter* filter = meshFilter.TryGet();
    engine::Renderer* renderer = bladeRenderer.TryGet();
    // Mesh and material change together or not at all; if any part is missing, the blade keeps its
    // current look.
    if (!look || !filter || !renderer) return;
    filter->sharedMesh = look->mesh;
    renderer->SetSharedMaterial(look->material);
}

void BulletProjectileNetworkedRotationgBladePhysical::Explode(const Vector3& position,
                                                              const Quaternion& rotation, bool byContact) {
    engine::GameObject* piece = goToDetach.TryGet();
    // When the flight time runs out, the piece stays attached and goes with the projectile.
    if (byContact && piece) {
        if (engine::Transform* part = blade.TryGet())
            part->SetLocalRotation(Quaternion::Euler(0, engine::Random::Range(kMinTilt, kMaxTilt), 0));
        // Keeps the world pose, and must happen before the projectile is removed, which would take
        // a child with it.
        piece->transform()->SetParent(nullptr, true);
        if (engine::Renderer* renderer = bladeRenderer.TryGet()) {
            // Half the height of the world-space box, read after the tilt, so the shift scales
            // with the blade as it now stands.
            const float h = renderer->bounds().extents.y;
            renderer->transform()->SetLocalPosition(Vector3(0, 0, -kPushBack * h));
        }
        // The projectile no longer removes the detached piece, so the piece carries its own timer.
        auto* timer = piece->AddComponent<VisualEffectBase>();
        timer->playDuration = kPieceLife;
        timer->releaseMode = VfxReleaseMode::Destroy;
        detachedPiece = piece;
    }
    BulletProjectileNetworkedRotationgBlade::Explode(position, rotation, byContact);
}

VDR_DERIVED_COMPONENT(BulletProjectileNetworkedRotationgBladePhysical,
                      BulletProjectileNetworkedRotationgBlade, goToDetach, bladeRenderer, meshFilter);

}  // namespace VDR
