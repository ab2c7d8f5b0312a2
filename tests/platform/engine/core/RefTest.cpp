/*
 * Checks that a Ref notices when its target is gone, whether one object was destroyed or the whole
 * runtime was reset. Each test takes handles while the target lives, destroys it, then asks the
 * same handles again. Copies and converted handles must learn of the death just as the first
 * handle does.
 */
#include "platform/engine/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

struct Health : Behaviour {
    int hp = 10;
};
struct Armour : Health {};

using RefTest = enginetest::EngineTest;

TEST_F(RefTest, DestroyedComponentThrowsInsteadOfTouchingFreedMemory) {
    GameObject* go = GameObject::Create("a");
    Ref<Health> h(go->AddComponent<Health>());
    Ref<Health> copy = h;
    EXPECT_EQ(h->hp, 10);
    DestroyImmediate(go);
    EXPECT_FALSE(h.IsLive());
    EXPECT_FALSE(static_cast<bool>(copy));
    EXPECT_THROW((void)h->hp, MissingReferenceError);
    EXPECT_THROW((void)*copy, MissingReferenceError);
    EXPECT_EQ(h.TryGet(), nullptr);
    // Dead is not the same as unassigned: h once had a target, while a default-made Ref never did.
    // Comparison with == does not make this distinction and treats both as null.
    EXPECT_FALSE(h.IsUnassigned());
    EXPECT_TRUE(Ref<Health>().IsUnassigned());
}

TEST_F(RefTest, ConversionsAndComparisons) {
    GameObject* go = GameObject::Create("a");
    Ref<Armour> a(go->AddComponent<Armour>());
    Ref<Health> asBase = a;
    Ref<Component> asComp = a;
    EXPECT_TRUE(asBase == Ref<Health>(a.Get()));
    EXPECT_EQ(asComp.As<Armour>().Get(), a.Get());
    // As is a checked cast: a Transform is no Armour, so the result tests false.
    EXPECT_FALSE(Ref<Component>(go->transform()).As<Armour>());
    Ref<Health> other(GameObject::Create("b")->AddComponent<Health>());
    EXPECT_FALSE(other == asBase);
    DestroyImmediate(go);
    Ref<Health> fromDead = a;  // converting a dead handle stays dead and safe
    EXPECT_TRUE(fromDead == nullptr);
    EXPECT_TRUE(fromDead == Ref<Health>());
}

TEST_F(RefTest, HandleOutlivesResetWorld) {
    Ref<GameObject> go(GameObject::Create("survivor"));
    Runtime::Reset();
    EXPECT_FALSE(go.IsLive());
    EXPECT_THROW(go->name(), MissingReferenceError);
}

}  // namespace
