// The waves mode driven end to end: waves of real enemies killed as they come, a boss wave, the
// room leaving the lobby list, and the last clear ending the match.
#include "tests/game/match/MatchTest.h"

#include "game/match/DirectorWave.h"
#include "game/match/SpawnPoint.h"
#include "game/match/SpawnPointsManager.h"
#include "game/match/WaveDriver.h"
#include "game/scene/ScenePoint.h"
#include "game/scene/ScenePointsManager.h"

#include <set>

namespace matchtest {
namespace {

class WavesTest : public MatchTest {};

// The test sets the wave numbers itself, then plays the enemies' killer frame by frame until the
// director reports the end. What it checks afterwards was gathered during those frames, since dead
// enemies and past stages can no longer be asked.
TEST_F(WavesTest, ThreeWavesWithABossThenTheLastClearEndsTheMatch) {
    auto* points = GameObject::Create("SpawnPoints")->AddComponent<SpawnPointsManager>();
    for (float x : {-10.0f, 10.0f, 0.0f}) {
        GameObject* p = GameObject::Create("SpawnPoint");
        p->transform()->SetPosition({x, 0, 10});
        points->spawnPoints.emplace_back(p->AddComponent<SpawnPoint>());
    }
    // Where the boss's minions come in.
    auto* scenePoints = GameObject::Create("ScenePoints")->AddComponent<ScenePointsManager>();
    GameObject* enemyKingPoint = GameObject::Create("KingPoint_Enemies");
    enemyKingPoint->transform()->SetPosition({0, 0, 18});
    auto* kingPoint = enemyKingPoint->AddComponent<ScenePoint>();
    kingPoint->actorType = 4;
    kingPoint->teamId = GameConstants::ENEMY_TEAM_ID;
    scenePoints->scenePoints.emplace_back(kingPoint);
    OfflineRoom(std::int16_t(10), 4);
    GameManager::SetLocalTeamId(0);
    auto* director = MakeDirector<DirectorWave>("DirectorWaves");
    ASSERT_NE(director, nullptr);
    auto* driver = director->gameObject()->GetComponent<WaveDriver>();
    // With three waves and a boss on every third, only the last wave brings a boss; starting from
    // one enemy, the waves hold 1, 2 and 3 regular ones.
    driver->waveCount = 3;
    driver->pause = 0.5f;
    director->bossWaveEvery = 3;
    director->startEnemyCount = 1;

    std::vector<std::string> notices;
    std::set<int> typesSeen;
    bool hiddenAtWave2 = false, hiddenAtWave3 = false;
    std::set<int> bosses;
    int minions = 0;
    // At 0.25 s a step, 400 steps bound the match to 100 s of game time, so a wave that never
    // clears fails the checks below instead of hanging the test.
    for (int frame = 0; frame < 400 && !director->gameOver; ++frame) {
        engine::Runtime::Step(0.25);
        std::vector<ActorData*> alive;
        // The walk goes over a copy of the actor list, and actors gone, not yet started or already
        // dead are passed over, so each kill below hits a running enemy.
        for (const auto& ref : std::vector<engine::Ref<ActorData>>(ActorData::allActors)) {
            ActorData* a = ref.TryGet();
            if (!a || a->teamId != GameConstants::ENEMY_TEAM_ID || !Root(*a).IsStarted() || Root(*a).isDead())
                continue;
            alive.push_back(a);
        }
        // The boss and its minions live until its summons have come, then fall together.
        bool bossHolds = false;
        for (ActorData* a : alive) {
            if (a->actorType != ActorType::Boss) continue;
            bosses.insert(a->actorId);
            int summoned = 0;
            // Minions carry the boss's actor id as their owner. With one of them alive the boss
            // still holds, with two it is released.
            for (ActorData* m : alive) summoned += m->ownerActorId == a->actorId;
            // The peak is kept, because the count falls again once the minions die.
            minions = std::max(minions, summoned);
            bossHolds = summoned < 2;
        }
        for (ActorData* a : alive)
            if (!bossHolds || (a->actorType != ActorType::Boss && a->ownerActorId < 0)) Kill(*a, 0, 0, 1);
        const bool visible = Network::Client().CurrentRoom()->isVisible;
        // Both flags stick once set, so a single hidden frame during wave 2 is enough to fail the
        // test.
        if (director->stageNum == 2) hiddenAtWave2 = hiddenAtWave2 || !visible;
        if (director->stageNum == 3) hiddenAtWave3 = hiddenAtWave3 || !visible;
    }
    for (const auto& p : NotificationsManager::GetInstance()->panels)
        if (p.kind == 0 || p.kind == 1) notices.push_back(std::to_string(p.kind) + ":" + p.text);
    EXPECT_EQ(notices, (std::vector<std::string>{"0:1/3", "0:2/3", "1:3/3"}));
    // The set counts a boss once however many frames it lives.
    EXPECT_EQ(bosses.size(), 1u);
    EXPECT_EQ(minions, 2) << "the boss's stage allows two regular minions";
    // That makes 7; the two summoned minions are not among them.
    EXPECT_EQ(driver->spawned, 1 + 2 + 3 + 1) << "startEnemyCount + (n - 1) x growth, and the boss";
    EXPECT_FALSE(hiddenAtWave2);
    EXPECT_TRUE(hiddenAtWave3);
    EXPECT_TRUE(director->gameOver);
    Frames(1);
    EXPECT_TRUE(director->lastWon);

    // A repeated or forged announcement shows nothing more.
    const std::size_t shown = NotificationsManager::GetInstance()->panels.size();
    director->DisplayNewWaweRPC(3, 3, true, net::MessageInfo{Network::Client().LocalActorNr(), 0});
    director->DisplayNewWaweRPC(9, 3, false, net::MessageInfo{42, 0});
    EXPECT_EQ(NotificationsManager::GetInstance()->panels.size(), shown);
}

}  // namespace
}  // namespace matchtest
