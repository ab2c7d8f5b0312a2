/*
 * Swaps the weapon objects on the armory dummy and mounts them on its sockets. ShowWeaponSet shows
 * the primary before the secondary, because the primary decides whether that set's secondary is
 * hidden and the secondary's mounting reads that flag. ShowWeaponItem creates the new object
 * first, then recycles the one it replaced and those of the other set. Awake must have gathered
 * the sockets beforehand, or GetSocket finds none.
 */
#include "game/combat/weapons/DummyWeaponsManager.h"

#include "game/actor/ComponentFinder.h"
#include "game/actor/EquipmentSet.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/localization/ContentError.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

void DummyWeaponsManager::Awake() {
    ComponentFinder* f = GetComponent<ComponentFinder>();
    componentFinder_ = f;
    if (!f) return;
    // Sockets the character lacks get no entry, which lets GetSocket tell them apart and fall
    // back.
    for (int k = 0; k < kWeaponSocketTypeCount; ++k)
        if (engine::Transform* t = f->WeaponSocket(k).TryGet()) sockets_[k] = t;
}

// A socket missing for the type's kind falls back to socket 0. A null type asks for socket 13
// alone, without that fallback, and either path can end in null.
engine::Transform* DummyWeaponsManager::GetSocket(bool active, const WeaponTypeData* type,
                                                  bool primary) const {
    auto at = [&](int k) -> engine::Transform* {
        auto it = sockets_.find(k);
        return it == sockets_.end() ? nullptr : it->second.TryGet();
    };
    if (!type) return at(13);
    const WeaponSocketType kind =
        active ? (primary ? type->weaponSocketTypeActivePrimary : type->weaponSocketTypeActiveSecondary)
               : (primary ? type->weaponSocketTypeInactivePrimary : type->weaponSocketTypeInactiveSecondary);
    if (engine::Transform* s = at(static_cast<int>(kind))) return s;
    return at(0);
}

engine::Ref<engine::GameObject>* DummyWeaponsManager::Field(int kind) {
    switch (kind) {
        case kSet0Primary:
            return &primaryObject0_;
        case kSet0Secondary:
            return &secondaryObject0_;
        case kSet1Primary:
            return &primaryObject1_;
        case kSet1Secondary:
            return &secondaryObject1_;
        default:
            return nullptr;
    }
}

engine::GameObject* DummyWeaponsManager::Shown(int kind) const {
    switch (kind) {
        case kSet0Primary:
            return primaryObject0_.TryGet();
        case kSet0Secondary:
            return secondaryObject0_.TryGet();
        case kSet1Primary:
            return primaryObject1_.TryGet();
        case kSet1Secondary:
            return secondaryObject1_.TryGet();
        default:
            return nullptr;
    }
}

void DummyWeaponsManager::Release(engine::Ref<engine::GameObject>& object) {
    engine::GameObject* go = object.TryGet();
    if (!go) return;
    // The model may hang on a socket rather than under its weapon, so it goes back under the
    // weapon object before recycling; otherwise it would stay behind on the dummy.
    if (Weapon* w = go->GetComponent<Weapon>())
        if (engine::Transform* model = w->weaponModel.TryGet()) model->SetParent(go->transform(), false);
    ObjectPoolExtensions::Recycle(go);
}

void DummyWeaponsManager::ShowWeaponSet(const EquipmentSet& set, int index) {
    if (index != 0) {
        ShowWeaponItem(set.cl, set.wp1, kSet1Primary);
        ShowWeaponItem(set.cl, set.ws1, kSet1Secondary);
    } else {
        ShowWeaponItem(set.cl, set.wp0, kSet0Primary);
        ShowWeaponItem(set.cl, set.ws0, kSet0Secondary);
    }
}

void DummyWeaponsManager::ShowWeaponItem(int classId, std::int32_t itemId, int kind) {
    const auto* item =
        dynamic_cast<const ItemDataWeapon*>(ItemsStatsContainer::GetItem(ItemType::Weapon, itemId));
    engine::Ref<engine::GameObject>* field = Field(kind);
    // An id that names no weapon, or an unknown kind, returns before any field is touched.
    if (!item || !field) return;
    const bool set0 = kind == kSet0Primary || kind == kSet0Secondary;
    // A copy, since the field is overwritten as soon as the new object exists. If there is no
    // template or loading fails, the field still equals this copy.
    const engine::Ref<engine::GameObject> old = *field;
    Weapon* weapon = nullptr;
    if (!item->template_.empty()) {
        try {
            WeaponTypesContainer::EnsureContentLoaded();
            if (auto t = engine::Resources::Load(item->template_)) {
                engine::Transform* parent = nullptr;
                // New objects start under the aim transform, or under the dummy itself when there
                // is none; Mount comes later.
                if (const ComponentFinder* f = componentFinder_.TryGet()) parent = f->aimTransform.TryGet();
                engine::GameObject* go = engine::Instantiate(*t, parent ? parent : transform());
                *field = go;
                weapon = go->GetComponent<Weapon>();
            }
        } catch (const ContentError& e) {
            WeaponTypesContainer::ReportBadInput(e.what());
        }
    }
    engine::Ref<engine::GameObject> released = old;
    // Equal references mean that nothing new was created, so the object already shown is kept
    // instead of being recycled.
    if (released.TryGet() != field->TryGet()) Release(released);
    // The other set goes even if loading failed. For kind 13 or 14 that means both objects of set
    // 1.
    Release(set0 ? primaryObject1_ : primaryObject0_);
    Release(set0 ? secondaryObject1_ : secondaryObject0_);
    if (!weapon) return;
    if (kind == kSet0Primary || kind == kSet1Primary) {
        weapon->Mount(true, GetSocket(true, weapon->type(), true));
        // The flag is stored for the secondary still to come and applied at once to the one
        // already there. A two-handed primary shown as kind 13 sets hideSecondary0_, so the
        // following kind 14 is mounted with no socket.
        SetSecondaryHidden(set0 ? kSet0Secondary : kSet1Secondary, item->IsTwoHandedForClass(classId));
    } else if (SecondaryHidden(set0 ? 0 : 1)) {
        weapon->Mount(false, nullptr);
    } else {
        weapon->Mount(true, GetSocket(true, weapon->type(), false));
    }
}

// Kinds other than the two secondaries are ignored. The flag is stored even when no secondary is
// shown yet, because ShowWeaponItem reads it later.
void DummyWeaponsManager::SetSecondaryHidden(int kind, bool hide) {
    engine::GameObject* go = nullptr;
    if (kind == kSet1Secondary) {
        hideSecondary1_ = hide;
        go = secondaryObject1_.TryGet();
    } else if (kind == kSet0Secondary) {
        hideSecondary0_ = hide;
        go = secondaryObject0_.TryGet();
    } else {
        return;
    }
    Weapon* w = go ? go->GetComponent<Weapon>() : nullptr;
    if (!w) return;
    if (hide)
        w->Mount(false, nullptr);
    else
        w->Mount(true, GetSocket(true, w->type(), false));
}

VDR_COMPONENT(DummyWeaponsManager);

}  // namespace VDR
