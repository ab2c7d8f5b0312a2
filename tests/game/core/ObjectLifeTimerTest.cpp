#include "CoreTest.h"
#include "game/core/ObjectPool.h"
#include "game/core/UpdateManager.h"
#include "game/scene/ObjectLifeTimer.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/GameObject.h"

using namespace VDR;
using engine::GameObject;

namespace {

class ObjectLifeTimerTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Time::SetFixedDeltaTime(1.0f);
        camera = GameObject::Create("Camera")->AddComponent<GameCamera>();
        // Room for the sums below, and no drain between the frames that read them.
        camera->maxTrauma = 10;
        camera->traumaDecay = 0;
        effect = GameObject::Create("Effect");
        effect->SetActive(false);
        life = effect->AddComponent<ObjectLifeTimer>();
    }
    GameCamera* camera = nullptr;
    GameObject* effect = nullptr;
    ObjectLifeTimer* life = nullptr;
};

TEST_F(ObjectLifeTimerTest, RecycledInTheFrameAfterElapsedReachesLifeTime) {
    struct Case {
        float lifeTime;
        int framesAlive;  // frames of 0.5 s it stays active
    };
    for (Case c : {Case{2, 4}, Case{0, 0}, Case{0.6f, 1}}) {
        SCOPED_TRACE(c.lifeTime);
        engine::Runtime::Reset();
        SetUp();
        life->lifeTime = c.lifeTime;
        PoolTemplate t(effect);
        // Spawned before its pool exists, a copy is untracked: recycling destroys it.
        engine::Ref<GameObject> untracked(ObjectPool::Spawn(t));
        untracked->SetActive(true);
        ObjectPool::CreatePool(t, 0);
        GameObject* spawned = ObjectPool::Spawn(t);
        ASSERT_TRUE(spawned->activeSelf() == false);
        spawned->SetActive(true);
        for (int i = 0; i < c.framesAlive; ++i) {
            engine::Runtime::Step(0.5);
            EXPECT_TRUE(spawned->activeSelf()) << "frame " << i + 1;
            EXPECT_TRUE(untracked.IsLive()) << "frame " << i + 1;
        }
        engine::Runtime::Step(0.5);
        EXPECT_FALSE(spawned->activeSelf());
        EXPECT_FALSE(untracked.IsLive());
        EXPECT_EQ(ObjectPool::CountPooled(t), 1);
        EXPECT_EQ(UpdateManager::Instance()->updateListCount(), 0);

        // Spawned again: counts from 0.
        ObjectPool::Spawn(t);
        EXPECT_EQ(spawned->GetComponent<ObjectLifeTimer>()->elapsed, 0);
    }
}

TEST_F(ObjectLifeTimerTest, ShakesTheCameraOnceOnEachActivation) {
    effect->SetActive(true);  // intensity 0 by default: no shake
    EXPECT_EQ(camera->trauma, 0);
    effect->SetActive(false);

    life->cameraShakeData = {2.0f, 1.0f, 5.0f};
    effect->transform()->SetPosition({0, 0, 3});  // halfway from 1 to 5: half the intensity
    effect->SetActive(true);
    EXPECT_FLOAT_EQ(camera->trauma, 1.0f);
    engine::Runtime::Step(0.5);
    EXPECT_FLOAT_EQ(camera->trauma, 1.0f);  // not repeated while it lives
    effect->SetActive(false);
    effect->SetActive(true);
    EXPECT_FLOAT_EQ(camera->trauma, 2.0f);
}

}  // namespace
