// Scene dressing switched by graphics quality: the stored level at start, the announced changes
// while enabled, and none of those made while disabled or before the start.
#include <gtest/gtest.h>

#include "game/core/EventsManager.h"
#include "game/scene/GraphicsSettingsObjectsActivator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Prefs.h"
#include "tests/support/EngineTest.h"

using namespace VDR;
using engine::GameObject;

namespace {

class GraphicsQualityTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Prefs::DeleteKey("graphicsQuality");
    }
    GraphicsSettingsObjectsActivator* Activator(std::initializer_list<int> tiers) {
        GameObject* go = GameObject::Create("Quality");
        go->SetActive(false);
        auto* a = go->AddComponent<GraphicsSettingsObjectsActivator>();
        for (int tier : tiers) {
            GameObject* o = GameObject::Create("Dressing" + std::to_string(tier));
            objects.push_back(o);
            a->graphicsSettingsObjects.push_back({engine::Ref<GameObject>(o), tier});
        }
        go->SetActive(true);
        return a;
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (const GameObject* o : objects) out.push_back(o->activeSelf());
        return out;
    }
    std::vector<GameObject*> objects;
};

TEST_F(GraphicsQualityTest, ObjectsShowFromTheirTierUpFollowingTheStoredLevelAndItsChanges) {
    GraphicsSettingsObjectsActivator* a = Activator({0, 2, 4});
    EventsManager::RaiseGraphicsQualityChanged(0);  // before the start: nothing
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
    engine::Runtime::Step(0.02);  // starts: nothing stored reads as 2
    EXPECT_TRUE(a->started);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));
    for (int q : {0, 1, 3}) {
        EventsManager::RaiseGraphicsQualityChanged(q);
        EXPECT_EQ(Shown(), (std::vector<bool>{true, q >= 2, false})) << q;
    }
    // Changes while disabled wait for the next change after enabling.
    a->SetEnabled(false);
    EventsManager::RaiseGraphicsQualityChanged(0);
    a->SetEnabled(true);
    EXPECT_TRUE(objects[1]->activeSelf());
    // A destroyed entry is skipped and the later ones still follow.
    engine::DestroyImmediate(objects[0]);
    objects.erase(objects.begin());
    EventsManager::RaiseGraphicsQualityChanged(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
}

TEST_F(GraphicsQualityTest, TheStoredLevelIsReadAtStart) {
    engine::Prefs::SetInt("graphicsQuality", 0);
    Activator({1, 0});
    engine::Runtime::Step(0.02);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true}));
}

}  // namespace
