/*
 * Runs scene loads against JSON scene files and checks them from outside: the live objects, the
 * event log the components write, and the names the scene-loaded callback collects. The cases go
 * from a held asynchronous load, through wake order and single versus additive loads, to loads
 * that fail. Stepping the runtime drives the time: an asynchronous load advances and Start runs
 * when the test steps a frame, while LoadScene has built its objects when it returns.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "TemplatesTest.h"

#include <nlohmann/json.hpp>
#include "TestComponents.h"
#include "platform/engine/SceneManager.h"

using namespace engine;
using namespace tplt;
using ::testing::HasSubstr;

namespace {

class SceneManagerTest : public templatetest::TemplatesTest {
protected:
    void SetUp() override {
        TemplatesTest::SetUp();
        Events().clear();
        SceneManager::SubscribeSceneLoaded([this](Scene s, LoadSceneMode) { loaded.push_back(s.name()); });
    }
    // Sorted, so comparisons do not depend on the order in which a scene lists its roots.
    static std::vector<std::string> Names(const Scene& s) {
        std::vector<std::string> out;
        for (GameObject* go : s.GetRootGameObjects()) out.push_back(go->name());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> loaded;
};

TEST_F(SceneManagerTest, AsyncLoadCompletesOnALaterFrameAndWaitsForActivation) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    auto op = SceneManager::LoadSceneAsync("Arena");
    // Holding activation splits the load in two: the steps below bring it to 0.9 and no further,
    // and the objects appear only in the step after activation is allowed.
    op->SetAllowSceneActivation(false);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0);
    EXPECT_TRUE(Runtime::AllObjects().empty()) << "nothing is built inside the call";

    Runtime::StepFrames(3, 0.02);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(Runtime::AllObjects().empty()) << "held back at 0.9";

    op->SetAllowSceneActivation(true);
    Runtime::Step(0.02);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1);
    EXPECT_TRUE(op->error().empty());
    EXPECT_EQ(loaded, (std::vector<std::string>{"Arena"}));
    Scene active = SceneManager::GetActiveScene();
    EXPECT_EQ(active.name(), "Arena");
    EXPECT_EQ(active.buildIndex(), 0);
    EXPECT_EQ(active.rootCount(), 3);
    EXPECT_EQ(active.settings()["navigation"]["agentRadius"], 0.5);

    // References across the scene, and a placed template with an added component.
    GameObject* manager = GameObject::Find("Manager");
    GameObject* bot = GameObject::Find("Bot");
    ASSERT_TRUE(manager && bot);
    EXPECT_EQ(manager->GetComponent<Mover>()->target->position(), Vector3(0, 0, 5));
    // buddy is the Mover on the live Bot, so the reference resolved to the object this load built,
    // not to the template it was placed from.
    EXPECT_EQ(manager->GetComponent<Mover>()->buddy, bot->GetComponent<Mover>());
    EXPECT_EQ(bot->GetComponent<Recorder>()->id, 9);
    EXPECT_EQ(bot->scene(), active.handle());
}

TEST_F(SceneManagerTest, SceneWakesAsOneBatch) {
    ASSERT_TRUE(SceneManager::LoadScene("Arena"));
    // Hierarchy order within each root; every Awake before any Start.
    ASSERT_EQ(Events().size(), 3u);
    for (const std::string& e : Events()) EXPECT_THAT(e, HasSubstr(".Awake"));
    EXPECT_EQ(GameObject::Find("Manager")->GetComponent<Recorder>()->visibleInAwake, 3u)
        << "the first Awake already finds the scene's other objects";
    // Cleared so that the next three events can only come from the step; Start waits for a frame
    // and is not part of the load.
    Events().clear();
    Runtime::Step(0.02);
    ASSERT_EQ(Events().size(), 3u);
    for (const std::string& e : Events()) EXPECT_THAT(e, HasSubstr(".Start"));
}

TEST_F(SceneManagerTest, SingleLoadKeepsDontDestroyOnLoadAndAdditiveKeepsAll) {
    GameObject* loose = GameObject::Create("Loose");
    GameObject* kept = GameObject::Create("Kept");
    DontDestroyOnLoad(kept);
    Ref<GameObject> looseRef(loose);

    ASSERT_TRUE(SceneManager::LoadScene("Arena"));
    EXPECT_FALSE(looseRef) << "the start scene's objects go";
    EXPECT_TRUE(GameObject::Find("Kept"));
    // Handle -1 stands for the scene that holds the objects kept across loads. Kept moved there,
    // which is why it is missing from Arena's roots further down.
    EXPECT_EQ(Scene(-1).name(), "DontDestroyOnLoad");
    EXPECT_EQ(Names(Scene(-1)), (std::vector<std::string>{"Kept"}));

    ASSERT_TRUE(SceneManager::LoadScene("Extra", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Arena")
        << "additive loads do not change the active scene";
    EXPECT_TRUE(GameObject::Find("Manager"));
    Scene extra = SceneManager::GetSceneByName("Extra");
    EXPECT_EQ(extra.buildIndex(), 1);
    // New objects join the active scene, so Made belongs to Extra and goes with it in the next
    // single load.
    ASSERT_TRUE(SceneManager::SetActiveScene(extra));
    EXPECT_EQ(GameObject::Create("Made")->scene(), extra.handle());

    ASSERT_TRUE(SceneManager::LoadScene(0));  // Arena again, by build index
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_FALSE(extra.isLoaded());
    EXPECT_FALSE(GameObject::Find("ExtraThing"));
    EXPECT_FALSE(GameObject::Find("Made"));
    EXPECT_EQ(Names(SceneManager::GetActiveScene()), (std::vector<std::string>{"Bot", "Manager", "Spawn"}));
    EXPECT_TRUE(GameObject::Find("Kept"));
    EXPECT_EQ(loaded, (std::vector<std::string>{"Arena", "Extra", "Arena"}));
}

TEST_F(SceneManagerTest, FailedLoadReportsFileAndFieldAndLeavesTheSceneIntact) {
    ASSERT_TRUE(SceneManager::LoadScene("Arena"));
    // Lets Arena's Start calls run before both lists are cleared, so that anything found in them
    // at the end would come from a failed load.
    Runtime::Step(0.02);
    const Scene arena = SceneManager::GetActiveScene();
    const size_t objects = Runtime::AllObjects().size();
    Events().clear();
    loaded.clear();

    const templatetest::ErrorCase cases[] = {
        {"BrokenScene", "BrokenScene.json: objects[1].components.Mover.target: no child 'Nowhere'"},
        {"BadRecord", "BadRecord.json: objects[1].components.Mover.item: no record ItemRec '404'"},
        {"Missing", "Missing.json: cannot open the file"},
    };
    for (const auto& c : cases) {
        ExpectSceneLoadFails(c, arena);
        EXPECT_EQ(SceneManager::sceneCount(), 1);
        EXPECT_EQ(Runtime::AllObjects().size(), objects) << "nothing half-built is left";
    }
    // The build settings hold two scenes, so the indexes in use are 0 and 1.
    EXPECT_FALSE(SceneManager::LoadScene(7));
    EXPECT_THAT(TakeError(), HasSubstr("no scene at build index 7"));
    EXPECT_TRUE(Events().empty()) << "no Awake ran for a failed scene";
    EXPECT_TRUE(loaded.empty());
}

}  // namespace
