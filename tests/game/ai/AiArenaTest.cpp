// Bots on the shipped Colosseum: two teams fight it out, a king guards its team's point and its
// box, a bot ordered across the gap takes the jump link, and a bot up on the plinth reaches an
// enemy that only stands, wherever it spawned.
#include <cmath>
#include <map>
#include <vector>

#include "game/actor/ActorFormationManager.h"
#include "game/actor/ActorMovement.h"
#include "game/actor/ai/StateAi_Follow.h"
#include "game/actor/ai/StateAi_Protect.h"
#include "game/scene/ScenePoint.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/nav/NavMeshLink.h"
#include "platform/engine/physics/BoxCollider.h"
#include "tests/game/ai/AiFightRules.h"
#include "tests/game/ai/AiTest.h"
#include "tests/support/ArenaScene.h"

namespace aitest {
namespace {

class AiArena : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        ASSERT_TRUE(testsupport::LoadArenaWithoutMatch("ArenaColosseum"));
        ASSERT_TRUE(engine::NavMesh::isBuilt());
    }
};

// Two against two from the side spawn points, one of each side with a bow: they pick enemies, close
// in and fire only by the rules until someone is knocked down and someone dies.
TEST_F(AiArena, TwoTeamsFightToAKnockDownAndAKillFiringOnlyByTheRules) {
    if (GameManager* m = GameManager::GetInstance())
        m->knockoutsTest = true;
    else
        Knockouts(true);
    const char* red[] = {"SpawnPoint_S05", "SpawnPoint_S06"};
    const char* blue[] = {"SpawnPoint_S01", "SpawnPoint_S02"};
    std::vector<engine::Ref<ActorData>> bots;
    for (int i = 0; i < 2; ++i) {
        bots.emplace_back(
            Spawn("ActorNpcEnemy", GameObject::Find(red[i])->transform()->position(), -2000000 - i, 1));
        bots.emplace_back(
            Spawn("ActorNpcEnemy", GameObject::Find(blue[i])->transform()->position(), -2000010 - i, 2));
    }
    Ai(*bots[2].TryGet()).actorAiType = Ai(*bots[3].TryGet()).actorAiType = ActorAiType::RangedSwitching;
    int knocked = -1, killed = -1, frame = 0;
    int firing[2] = {0, 0};  // melee, ranged
    bool enemyTargeted = false;
    std::map<int, int> steady;
    std::map<int, const ActorData*> last;
    std::map<int, SeenBefore> seen;  // each bot after the last frame: what its decision saw
    RunUntil(6000, [&] {
        for (engine::Ref<ActorData>& r : bots) {
            ActorData* d = r.TryGet();
            if (!d || d->actor->isDead()) {
                if (killed < 0) killed = frame;
                continue;
            }
            EXPECT_TRUE(std::isfinite(Pos(*d).x) && std::isfinite(Pos(*d).y) && std::isfinite(Pos(*d).z));
            if (d->IsKnocked() && knocked < 0) knocked = frame;
            if (const ActorData* t = Ai(*d).targetData.TryGet();
                t && Ai(*d).aimingMode == AimingMode::Enemies) {
                EXPECT_NE(t->teamId, d->teamId) << "an ally as target";
                enemyTargeted = true;
            }
            // Judged on a steady exchange: the decision is taken before the frame turns and moves the
            // bodies (a close melee turn is a few degrees), and a new target, a fall or a think
            // after it changes its ground.
            ActorData* t = Ai(*d).targetData.TryGet();
            int& same = steady[d->playerId];
            same = t && t == last[d->playerId] && !t->IsKnocked() && !d->IsKnocked() ? same + 1 : 0;
            last[d->playerId] = t;
            const auto before = seen.find(d->playerId);
            if (same >= 10 && Ai(*d).thinkTimer > 0 && before != seen.end() &&
                CheckFiresOnlyByTheRules(*d, 5, 0.3f, &before->second))
                ++firing[Ai(*d).currentWeaponArch == 2 ? 1 : 0];
            seen[d->playerId] = Seen(Ai(*d));
        }
        ++frame;
        return knocked >= 0 && killed >= 0;
    });
    EXPECT_TRUE(enemyTargeted);
    EXPECT_GT(firing[0], 0) << "no melee strike";
    EXPECT_GT(firing[1], 0) << "no ranged shot";
    ASSERT_GE(knocked, 0) << "nobody was knocked down";
    ASSERT_GE(killed, 0) << "nobody died";
    EXPECT_LE(knocked, killed) << "the first to fall is knocked down before anyone dies";
}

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

