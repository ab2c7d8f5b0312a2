#include <memory>
#include <string>
#include <vector>

#include "CoreTest.h"
#include "game/core/ObjectPool.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/core/RingQueue.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace pooltest {

// Counts its wake-ups and enables, so tests see when activation logic runs.
class Marker : public engine::Behaviour {
public:
    int value = 0;
    int awakes = 0, enables = 0;
    static inline std::vector<int> destroyed;  // the values of the markers destroyed, in order
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDestroy() override { destroyed.push_back(value); }
};
VDR_COMPONENT(Marker, value);

}  // namespace pooltest

using namespace VDR;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using pooltest::Marker;

namespace {

class ObjectPoolTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        prefab = GameObject::Create("Bullet");
        prefab->AddComponent<Marker>()->value = 7;
        t = PoolTemplate(prefab);
    }
    static void EndFrame() { engine::Runtime::Step(0.02); }
    GameObject* prefab = nullptr;
    PoolTemplate t;
};

// The idle lists' queue: first in first out through wrap-arounds and growth while wrapped, and
// what leaves it is let go.
TEST(RingQueueTest, KeepsOrderThroughWrapsAndGrowth) {
    RingQueue<std::shared_ptr<int>> q;
    std::vector<int> out;
    int next = 0;
    auto push = [&](int n) {
        for (int i = 0; i < n; ++i) q.emplace_back(std::make_shared<int>(next++));
    };
    auto pop = [&](int n) {
        for (int i = 0; i < n; ++i) {
            out.push_back(*q.front());
            q.pop_front();
        }
    };
    push(6), pop(5), push(10), pop(3), push(20);  // grows twice with the head mid-array
    std::vector<int> listed;
    for (const auto& v : q) listed.push_back(*v);
    ASSERT_EQ(listed.size(), q.size());
    for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], 8 + static_cast<int>(i));
    std::weak_ptr<int> popped = q.front();
    pop(static_cast<int>(q.size()));
    EXPECT_TRUE(popped.expired());
    for (int i = 0; i < next; ++i) EXPECT_EQ(out[i], i);
    push(3), q.clear();
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.begin(), q.end());
}

// Room taken ahead with the head mid-array: the order holds, and pushes up to it use no new room.
TEST(RingQueueTest, ReserveKeepsOrderWhileWrapped) {
    RingQueue<int> q;
    for (int i = 0; i < 8; ++i) q.emplace_back(i);
    for (int i = 0; i < 5; ++i) q.pop_front();
    for (int i = 8; i < 11; ++i) q.emplace_back(i);  // wrapped: slots 0-2 after 5-7
    q.reserve(30);
    ASSERT_GE(q.capacity(), 30u);
    const std::size_t room = q.capacity();
    for (int i = 11; i < 33; ++i) q.emplace_back(i);
    EXPECT_EQ(q.capacity(), room);
    std::vector<int> listed;
    for (int v : q) listed.push_back(v);
    ASSERT_EQ(listed.size(), 28u);
    for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], 5 + static_cast<int>(i));
    q.reserve(4);  // less than it holds: nothing changes
    EXPECT_EQ(q.capacity(), room);
}

TEST_F(ObjectPoolTest, PrefilledCopiesAreInactiveAndReusedFirstInFirstOut) {
    ObjectPool::CreatePool(t, 3);
    EXPECT_EQ(ObjectPool::CountPooled(t), 3);
    std::vector<GameObject*> idle = ObjectPool::GetPooled(t);
    ASSERT_EQ(idle.size(), 3u);
    for (GameObject* go : idle) {
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(go->transform()->parent(), ObjectPool::Instance()->transform());
        EXPECT_EQ(go->GetComponent<Marker>()->awakes, 0);  // no activation logic before the spawn
        EXPECT_EQ(go->GetComponent<Marker>()->value, 7);
    }
    EXPECT_TRUE(prefab->activeSelf());
    EXPECT_EQ(prefab->GetComponent<Marker>()->enables, 1);  // the template is never touched

    for (GameObject* expected : idle) {
        GameObject* got = ObjectPool::Spawn(t);
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(got->activeInHierarchy());
        EXPECT_EQ(got->GetComponent<Marker>()->enables, 1);
    }
    EXPECT_EQ(ObjectPool::CountPooled(t), 0);
    GameObject* fourth = ObjectPool::Spawn(t);
    EXPECT_EQ(std::count(idle.begin(), idle.end(), fourth), 0);
    EXPECT_EQ(ObjectPool::CountSpawned(t), 4);

    // Recycled A then B: A comes back first.
    ObjectPool::Recycle(idle[0]);
    ObjectPool::Recycle(idle[1]);
    EXPECT_FALSE(idle[0]->activeSelf());
    EXPECT_EQ(ObjectPool::CountSpawned(t), 2);
    EXPECT_EQ(ObjectPool::Spawn(t), idle[0]);
    EXPECT_EQ(ObjectPool::GetSpawned(t), (std::vector<GameObject*>{idle[2], fourth, idle[0]}));
}

