// The armory dummy: one weapon set at a time, the secondary hidden behind a primary that is
// two-handed for the class, and a picked item replacing only its own slot.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <cstdlib>

#include "game/actor/ComponentFinder.h"
#include "game/actor/EquipmentSet.h"
#include "game/combat/weapons/DummyWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "platform/engine/GameObject.h"

namespace weapontest {
namespace {

using namespace VDR;

// Builds a dummy with named hand sockets, equips it through DummyWeaponsManager and reads back
// where each weapon's model ended up. The socket objects' names double as the expected results,
// because Where reports the name of the model's parent. The test is one sequence on one dummy, so
// each step starts from the weapons the previous one left.
class DummyWeapons : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        EngineTest::SetUp();
        // Created dormant so that every socket is assigned before Wake; the manager is added last,
        // next to a finder that is already filled.
        auto* go = engine::GameObject::CreateDormant("Dummy");
        auto* f = go->AddComponent<ComponentFinder>();
        auto socket = [&](const char* name) {
            auto* s = engine::GameObject::Create(name);
            s->transform()->SetParent(go->transform(), false);
            return engine::Ref<engine::Transform>(s->transform());
        };
        f->weaponSocket0 = socket("AttachRoot");
        f->weaponSocket1 = socket("RightHand");
        f->weaponSocket5 = socket("LeftHand");
        f->weaponSocket6 = socket("LeftHandGrip");
        f->weaponSocket13 = socket("Untyped");
        dummy = go->AddComponent<DummyWeaponsManager>();
        go->Wake();
    }
    // "absent" means no weapon object for that kind, while "hidden" means the weapon exists but
    // its model's own active flag is off.
    std::string Where(int kind) const {
        engine::GameObject* go = dummy->Shown(kind);
        if (!go) return "absent";
        const engine::Transform* m = go->GetComponent<Weapon>()->weaponModel.TryGet();
        if (!m->gameObject()->activeSelf()) return "hidden";
        return m->parent() ? m->parent()->name() : "none";
    }
    DummyWeaponsManager* dummy = nullptr;
};

TEST_F(DummyWeapons, ATwoHandedPrimaryHidesTheSecondaryAndAOneHandedOneShowsItAgain) {
    EquipmentSet set;
    set.cl = 0;
    set.wp0 = 4;  // greatsword: two-handed for class 0
    set.ws0 = 2;  // shield
    set.wp1 = 11;
    set.ws1 = 0;
    dummy->ShowWeaponSet(set, 0);
    EXPECT_EQ(Where(DummyWeaponsManager::kSet0Primary), "RightHand");
    EXPECT_EQ(Where(DummyWeaponsManager::kSet0Secondary), "hidden");
    // Only the primary is replaced here, so the shield that reappears is the one equipped with the
    // set.
    dummy->ShowWeaponItem(0, 1, DummyWeaponsManager::kSet0Primary);  // the sword
    EXPECT_FALSE(dummy->SecondaryHidden(0));
    EXPECT_EQ(Where(DummyWeaponsManager::kSet0Secondary), "LeftHandGrip");
    dummy->ShowWeaponItem(0, 999, DummyWeaponsManager::kSet0Primary);
    EXPECT_EQ(Where(DummyWeaponsManager::kSet0Primary), "RightHand")
        << "an id naming no weapon changes nothing";
    // Set 1 has wp1 = 11, whose model hangs in LeftHand although it is a primary: the socket
    // depends on the weapon, not just the slot.
    dummy->ShowWeaponSet(set, 1);
    engine::Runtime::Step(0.02);
    EXPECT_EQ(Where(DummyWeaponsManager::kSet0Primary), "absent") << "one set at a time";
    EXPECT_EQ(Where(DummyWeaponsManager::kSet1Primary), "LeftHand");
}

}  // namespace
}  // namespace weapontest
