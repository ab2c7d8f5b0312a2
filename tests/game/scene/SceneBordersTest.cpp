// Border zones on real triggers: only the local character's collider shows the effect, only the
// collider it tracks ends it, and a character destroyed inside ends it too. Models tilt to the
// ground under them along real rays.
#include <gtest/gtest.h>

#include "game/core/GameConstants.h"
#include "game/scene/SceneBorders.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/ParticleSystem.h"
#include "tests/support/EngineTest.h"

using namespace VDR;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The zone is 10 wide around the origin and ends at x = 5, so a body at 20 is well clear of it.
const Vector3 kOutside(20, 0, 0);

class SceneBordersTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both hooks are saved although SetUp replaces just one; the model test sets
        // ModelTransform itself, and TearDown puts both back.
        saved = {SceneActorHooks::LocalCharacter.Get(), SceneActorHooks::ModelTransform.Get()};
        local = nullptr;
        // The hook reads local at each call, so a test can name its player after the zone is
        // already awake.
        SceneActorHooks::LocalCharacter.Set([] { return local.TryGet(); });
    }
    void TearDown() override {
        SceneActorHooks::LocalCharacter.Set(saved.first);
        SceneActorHooks::ModelTransform.Set(saved.second);
        EngineTest::TearDown();
    }
    static BorderVisualiser* Zone() {
        GameObject* go = GameObject::Create("Border");
        // Inactive until borderParticles is set, so the zone does not wake without its particles.
        go->SetActive(false);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({10, 4, 10});
        box->SetIsTrigger(true);
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        auto* border = go->AddComponent<BorderVisualiser>();
        border->borderParticles = ps;
        go->SetActive(true);
        return border;
    }
    // A kinematic capsule body, moved by hand.
    static engine::Rigidbody* Body(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(kOutside);
        go->AddComponent<engine::CapsuleCollider>();
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        return body;
    }
    // Setting the position raises no trigger event by itself; the three frames that follow let
    // physics notice the new overlap and report it.
    static void MoveTo(engine::Rigidbody* body, const Vector3& at) {
        body->transform()->SetPosition(at);
        engine::Runtime::StepFrames(3, 0.02);
    }
    static inline engine::Ref<GameObject> local;
    std::pair<decltype(SceneActorHooks::LocalCharacter.Get()),
              decltype(SceneActorHooks::ModelTransform.Get())>
        saved;
};

TEST_F(SceneBordersTest, OnlyTheLocalCharacterShowsTheBorderUntilItsTrackedColliderLeavesOrIsDestroyed) {
    BorderVisualiser* border = Zone();
    engine::ParticleSystem* ps = border->borderParticles.Get();
    engine::Rigidbody* player = Body("Player");
    engine::Rigidbody* bot = Body("Bot");
    local = player->gameObject();
    engine::Runtime::StepFrames(2, 0.02);
    EXPECT_FALSE(ps->isPlaying()) << "stopped at start";

    MoveTo(bot, {});
    EXPECT_FALSE(border->isShowing) << "another character shows nothing here";
    MoveTo(player, {1, 0, 0});
    EXPECT_TRUE(border->isShowing);
    EXPECT_TRUE(ps->isEmitting());
    // The bot's collider is not the tracked one, so its exit must not end the effect while the
    // player is still inside.
    MoveTo(bot, kOutside);
    EXPECT_TRUE(border->isShowing);
    MoveTo(player, kOutside);
    EXPECT_FALSE(border->isShowing);
    EXPECT_FALSE(ps->isEmitting());

    // A second collider of the character entering takes over: the first one's leaving is ignored.
    MoveTo(player, {});
    auto* second = player->gameObject()->AddComponent<engine::BoxCollider>();
    // From here to the exit of second the events are called by hand with no frame in between, so
    // physics adds none of its own and the order is fixed: second becomes the tracked collider,
    // and the capsule's exit no longer counts.
    border->OnTriggerEnter(second);
    border->OnTriggerExit(player->GetComponent<engine::CapsuleCollider>());
    EXPECT_TRUE(border->isShowing);
    border->OnTriggerExit(second);
    EXPECT_FALSE(border->isShowing);

    border->OnTriggerEnter(second);
    // No exit is called by hand this time; the frames after it carry out the destruction and let
    // the zone notice.
    engine::Destroy(player->gameObject());
    engine::Runtime::StepFrames(2, 0.02);
    EXPECT_FALSE(border->isShowing) << "destroyed inside the zone";
    EXPECT_FALSE(ps->isEmitting());
}

TEST_F(SceneBordersTest, AModelTurnsAboutItsFacingToTheGroundWithinFiveAboveOrBelow) {
    // A floor sloping 20° about x, crossing y = 0 at the origin.
    GameObject* g = GameObject::Create("Ground");
    g->transform()->SetRotation(Quaternion::Euler(20, 0, 0));
    g->transform()->SetPosition(g->transform()->rotation() * Vector3(0, -0.5f, 0));
    g->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    const Vector3 normal = g->transform()->up();
    struct Case {
        float height;
        bool tilted;
    };
    // The slope passes through the origin, so the height is also the distance straight down to the
    // ground: 4.9 is within the reach of 5 and 5.2 is past it.
    for (const Case c : {Case{0.5f, true}, Case{4.9f, true}, Case{5.2f, false}}) {
        SCOPED_TRACE(c.height);
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetPosition({0, c.height, 0});
        // Facing +x runs along the axis the floor is tilted about and so lies in the floor's
        // plane. That lets the model's up match the normal while its forward stays (1, 0, 0); most
        // other facings would have to dip or rise.
        model->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
        SceneActorHooks::ModelTransform.Set([](GameObject* o) { return o->transform(); });
        model->AddComponent<BuildingNormalSetter>();
        engine::Runtime::Step(0.02);
        const engine::Transform* t = model->transform();
        EXPECT_NEAR(Vector3::Dot(t->forward(), Vector3(1, 0, 0)), 1, 1e-4f) << "facing kept";
        if (c.tilted)
            EXPECT_NEAR(Vector3::Dot(t->up(), normal), 1, 1e-4f);
        else
            EXPECT_NEAR(t->up().y, 1, 1e-5f);
        engine::DestroyImmediate(model);
    }
}

}  // namespace
