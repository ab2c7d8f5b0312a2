/*
 * Tests the helpers that need a world or its data: sight lines against box walls, points inside a
 * box, lengths of navigation paths, and effects copied from an item. Walls are real colliders
 * built by the fixture, while paths are filled in by hand. The item lives on the test's stack and
 * is reached through a container component by its id.
 */
#include <vector>

#include "CoreTest.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/physics/BoxCollider.h"

using namespace VDR;
using engine::Vector3;

namespace {

class GameUtilsWorldTest : public coretest::CoreTest {
protected:
    // The position is the centre, so a wall reaches half its size to either side; the default
    // layer 0 blocks sight.
    static engine::BoxCollider* Wall(const Vector3& position, const Vector3& size, int layer = 0) {
        engine::GameObject* go = engine::GameObject::Create("Wall");
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }
};

TEST_F(GameUtilsWorldTest, LineOfSightIsBlockedByAWallAtOrBeforeTheTarget) {
    Wall({0, 0, 5.5f}, {10, 10, 1});  // front face at z = 5
    EXPECT_FALSE(GameUtils::HasLineOfSight({0, 0, 0}, {0, 0, 5}));
    EXPECT_TRUE(GameUtils::HasLineOfSight({0, 0, 0}, {0, 0, 4.5f}));
    EXPECT_FALSE(GameUtils::HasLineOfSight({0, 0, 0}, {0, 0, 20}));
    // Actors (layer 14) do not block sight; barriers (17) do.
    Wall({3, 0, 2}, {1, 10, 1}, 14);
    // The new boxes stand at z = 2 and the sight lines end at z = 4, short of the first wall at 5,
    // so the new box alone decides the result.
    EXPECT_TRUE(GameUtils::HasLineOfSight({3, 0, 0}, {3, 0, 4}));
    Wall({-3, 0, 2}, {1, 10, 1}, 17);
    EXPECT_FALSE(GameUtils::HasLineOfSight({-3, 0, 0}, {-3, 0, 4}));
}

TEST_F(GameUtilsWorldTest, InsideABoxIsStrict) {
    engine::BoxCollider* box = Wall({10, 0, 0}, {2, 2, 2});
    // The shift and the scale put the box at x 8 to 12 and y 0 to 2. Ignoring the scale would end
    // it at x = 11 and fail the first check; ignoring the shift would let the last point in.
    box->SetCenter({0, 1, 0});
    box->transform()->SetLocalScale({2, 1, 1});
    EXPECT_TRUE(GameUtils::IsInsideBox({11.9f, 1, 0}, *box));    // scaled: half width 2 in the world
    EXPECT_FALSE(GameUtils::IsInsideBox({12, 1, 0}, *box));      // on a face
    EXPECT_FALSE(GameUtils::IsInsideBox({10, -0.5f, 0}, *box));  // below the shifted centre
}

TEST_F(GameUtilsWorldTest, PathMeasures) {
    engine::NavMeshPath path;
    path.status = engine::NavMeshPathStatus::PathPartial;
    path.corners = {{0, 0, 0}, {3, 0, 0}, {3, 0, 4}};
    EXPECT_FLOAT_EQ(GameUtils::PathLength(path), 7);
    // The path is 3 + 4 = 7 long and the straight line is 5. A partial path is measured like a
    // complete one.
    EXPECT_FLOAT_EQ(GameUtils::PathDetourRatio(path), 7.0f / 5.0f);
    path.corners = {{0, 0, 0}, {3, 0, 0}};
    EXPECT_FLOAT_EQ(GameUtils::PathDetourRatio(path), 1);
    path.corners = {{1, 0, 0}, {2, 0, 0}, {1, 0, 0}};  // back where it started: no straight line
    // Start and end coincide, so the ratio would divide by 0; 1 stands for no detour.
    EXPECT_FLOAT_EQ(GameUtils::PathDetourRatio(path), 1);
    path.status = engine::NavMeshPathStatus::PathInvalid;
    // The corners are still there, so the status has to be tested before they are summed.
    EXPECT_EQ(GameUtils::PathLength(path), 0);
    EXPECT_EQ(GameUtils::PathDetourRatio(path), 1);
}

TEST_F(GameUtilsWorldTest, AbilityItemEffectsAreCopiedIntoTheCallersList) {
    ItemDataAbility ability;
    ability.itemId = 3;
    ability.itemType = ItemType::Ability;
    ActorEffectActivator burn;
    burn.actorEffectData = 4;
    burn.damageToPowerCoeff = 0.5f;
    burn.effectPower = 1;
    ActorEffectActivator fixed = burn;
    fixed.damageToPowerCoeff = 0;
    // It has no effect id set, and scaling would make its power 2 x 40 = 80 instead of 9.
    ActorEffectActivator noEffect;
    noEffect.damageToPowerCoeff = 2;
    noEffect.effectPower = 9;
    ability.actorEffectActivators = {burn, fixed, noEffect};
    ability.actorEffectActivatorsSelf = {fixed};
    engine::GameObject* data = engine::GameObject::CreateDormant("Data");
    data->AddComponent<ItemsStatsContainer>()->sItems = {&ability};
    data->Wake();

    // Starting with five entries shows that the call replaces the list instead of appending to it.
    std::vector<ActorEffectActivator> list(5);
    GameUtils::ApplyAbilityItemEffects(false, 3, -40, &list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].effectPower, 20);  // |0.5 x -40|
    EXPECT_EQ(list[1].effectPower, 1);   // coefficient 0 keeps the item's power
    EXPECT_EQ(list[2].effectPower, 9);   // no effect record: copied as it is
    // The flag selects the item's self effects, of which there is one.
    GameUtils::ApplyAbilityItemEffects(true, 3, -40, &list);
    EXPECT_EQ(list.size(), 1u);

    // Negative id, unknown item or no list: nothing changes.
    GameUtils::ApplyAbilityItemEffects(false, -1, 1, &list);
    GameUtils::ApplyAbilityItemEffects(false, 99, 1, &list);
    GameUtils::ApplyAbilityItemEffects(false, 3, 1, nullptr);
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