// A bot up on the plinth, a patch of mesh that no path joins to the floor (where it jumps up to a
// fighter standing there), and its next enemy standing still far off: it walks off the edge and
// comes to it, rather than standing up there with a path that ends under its feet.
TEST_F(AiArena, ABotOnThePlinthComesDownToAnEnemyFarOff) {
    const Vector3 onThePlinth{1.3f, 1.3f, 1.1f};
    const Vector3 farOff = GameObject::Find("SpawnPoint_S01")->transform()->position();
    ActorData* bot = Spawn("ActorNpcEnemy", onThePlinth, -2000000, 1);
    ActorData* enemy = Spawn("ActorNpcEnemy", farOff, -2000010, 2);
    Ai(*bot).actorAiType = ActorAiType::Melee;  // a bow could reach from up there
    Frames(2);
    // The enemy only stands where it is: the bot must close the distance.
    const int frames = RunUntil(60 * 60, [&] {
        enemy->actorTransform->SetPosition(farOff);
        return Vector3::Distance(Pos(*bot), farOff) < 4;
    });
    EXPECT_GE(frames, 0) << "the bot is at " << Pos(*bot).ToString() << ", its enemy at "
                         << farOff.ToString();
}

// The same from the plinth to every spawn point of the arena, where a person who only stands after
// a respawn is found: some are on the floor, others up on the raised rim that a ramp leads to, and
// the bot must not stop at the rim's foot below its enemy.
class AiArenaFromThePlinth : public AiArena, public ::testing::WithParamInterface<const char*> {};

TEST_P(AiArenaFromThePlinth, ABotOnThePlinthReachesAnEnemyStandingAtTheSpawnPoint) {
    GameObject* point = GameObject::Find(GetParam());
    ASSERT_NE(point, nullptr);
    ActorData* enemy = Spawn("ActorNpcEnemy", point->transform()->position(), -2000010, 2);
    Frames(60);  // to the ground below the point
    const Vector3 at = Pos(*enemy);
    ActorData* bot = Spawn("ActorNpcEnemy", Vector3{1.3f, 1.3f, 1.1f}, -2000000, 1);
    Ai(*bot).actorAiType = ActorAiType::Melee;
    Frames(2);
    const int frames = RunUntil(60 * 60, [&] {
        enemy->actorTransform->SetPosition(at);
        return Vector3::Distance(Pos(*bot), at) < 4;
    });
    EXPECT_GE(frames, 0) << "the bot is at " << Pos(*bot).ToString() << ", its enemy at " << at.ToString();
}

INSTANTIATE_TEST_SUITE_P(EverySpawnPoint, AiArenaFromThePlinth,
                         ::testing::Values("SpawnPoint_P00", "SpawnPoint_P01", "SpawnPoint_P02",
                                           "SpawnPoint_P03", "SpawnPoint_P04", "SpawnPoint_P05",
                                           "SpawnPoint_P06", "SpawnPoint_P07", "SpawnPoint_P08",
                                           "SpawnPoint_P09", "SpawnPoint_S00", "SpawnPoint_S01",
                                           "SpawnPoint_S02", "SpawnPoint_S03", "SpawnPoint_S04",
                                           "SpawnPoint_S05", "SpawnPoint_S06", "SpawnPoint_S07",
                                           "SpawnPoint_S08", "SpawnPoint_S09"));

}  // namespace
}  // namespace aitest
