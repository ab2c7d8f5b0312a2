#pragma once
// The armory's posed character: shows one weapon set at a time in the dummy's hands, hiding the
// secondary when the primary is two-handed for the class. The weapons are only attached, never
// set up, ticked or fired.
#include <cstdint>
#include <map>

#include "game/combat/weapons/WeaponTypeData.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace VDR {

class ComponentFinder;
class EquipmentSet;

class DummyWeaponsManager : public engine::Component {
public:
    // Equipment-slot kinds: weapon set 0 primary and secondary, weapon set 1 primary and secondary.
    static constexpr int kSet0Primary = 13, kSet0Secondary = 14, kSet1Primary = 15, kSet1Secondary = 16;

    void Awake() override;
    void ShowWeaponSet(const EquipmentSet& set, int index);
    void ShowWeaponItem(int classId, std::int32_t itemId, int kind);
    void SetSecondaryHidden(int kind, bool hide);
    engine::Transform* GetSocket(bool active, const WeaponTypeData* type, bool primary) const;

    engine::GameObject* Shown(int kind) const;
    bool SecondaryHidden(int weaponSet) const { return weaponSet == 0 ? hideSecondary0_ : hideSecondary1_; }

private:
    engine::Ref<engine::GameObject>* Field(int kind);
    static void Release(engine::Ref<engine::GameObject>& object);

    engine::Ref<ComponentFinder> componentFinder_;
    bool hideSecondary0_ = false, hideSecondary1_ = false;
    engine::Ref<engine::GameObject> primaryObject0_, secondaryObject0_, primaryObject1_, secondaryObject1_;
    std::map<int, engine::Ref<engine::Transform>> sockets_;
};

}  // namespace VDR
