// A bot's aim and moves across two clients of an in-process room: the copy on the other client
// faces where the owner faces, and a move call forged by a third client moves nothing.
#include "tests/game/network/RoomRig.h"

#include <cmath>

#include "game/actor/ActorControllerAi.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "platform/engine/math/Mathf.h"

namespace nettest {
namespace {

class AiAcrossClients : public RoomRig {
protected:
    void SetUp() override {
        RoomRig::SetUp();
        a = &Join("Ann");
        b = &Join("Ben");
        bot = Spawn(*a, "ActorBot", BotRecord(-1000000, 0).Write(), true, {0, 0, 0});
        foe = Spawn(*a, "ActorBot", BotRecord(-1000001, 1).Write(), true, {0, 0, 10});
        ASSERT_TRUE(bot && foe);
        ASSERT_TRUE(FramesUntil([&] { return CopyOn(*b, ViewOf(bot)) && CopyOn(*b, ViewOf(foe)); }));
        Frames(3);
        here = bot->GetComponent<ActorData>();
        there = CopyOn(*b, ViewOf(bot));
        // The owner's own ticks off: the test sets where the bot stands, faces and aims.
        for (engine::GameObject* go : {bot, foe}) go->GetComponent<ActorData>()->actor->SetEnabled(false);
        here->actorTransform->SetPosition({0, 0, 0});
        foe->GetComponent<ActorData>()->actorTransform->SetPosition({0, 0, 10});
        Hold(0);
    }
    // The owner stands still facing `yaw`: its animation is told so, as its controller would. The
    // clients share one world, so a copy's body pushes its owner: the owner is put back each frame.
    void Hold(float yaw) {
        for (engine::GameObject* go : {bot, foe})
            go->GetComponent<ActorData>()->components->animationManager->SetMoveInput(
                false, Vector3::zero, go == bot ? yaw : 180, 0);
        here->actorTransform->SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(0, yaw, 0));
        foe->GetComponent<ActorData>()->actorTransform->SetPosition({0, 0, 10});
    }
    NetworkSession* a = nullptr;
    NetworkSession* b = nullptr;
    engine::GameObject* bot = nullptr;
    engine::GameObject* foe = nullptr;
    ActorData* here = nullptr;
    ActorData* there = nullptr;
};

TEST_F(AiAcrossClients, TheAimOfATarget150DegreesOffReadsBackOnTheOtherClient) {
    ActorControllerAi& writer = *here->components->controllerAi;
    ActorData* foeThere = CopyOn(*b, ViewOf(foe));
    for (const float yaw : {150.0f, -150.0f}) {
        for (int i = 0; i < 30; ++i) {
            Hold(yaw);
            writer.SetTarget(*foe->GetComponent<ActorData>());
            writer.WriteNetworkState();
            Frame();
        }
        ASSERT_LT(std::fabs(engine::Mathf::DeltaAngle(here->actorTransform->eulerAngles().y, yaw)), 0.5f);
        EXPECT_EQ(there->components->controllerAi->targetData, foeThere) << yaw;
        const float read = there->components->animationManager->yaw;
        EXPECT_LT(std::fabs(engine::Mathf::DeltaAngle(read, yaw)), 1.5f) << yaw << " read as " << read;
    }
}

TEST_F(AiAcrossClients, AMovementCallForgedByAThirdClientMovesNothing) {
    net::NetworkClient& mallory = BareJoin("Mallory");
    for (int i = 0; i < 30; ++i) {
        Hold(0);
        Frame();
    }
    std::shared_ptr<net::View> view = mallory.GetView(ViewOf(bot));
    ASSERT_TRUE(view);
    const int dropped = Agent(*there).droppedCalls;
    for (const std::int32_t move : {1, 0, 1})
        EXPECT_TRUE(mallory.Rpc(*view, "MovementRPC", net::RpcTarget::Others, {move}));
    for (int i = 0; i < 20; ++i) {
        Hold(0);
        Frame();
        for (ActorData* d : {here, there}) {
            EXPECT_LT(d->actorTransform->position().y, 1e-3f) << "lifted by a forged jump";
            EXPECT_NE(d->components->animationManager->currentActionType, ActorAnimationManager::kRollAction);
        }
    }
    EXPECT_EQ(Agent(*there).droppedCalls, dropped + 3);
    EXPECT_EQ(Agent(*there).jumpsReplayed + Agent(*there).rollsReplayed, 0);
    EXPECT_EQ(Agent(*here).jumpsReplayed + Agent(*here).rollsReplayed, 0);
    EXPECT_LT(Vector3::Distance(there->actorTransform->position(), here->actorTransform->position()), 0.1f);
    EXPECT_TRUE(Logged("MovementRPC for view " + std::to_string(ViewOf(bot)) + " from player " +
                       std::to_string(mallory.LocalActorNr())));
    // The owner's own call does get through.
    Agent(*here).SendMovement(1);
    Frames(3);
    EXPECT_EQ(Agent(*there).jumpsReplayed, 1);
    EXPECT_EQ(Agent(*there).droppedCalls, dropped + 3);
}

}  // namespace
}  // namespace nettest
