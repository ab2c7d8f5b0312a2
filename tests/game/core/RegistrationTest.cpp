// Components that only content names: no code includes their headers, yet templates find them.
#include <gtest/gtest.h>

#include "platform/engine/ComponentRegistry.h"
#include "tests/support/EngineTest.h"

namespace VDR {
namespace {

using RegistrationTest = enginetest::EngineTest;

TEST_F(RegistrationTest, ComponentsNamedOnlyByContentAreRegistered) {
    for (const char* name :
         {"ComponentFinder", "ScreenDamageIndicator", "HealthBarsManager", "BoneChainPhysics",
          "ActorControllerAi", "NavMeshLink", "BoxCollider", "VerticalLayoutGroup"}) {
        SCOPED_TRACE(name);
        const engine::ComponentType* type = engine::ComponentRegistry::Find(name);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->create, nullptr);
        EXPECT_NE(type->create(), nullptr);
    }
}

TEST_F(RegistrationTest, SubclassesCarryTheirBasesFields) {
    // Registered in separate files in no set order; the base's fields join when first read.
    const engine::ComponentType* player = engine::ComponentRegistry::Find("ActorDataPlayer");
    const engine::ComponentType* base = engine::ComponentRegistry::Find("ActorData");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(player->base, base);
    ASSERT_FALSE(base->fields.empty());
    EXPECT_EQ(player->FindField(base->fields.front()->name()), base->fields.front().get());
}

}  // namespace
}  // namespace VDR