TEST_F(ObjectPoolTest, DestroyedIdleCopiesAreSkippedAndForeignObjectsDestroyed) {
    ObjectPool::CreatePool(t, 3);
    std::vector<GameObject*> idle = ObjectPool::GetPooled(t);
    engine::DestroyImmediate(idle[0]);
    EXPECT_EQ(ObjectPool::Spawn(t), idle[1]);
    engine::DestroyImmediate(idle[2]);
    GameObject* fresh = ObjectPool::Spawn(t);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(ObjectPool::IsSpawned(fresh));

    // Recycled twice: the second is ignored, so the copy stays idle and the next spawn reuses it.
    ObjectPool::Recycle(fresh);
    ObjectPool::Recycle(fresh);
    Ref<GameObject> twice(fresh);
    EndFrame();
    EXPECT_TRUE(twice.IsLive());
    EXPECT_EQ(ObjectPool::CountPooled(t), 1);
    GameObject* next = ObjectPool::Spawn(t);
    EXPECT_EQ(next, fresh);
    EXPECT_EQ(ObjectPool::CountPooled(t), 0);

    // Never came from the pool, or from a template that is not registered: destroyed, untracked.
    Ref<GameObject> foreign(GameObject::Create("Foreign"));
    ObjectPoolExtensions::Recycle(foreign.Get());
    PoolTemplate loose(GameObject::Create("Loose"));
    Ref<GameObject> untracked(ObjectPool::Spawn(loose));
    EXPECT_EQ(ObjectPool::CountSpawned(loose), 0);
    ObjectPool::Recycle(untracked.Get());
    EndFrame();
    EXPECT_FALSE(foreign.IsLive());
    EXPECT_FALSE(untracked.IsLive());
}

TEST_F(ObjectPoolTest, RegistrationRules) {
    ObjectPool::CreatePool(t, 2);
    ObjectPool::CreatePool(t, 5);  // never topped up
    EXPECT_EQ(ObjectPool::CountPooled(t), 2);
    ObjectPool::CreatePool(PoolTemplate(), 3);  // no template: nothing

    PoolTemplate empty(GameObject::Create("Empty"));
    ObjectPoolExtensions::CreatePool(empty);
    EXPECT_TRUE(ObjectPool::IsRegistered(empty));
    EXPECT_EQ(ObjectPool::CountPooled(empty), 0);
    GameObject* tracked = ObjectPool::Spawn(empty);
    EXPECT_EQ(ObjectPool::CountSpawned(empty), 1);

    // Destroying a pool while copies are live: they are destroyed when recycled, and later
    // spawns make untracked copies.
    ObjectPool::DestroyPooled(empty);
    EXPECT_FALSE(ObjectPool::IsRegistered(empty));
    Ref<GameObject> live(tracked);
    ObjectPool::Recycle(tracked);
    EndFrame();
    EXPECT_FALSE(live.IsLive());
    ObjectPool::Spawn(empty);
    EXPECT_EQ(ObjectPool::CountSpawned(empty), 0);

    // Destroying every idle copy keeps the registrations.
    ObjectPool::DestroyAllPooled();
    EXPECT_EQ(ObjectPool::CountAllPooled(), 0);
    EXPECT_TRUE(ObjectPool::IsRegistered(t));
    ObjectPool::Spawn(t);
    EXPECT_EQ(ObjectPool::CountSpawned(t), 1);

    ObjectPool::RecycleAll(t);
    EXPECT_EQ(ObjectPool::CountSpawned(t), 0);
    EXPECT_EQ(ObjectPool::CountPooled(t), 1);

    std::vector<GameObject*> list = {prefab};
    ObjectPool::GetPooled(t, list, true);
    EXPECT_EQ(list.size(), 2u);
    ObjectPool::GetPooled(t, list, false);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(ObjectPoolTest, AllIdleCopiesGoTemplateByTemplateInTheOrderThePoolsWereMade) {
    // Not in the order of the templates' addresses: copies with colliders leave the physics world
    // in this order, and a match must play the same whatever else the process allocated.
    std::vector<PoolTemplate> pools;
    // Copies that were in play (awake) before they went back to their pools.
    auto fill = [](const PoolTemplate& pool) {
        ObjectPool::CreatePool(pool, 0);
        GameObject* a = ObjectPool::Spawn(pool);
        GameObject* b = ObjectPool::Spawn(pool);
        ObjectPool::Recycle(a);
        ObjectPool::Recycle(b);
    };
    for (int i = 0; i < 12; ++i) {
        GameObject* go = GameObject::Create("Shot" + std::to_string(i));
        go->AddComponent<Marker>()->value = 100 + i;
        pools.emplace_back(go);
        fill(pools.back());
    }
    // A pool destroyed and made again comes last.
    ObjectPool::DestroyPooled(pools[3]);
    fill(pools[3]);
    EndFrame();
    Marker::destroyed.clear();
    ObjectPool::DestroyAllPooled();
    EndFrame();
    std::vector<int> expected;
    for (int i : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 3}) expected.insert(expected.end(), {100 + i, 100 + i});
    EXPECT_EQ(Marker::destroyed, expected);
    EXPECT_EQ(ObjectPool::CountAllPooled(), 0);
    EXPECT_TRUE(ObjectPool::IsRegistered(pools[3]));
}

