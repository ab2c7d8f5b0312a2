#pragma once
// One pair of weapons an actor carries together (a sword and a shield, a bow and nothing). The
// manager compares slots by their two item ids, which stay set even when no weapon could be made.
#include <cstdint>

#include "platform/engine/Object.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class ComponentFinder;
class ItemDataWeapon;
class Weapon;

class WeaponSlot {
public:
    std::int32_t WeaponPrimaryId() const { return weaponPrimaryId_; }
    void SetWeaponPrimaryId(std::int32_t id) { weaponPrimaryId_ = id; }
    std::int32_t WeaponSecondaryId() const { return weaponSecondaryId_; }
    void SetWeaponSecondaryId(std::int32_t id) { weaponSecondaryId_ = id; }
    bool HideSecondaryWeapon() const { return hideSecondaryWeapon_; }

    Weapon* WeaponPrimary() const { return weaponPrimary_.TryGet(); }
    // Recycles the weapon it replaces. A primary without a type counts as one-handed.
    void SetWeaponPrimary(Weapon* weapon);
    Weapon* WeaponSecondary() const { return weaponSecondary_.TryGet(); }
    void SetWeaponSecondary(Weapon* weapon);

    // Mounts both weapons on their drawn (active) or stowed sockets; a hidden secondary is hidden.
    void SetActive(ComponentFinder& finder, bool active);
    void DropWeapons(const engine::Vector3& force);

private:
    static void Release(engine::Ref<Weapon>& weapon);

    std::int32_t weaponPrimaryId_ = 0;
    std::int32_t weaponSecondaryId_ = 0;
    bool hideSecondaryWeapon_ = false;
    engine::Ref<Weapon> weaponPrimary_;
    engine::Ref<Weapon> weaponSecondary_;
};

// The editor form of an NPC's slot: a pair of weapon items.
struct WeaponSlotPackNPC {
    std::int32_t itemDataWeaponPrimary = 0;    // weapon item id
    std::int32_t itemDataWeaponSecondary = 0;  // weapon item id
};

}  // namespace VDR
