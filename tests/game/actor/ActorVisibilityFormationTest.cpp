// The spring-bone switch of the visibility checker and the leader's formation slots.
#include "game/actor/ActorFormationManager.h"
#include "game/actor/ActorVisibilityChecker.h"
#include "game/scene/BoneChainPhysics.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/framework/UIManagerGame.h"
#include "platform/engine/render/Camera.h"
#include "tests/game/actor/ActorTest.h"

namespace actortest {
namespace {

// Checks two helpers by calling them directly, with no character template. The visibility tests
// put a camera and a bare character in the world, move the character along z, and read whether its
// bone chain is enabled after visibility calls, ticks and refreshes. The formation test asks a
// leader's manager for slots on behalf of bare followers and then destroys one of them. In both,
// Initialize comes after the finder or the slot list is filled.
class ActorVisibility : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        camera = cam->transform();
        GameObject* go = GameObject::Create("Character");
        finder = go->AddComponent<ComponentFinder>();
        finder->actorTransform = go->transform();
        checker = go->AddComponent<ActorVisibilityChecker>();
    }
    void WithBones() {
        bones = checker->gameObject()->AddComponent<BoneChainPhysics>();
        finder->cloakBoneChain = bones;
    }
    // The camera is never moved from where it was created, so z alone sets the distance between
    // the two.
    void At(float distance) { finder->actorTransform->SetPosition({0, 0, distance}); }

    engine::Transform* camera = nullptr;
    ComponentFinder* finder = nullptr;
    ActorVisibilityChecker* checker = nullptr;
    BoneChainPhysics* bones = nullptr;
};

TEST_F(ActorVisibility, SpringBonesRunOnlyWhileSeenCloserThanTheRange) {
    WithBones();
    checker->Initialize(*finder);
    struct Case {
        float distance;
        bool visible, running;
    };
    // The range is exclusive: 14.9 runs and exactly 15 does not. The last case is well within
    // range, so only the lost visibility can stop the bones.
    for (const Case c :
         {Case{10, true, true}, Case{15, true, false}, Case{14.9f, true, true}, Case{5, false, false}}) {
        At(c.distance);
        if (c.visible)
            checker->OnBecameVisible();
        else
            checker->OnBecameInvisible();  // switched off at once, not at the next refresh
        EXPECT_EQ(bones->enabled(), c.running) << c.distance << " " << c.visible;
    }
    // The periodic refresh: not within half a second, then on the first frame past it.
    checker->OnBecameVisible();
    // The bones were just switched on at distance 5, so they stay on out here until a refresh
    // notices the move.
    At(30);
    engine::Runtime::StepFrames(20, kFrame);
    for (int i = 0; i < 20; ++i) checker->Tick();  // 20 x 0.02 s = 0.4 s
    EXPECT_TRUE(bones->enabled());
    // Six more ticks make 26 x 0.02 s = 0.52 s, just past the half second.
    for (int i = 0; i < 6; ++i) checker->Tick();
    EXPECT_FALSE(bones->enabled());
    // Its own setting off: the component is switched off whatever the view.
    At(1);
    bones->on = false;
    checker->Refresh();
    EXPECT_FALSE(bones->enabled());
}

TEST_F(ActorVisibility, WithoutSpringBonesOnlyVisibilityIsTracked) {
    checker->Initialize(*finder);
    checker->OnBecameVisible();
    EXPECT_TRUE(checker->visible);
    // The character stands right at the camera, yet without a bone chain the range flag stays
    // false.
    EXPECT_FALSE(checker->inRange);
    checker->OnBecameInvisible();
    EXPECT_FALSE(checker->visible);
}

// A plain TEST has no fixture to clean the world, so it resets the runtime itself at both ends.
TEST(ActorFormation, SlotsGoToTheFirstAskersAndFreeUpWhenTheHolderIsGone) {
    engine::Runtime::Reset();
    GameObject* leader = GameObject::Create("Leader");
    auto* formation = leader->AddComponent<ActorFormationManager>();
    GameObject* none = GameObject::Create("Lonely");
    auto* empty = none->AddComponent<ActorFormationManager>();
    for (const char* name : {"Left", "Right"}) {
        GameObject* slot = GameObject::Create(name);
        slot->transform()->SetParent(leader->transform());
        formation->formationTransforms.emplace_back(slot->transform());
    }
    formation->Initialize();
    empty->Initialize();
    ActorData* followers[3];
    for (ActorData*& f : followers) f = GameObject::Create("Follower")->AddComponent<ActorData>();
    EXPECT_EQ(formation->GetFormationSlot(*followers[0]), formation->formationTransforms[0]);
    EXPECT_EQ(formation->GetFormationSlot(*followers[1]), formation->formationTransforms[1]);
    EXPECT_EQ(formation->GetFormationSlot(*followers[2]), nullptr);
    EXPECT_EQ(formation->GetFormationSlot(*followers[1]), formation->formationTransforms[1]);  // kept
    // Destroyed at once, so the very next request already finds slot 0 free: 2, refused before,
    // now gets it.
    engine::DestroyImmediate(followers[0]->gameObject());
    EXPECT_EQ(formation->GetFormationSlot(*followers[2]), formation->formationTransforms[0]);
    // A leader with no slot transforms answers null.
    EXPECT_EQ(empty->GetFormationSlot(*followers[1]), nullptr);
    engine::Runtime::Reset();
}

}  // namespace
}  // namespace actortest