TEST_F(ObjectPoolTest, InactiveTemplateGivesInactiveNewCopiesButReusedCopiesAreActivated) {
    prefab->SetActive(false);
    ObjectPool::CreatePool(t, 1);
    EXPECT_FALSE(prefab->activeSelf());
    EXPECT_TRUE(ObjectPool::Spawn(t)->activeSelf());   // reused idle copy
    EXPECT_FALSE(ObjectPool::Spawn(t)->activeSelf());  // new copy: the template's state
}

TEST_F(ObjectPoolTest, PlacementUnderParentsAndForUserInterface) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* atWorld = ObjectPool::Spawn(t, Vector3{1, 2, 3});
    EXPECT_EQ(atWorld->transform()->parent(), nullptr);
    EXPECT_EQ(atWorld->transform()->position(), (Vector3{1, 2, 3}));
    GameObject* under = ObjectPool::Spawn(t, parent->transform(), Vector3{1, 0, 0});
    EXPECT_EQ(under->transform()->position(), (Vector3{11, 0, 0}));

    // A rectangle keeps its local layout when it moves into and out of the pool.
    auto* canvas = GameObject::Create("Canvas", std::make_unique<engine::RectTransform>());
    auto* row = GameObject::Create("Row", std::make_unique<engine::RectTransform>());
    auto* rect = static_cast<engine::RectTransform*>(row->transform());
    row->transform()->SetParent(canvas->transform(), false);
    rect->SetSizeDelta({200, 40});
    canvas->transform()->SetPosition({500, 300, 0});
    PoolTemplate rows(GameObject::Create("RowTemplate", std::make_unique<engine::RectTransform>()));
    ObjectPool::CreatePool(rows, 0);
    ObjectPool::Recycle(row, rows);
    EXPECT_EQ(rect->sizeDelta(), (engine::Vector2{200, 40}));
    EXPECT_EQ(ObjectPool::Spawn(rows, canvas->transform(), Vector3{0, -40, 0}), row);
    EXPECT_EQ(rect->sizeDelta(), (engine::Vector2{200, 40}));
    EXPECT_EQ(row->transform()->localPosition(), (Vector3{0, -40, 0}));
}

TEST_F(ObjectPoolTest, StartupPoolsAreMadeOnce) {
    ObjectPool* pool = ObjectPool::Instance();
    EXPECT_EQ(pool->gameObject()->name(), "ObjectPool");
    pool->startupPoolTiming = StartupPoolTiming::OnRequest;
    ObjectPool::CreateStartupPools();  // none listed
    ObjectPool::CreateStartupPools();
    EXPECT_EQ(ObjectPool::CountAllPooled(), 0);

    // A pool placed in a scene adopts itself and fills its start-up pools as it wakes.
    engine::Runtime::Reset();
    GameObject* go = GameObject::CreateDormant("ScenePool");
    ObjectPool* placed = go->AddComponent<ObjectPool>();
    EXPECT_EQ(placed->startupPoolTiming, StartupPoolTiming::WhenCreated);
    go->Wake();
    EXPECT_EQ(ObjectPool::Instance(), placed);
}

}  // namespace
