// Bots on the shipped Colosseum: a king guards its team's point and its box, and a bot ordered
// across the gap takes the jump link.
#include "game/actor/ActorFormationManager.h"
#include "game/actor/ActorMovement.h"
#include "game/actor/ai/StateAi_Follow.h"
#include "game/actor/ai/StateAi_Protect.h"
#include "game/scene/ScenePoint.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/nav/NavMeshLink.h"
#include "platform/engine/physics/BoxCollider.h"
#include "tests/game/ai/AiTest.h"

namespace aitest {
namespace {

class AiArena : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        ASSERT_TRUE(engine::SceneManager::LoadScene("ArenaColosseum"));
        ASSERT_TRUE(engine::NavMesh::isBuilt());
    }
};

TEST_F(AiArena, AKingGuardsItsTeamsPointWithItsBoxAndLeadsAThreeSlotFormation) {
    GameObject* pointObject = GameObject::Find("KingPoint_Red");
    ASSERT_NE(pointObject, nullptr);
    const Vector3 at = pointObject->transform()->position();
    ActorData* king = Spawn("KingRed", at + Vector3(1, 0, 0), -2000000, 0);
    Ai(*king).SetBotRole(2);
    ActorData* enemy = Spawn("ActorNpcEnemy", at + Vector3(8, 0, 0), -2000001, 1);
    StateAi_Protect& protect = State<StateAi_Protect>(*king);
    ASSERT_GE(RunUntil(150, [&] { return Ai(*king).ActiveState() == &protect; }), 0);
    EXPECT_EQ(protect.guardTransform.TryGet(), pointObject->transform());
    EXPECT_EQ(protect.guardArea.TryGet(), pointObject->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(Ai(*king).targetData, enemy);
    ActorFormationManager* formation = king->components->formationManager.TryGet();
    ASSERT_NE(formation, nullptr);
    EXPECT_EQ(formation->formationTransforms.size(), 3u);
    EXPECT_TRUE(Ai(*king).canJumpLinks) << "the Colosseum lets bots jump";
}

TEST_F(AiArena, ABotOrderedAcrossTheGapJumpsAtTheLink) {
    auto* link = GameObject::Find("JumpLink")->GetComponent<engine::NavMeshLink>();
    const engine::Transform* t = link->transform();
    const Vector3 a = t->TransformPoint(link->startPoint), b = t->TransformPoint(link->endPoint);
    const Vector3 along = (b - a).normalized();
    ActorData* bot = Spawn("ActorNpcEnemy", a - along * 3, -2000000, 0);
    GameObject* goal = GameObject::Create("Goal");
    goal->transform()->SetPosition(b + along * 7);
    Frames(2);
    Ai(*bot).AssignScenePoint(goal->AddComponent<ScenePoint>(), 2);
    // The bot reaches the lip's volume, asks for the jump and leaves the ground a quarter second on.
    int asked = -1, airborne = -1, frame = 0;
    RunUntil(600, [&] {
        if (asked < 0 && Ai(*bot).navLinkJumpPending) asked = frame;
        if (asked >= 0 && airborne < 0 && !bot->components->movement->grounded) airborne = frame;
        ++frame;
        return airborne >= 0;
    });
    EXPECT_EQ(Ai(*bot).ActiveState(), &State<StateAi_Follow>(*bot));
    ASSERT_GE(asked, 0);
    ASSERT_GE(airborne, 0);
    EXPECT_NEAR((airborne - asked) * kFrame, 0.25, 0.05);
    EXPECT_LT(Vector3::Distance(Pos(*bot), a), 1.5f) << "at the lip";
}

}  // namespace
}  // namespace aitest
