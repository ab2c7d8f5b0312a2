// Corpses on real physics and real characters: the two motions, the cloned corpse (mesh and
// material copies, attachments, one frame of the character's pose, the pool), the separated
// model, the simple body, and a broken corpse template that still leaves the kill counted.
#include "tests/game/actor/ActorTest.h"

#include <memory>

#include "game/actor/ComponentFinder.h"
#include "game/core/EventsManager.h"
#include "game/core/ObjectPool.h"
#include "game/match/DeadBody.h"
#include "game/match/DeadBodySpawnerCloning.h"
#include "game/match/DeadBodySpawnerSeparating.h"
#include "game/match/DeadBodySpawnerSimple.h"
#include "game/scene/VisualEffectBase.h"
#include "platform/engine/Resources.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/SpringBone.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Renderer.h"

namespace {

using namespace actortest;

// The attacker's player id in Kill. Victims killed that way are spawned with id 3, so the death
// counts as one by somebody else and goes to the character's deadBodySpawner, not to the self-kill
// spawner.
constexpr int kKiller = 7;

// Counts kill events while it is in scope. The listener holds this object's address, so the
// destructor has to remove the same pair, or the next kill would call into a dead stack object.
struct Kills {
    int count = 0;
    Kills() { EventsManager::AddActorKilledListener({this, &Kills::OnKilled}); }
    ~Kills() { EventsManager::RemoveActorKilledListener({this, &Kills::OnKilled}); }
    void OnKilled(ActorData&, int) { ++count; }
};

// What the corpse's animator shows late in the frame, after it has been evaluated.
struct PoseProbe : engine::Behaviour {
    engine::AnimatorStateInfo state[3];
    bool enabledLate = false;
    // The values are copied here because the corpse's animator is already off again once the frame
    // has ended. A test reading it after Frames(1) would come too late.
    void LateUpdate() override {
        engine::Animator* a = gameObject()->GetComponent<engine::Animator>();
        enabledLate = a->enabled();
        for (int l = 0; l < 3; ++l) state[l] = a->GetCurrentAnimatorStateInfo(l);
    }
};

class DeadBodyTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
        Knockouts(false);
    }
    // Instantiates directly, past the object pool. A missing template throws at the load, so the
    // test stops there and not at a null pointer further on.
    static GameObject* Make(const std::string& name, const Vector3& at = {0, 0, 0}) {
        return engine::Instantiate(*engine::Resources::LoadOrThrow(name), at, Quaternion::identity);
    }
    // The damage is far more than one hit needs. The push is what the corpse receives as its
    // force: in the separating test 0.4 along z comes out as a launch at 10.
    static void Kill(ActorData& victim, const Vector3& push = Vector3::zero) {
        Hit(victim, "Body", 100000, kKiller, 1, 99, {0, 0, -1}, 0, DamageType::Physical, push);
    }
    // The active corpses of that kind in the scene.
    template <class T>
    static std::vector<T*> Corpses() {
        // The order is whatever the scene search returns, so callers assert that there is exactly
        // one corpse before they take front().
        std::vector<T*> out;
        for (T* t : engine::FindObjectsOfType<T>()) out.push_back(t);
        return out;
    }
};

TEST_F(DeadBodyTest, TheSkinnedCorpseRunsAtOneOrTwentyAndTheBaseTakesAnImpulse) {
    auto* skinned = Make("CorpseCloning", {0, 5, 0})->GetComponent<DeadBodySkinnedMesh>();
    struct Case {
        Vector3 velocity, force, expected;
    };
    // All rows fit one rule: ten times velocity plus force is compared with 20. Above it the
    // corpse leaves at 20, otherwise at 1 in the same direction. {3,0,0} gives 30, so 20; a
    // velocity of 1 with a force of 1 gives 10 + 10 = 20, so 1; a force of 0.5 gives 5, still 1.
    // The zero row has no direction and must stay zero.
    for (const Case& c : std::vector<Case>{{{1, 0, 0}, {}, {1, 0, 0}},
                                           {{3, 0, 0}, {}, {20, 0, 0}},
                                           {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}},  // exactly 20: not above
                                           {{0, 0, 0}, {0, 0, 0.5f}, {0, 0, 1}},
                                           {{}, {}, {}}}) {
        // One body serves all the rows, so each row also shows that AddForces replaces the
        // velocity left by the row before and does not add to it.
        skinned->AddForces(c.velocity, c.force);
        EXPECT_EQ(skinned->mainRigidbldy->velocity(), c.expected) << c.velocity.x << " " << c.force.z;
    }

    auto* simple = Make("CorpseSimple", {0, 5, 0})->GetComponent<DeadBody>();
    // With gravity on, the 0.02 s step below would take about 0.2 off the upward speed, far
    // outside the 1e-3 tolerance.
    simple->mainRigidbldy->useGravity = false;
    simple->AddForces({0, 2, 0}, {0, 0, 6});
    // The velocity is set at once, but the impulse acts only in the next physics step, so z is
    // still 0 here and becomes 6 / 60 = 0.1 after it.
    EXPECT_EQ(simple->mainRigidbldy->velocity(), (Vector3{0, 2, 0}));
    engine::Runtime::Step(0.02);
    const Vector3 v = simple->mainRigidbldy->velocity();
    EXPECT_NEAR(v.y, 2, 1e-3);
    EXPECT_NEAR(v.z, 6.0f / 60.0f, 1e-4);  // the impulse over the body's mass
}

TEST_F(DeadBodyTest, ACloneTakesTheMeshMaterialAttachmentsAndPoseForOneFrameThenGoesBackToThePool) {
    ActorData* victim = Spawn("CharacterMale", {0, 0, 0}, 3, 0);
    Frames(2);
    ComponentFinder& f = *victim->components;
    auto* renderer = f.skinnedRenderers.front().TryGet();
    // A mesh made by hand gives the test known vertices to compare and a pointer of its own, so a
    // copied mesh can be told from a shared one.
    auto mesh = std::make_shared<engine::Mesh>("Body");
    mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh->triangles = {0, 1, 2};
    renderer->sharedMesh = mesh;
    renderer->material()->SetColor(engine::Color(0.2f, 0.4f, 0.6f, 1));
    renderer->SetMaterial(std::make_shared<engine::Material>());
    GameObject* sword = GameObject::Create("Sword");
    // The sword is destroyed before the test ends. The Ref can still be asked whether it lives,
    // where the raw pointer would dangle.
    engine::Ref<GameObject> swordRef = sword;
    sword->transform()->SetParent(f.weaponSocket1.TryGet(), false);
    const Vector3 socketLocal = f.weaponSocket1->localPosition();
    engine::Animator& animator = *f.animator;
    const int state = animator.GetCurrentAnimatorStateInfo(0).fullPathHash;
    // The parameters, weight and play times are moved off their starting values, so that a corpse
    // whose animator merely started afresh would not match.
    animator.SetFloat("MovementSpeed_f", 0.7f);
    animator.SetInteger("ActionType_i", 3);
    animator.SetLayerWeight(1, 0.5f);
    animator.Play(state, 0, 0.4f);
    animator.Play("Block", 1, 0.2f);  // mid-attack on the other layers
    animator.Play("Slash", 2, 0.3f);
    Frames(1);
    // Set after the last frame before the kill, so no physics step can change it. Ten times 3 is
    // 30, above 20, which is why the corpse is expected at 20 further down.
    f.rigidBody->SetVelocity({3, 0, 0});
    // Read back after the frame instead of reusing the numbers set above, because the corpse has
    // to match what the character shows at the moment of death.
    const float speed = animator.GetFloat("MovementSpeed_f");
    const int action = animator.GetInteger("ActionType_i");
    const float time = animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
    const int upper = animator.GetCurrentAnimatorStateInfo(1).fullPathHash;
    const int full = animator.GetCurrentAnimatorStateInfo(2).fullPathHash;
    // Makes sure the two upper layers really are in these states; otherwise the later comparison
    // with the corpse could succeed on layers that never left their defaults.
    ASSERT_EQ(upper, engine::Animator::StringToHash("ActionsMasked.Block"));
    ASSERT_EQ(full, engine::Animator::StringToHash("ActionsFullBody.Slash"));

    Kill(*victim);
    f.deadBodySpawner->SpawnDeadBody({});  // a second request on the same spawner makes nothing
    auto corpses = Corpses<DeadBodySkinnedMesh>();
    ASSERT_EQ(corpses.size(), 1u);
    DeadBodySkinnedMesh& corpse = *corpses.front();
    engine::SkinnedMeshRenderer& shown = *corpse.skinnedMeshRenderer;
    ASSERT_NE(shown.sharedMesh, nullptr);
    EXPECT_NE(shown.sharedMesh, mesh);  // its own copy
    EXPECT_EQ(shown.sharedMesh->vertices, mesh->vertices);
    EXPECT_NE(shown.material(), renderer->material());  // its own material, the same colour
    EXPECT_EQ(shown.material()->color(), renderer->material()->color());
    // The sword hangs two levels below the hand bone. The transform between them keeps the
    // socket's local position, so the weapon sits in the corpse's hand as it did in the
    // character's.
    EXPECT_EQ(sword->transform()->parent()->parent(), corpse.rightHandBone.TryGet());
    EXPECT_EQ(sword->transform()->parent()->localPosition(), socketLocal);
    for (const auto& body : corpse.ragdollRigidBodies) EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(corpse.mainRigidbldy->velocity(), (Vector3{20, 0, 0}));
    auto* life = corpse.gameObject()->GetComponent<VisualEffectBase>();
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(life->playDuration, 5);
    // The corpse was taken from the pool, so the end of its lifetime has to return it there and
    // not destroy it.
    EXPECT_EQ(life->releaseMode, VfxReleaseMode::Recycle);

    // This frame the corpse's animator holds the character's pose; from the next it is off.
    engine::Animator& posed = *corpse.gameObject()->GetComponent<engine::Animator>();
    EXPECT_TRUE(posed.enabled());
    EXPECT_FLOAT_EQ(posed.GetFloat("MovementSpeed_f"), speed);
    EXPECT_EQ(posed.GetInteger("ActionType_i"), action);
    EXPECT_FLOAT_EQ(posed.GetLayerWeight(1), 0.5f);
    // Added after the spawn and before the next frame, so its first LateUpdate falls in the one
    // frame in which the pose is shown.
    auto* probe = corpse.gameObject()->AddComponent<PoseProbe>();
    Frames(1);
    EXPECT_TRUE(probe->enabledLate);
    EXPECT_EQ(probe->state[0].fullPathHash, state);
    // The tolerance leaves room for the clip to move on during the frame; the state hashes have to
    // match exactly.
    EXPECT_NEAR(probe->state[0].normalizedTime, time, 0.05f);
    EXPECT_EQ(probe->state[1].fullPathHash, upper);
    EXPECT_EQ(probe->state[2].fullPathHash, full);
    EXPECT_FALSE(posed.enabled());

    // Five seconds on it is idle in the pool; taken again it is whole: animator on, ragdoll
    // kinematic, the last character's attachments gone.
    engine::Runtime::StepFrames(260, 0.02);
    EXPECT_FALSE(corpse.gameObject()->activeSelf());
    GameObject* again = ObjectPool::Spawn(PoolTemplate(engine::Resources::LoadOrThrow("CorpseCloning")));
    // Getting the very same object back is what makes the checks below speak about a reused corpse
    // and not a new one.
    ASSERT_EQ(again, corpse.gameObject());
    EXPECT_TRUE(posed.enabled());
    for (const auto& body : corpse.ragdollRigidBodies) EXPECT_TRUE(body->isKinematic);
    // Attachments are checked only after a frame, which gives a deferred destruction time to
    // happen.
    Frames(1);
    EXPECT_FALSE(swordRef.IsLive());
}

TEST_F(DeadBodyTest, ABrokenCorpseTemplateStillLeavesTheKillCountedAndTheCharacterGone) {
    ActorData* victim = Spawn("CharacterMale", {0, 0, 0}, 3, 0);
    Frames(2);
    // The cast is unchecked: it relies on CharacterMale carrying a cloning spawner as its
    // deadBodySpawner.
    auto* cloning = static_cast<DeadBodySpawnerCloning*>(victim->components->deadBodySpawner.TryGet());
    cloning->deadBodyTemplate = engine::Resources::LoadOrThrow("CorpseSimple");  // no skinned corpse
    engine::Ref<GameObject> character = victim->gameObject();
    Kills kills;
    Kill(*victim);
    EXPECT_EQ(kills.count, 1);
    // Both words must stand in the same log line, so the report has to name the component that
    // could not be found.
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("failed") != std::string::npos && l.find("DeadBodySkinnedMesh") != std::string::npos;
    }));
    Frames(1);
    EXPECT_FALSE(character.IsLive());
}

TEST_F(DeadBodyTest, TheSeparatedModelLeavesAsARagdollAtUpToTwentyFive) {
    EXPECT_EQ(DeadBodySpawnerSeparating::LaunchVelocity({}, {0, 0, 1}), (Vector3{0, 0, 25}));  // 625: kept
    // The launch is 5 times the velocity plus 25 times the force: 0.2 gives 1 along x and 1.0
    // gives 25 along z. The squared length is 1 + 625 = 626, just over the limit of 625. The ratio
    // of x to z shows that the cut scales both parts alike.
    const Vector3 over = DeadBodySpawnerSeparating::LaunchVelocity({0.2f, 0, 0}, {0, 0, 1.0f});
    EXPECT_NEAR(over.magnitude(), 25, 1e-4);  // 626: cut to 25, same direction
    EXPECT_NEAR(over.x / over.z, 1.0f / 25.0f, 1e-5);
    EXPECT_EQ(DeadBodySpawnerSeparating::LaunchVelocity({1, 0, 0}, {}), (Vector3{5, 0, 0}));

    ActorData* victim = Spawn("CharacterMale", {0, 0, 0}, 3, 0);
    Frames(1);
    ComponentFinder& f = *victim->components;
    // A ragdoll of one limb in its resting state: kinematic, without gravity, collider off. Each
    // of these must have flipped after the kill.
    GameObject* limb = GameObject::Create("Limb");
    limb->transform()->SetParent(f.modelTransform.TryGet(), false);
    auto* limbBody = limb->AddComponent<engine::Rigidbody>();
    limbBody->isKinematic = true;
    limbBody->useGravity = false;
    auto* limbCollider = limb->AddComponent<engine::BoxCollider>();
    limbCollider->SetEnabled(false);
    auto* separating = victim->gameObject()->AddComponent<DeadBodySpawnerSeparating>();
    separating->ragdollMainRigidbody = limbBody;
    separating->ragdollRigidbodies = {limbBody};
    separating->ragdollColliders = {limbCollider};
    separating->Initialize(f);
    // The death is served by whatever this field holds. Without the replacement the character's
    // own cloning spawner would act and the model would never be separated.
    f.deadBodySpawner = separating;
    Frames(1);

    engine::Ref<engine::Transform> model = f.modelTransform;
    engine::Ref<engine::Transform> centre = f.centerPoint;
    Kill(*victim, {0, 0, 0.4f});
    EXPECT_EQ(model->parent(), nullptr);
    // The spawner sits on the victim's own object, so its transform is the character's: the centre
    // point stays with the character while the model leaves.
    EXPECT_EQ(centre->parent(), separating->transform());
    EXPECT_FALSE(limbBody->isKinematic);
    EXPECT_TRUE(limbBody->useGravity);
    EXPECT_TRUE(limbCollider->enabled());
    EXPECT_EQ(limb->layer(), 16);
    // The victim stands still, so only the push counts: 25 x 0.4 = 10, under the limit of 25.
    EXPECT_EQ(limbBody->velocity(), (Vector3{0, 0, 10}));
    auto* life = model->gameObject()->GetComponent<VisualEffectBase>();
    ASSERT_NE(life, nullptr);
    // The model belonged to this one character and did not come from the pool, so it is destroyed
    // when its time is up.
    EXPECT_EQ(life->releaseMode, VfxReleaseMode::Destroy);
    Frames(2);
    EXPECT_TRUE(model.IsLive());  // it outlives the character
    engine::Runtime::StepFrames(260, 0.02);
    EXPECT_FALSE(model.IsLive());
}

TEST_F(DeadBodyTest, TheSimpleBodyStandsAsTheModelIsTurnedAndGetsALifetimeWhenItHasNone) {
    ActorData* victim = Spawn("CharacterMale", {2, 0, 0}, 3, 0);
    Frames(1);
    ComponentFinder& f = *victim->components;
    auto* simple = static_cast<DeadBodySpawnerSimple*>(f.secondDeadBodySpawner.TryGet());
    simple->deadBodyTemplate = engine::Resources::LoadOrThrow("CorpseCloning");  // no lifetime of its own
    f.modelTransform->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    f.rigidBody->SetVelocity({1, 0, 0});
    // The spawner is called directly, so the victim stays alive and its model can still be
    // compared with the body. The second call must add nothing.
    simple->SpawnDeadBody({0, 0, 0.2f});
    simple->SpawnDeadBody({0, 0, 0.2f});
    auto corpses = Corpses<DeadBodySkinnedMesh>();
    ASSERT_EQ(corpses.size(), 1u);
    GameObject* body = corpses.front()->gameObject();
    EXPECT_LT(Quaternion::Angle(body->transform()->rotation(), f.modelTransform->rotation()), 0.01f);
    EXPECT_EQ(body->transform()->position(), f.modelTransform->position());
    // Ten times the velocity of 1 and the force of 0.2 gives {10, 0, 2}, about 10.2 long. That is
    // below 20, so the body leaves at speed 1 in that direction.
    EXPECT_EQ(corpses.front()->mainRigidbldy->velocity(), (Vector3{10, 0, 2}).normalized());
    auto* life = body->GetComponent<VisualEffectBase>();
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(life->playDuration, 5);

    // The self-kill spawner serves the character's own death.
    ActorData* other = Spawn("CharacterMale", {6, 0, 0}, 4, 0);
    Frames(1);
    // Attacker id 4 is the victim's own player id and the source is its own actor, which makes
    // this a self-kill. The two counters below show that just one spawner acted.
    Hit(*other, "Body", 100000, 4, 0, other->actorId);
    EXPECT_EQ(other->components->secondDeadBodySpawner.As<DeadBodySpawner>()->bodiesSpawned, 1);
    EXPECT_EQ(other->components->deadBodySpawner.As<DeadBodySpawner>()->bodiesSpawned, 0);
}

}  // namespace

namespace {

using namespace actortest;

class ShippedCorpsesTest : public ActorTest {};

// The shipped characters carry complete corpse set-ups: nothing is reported missing when they
// wake, and the monster leaves its own model behind as a ragdoll.
TEST_F(ShippedCorpsesTest, CharactersWakeWithCompleteCorpsesAndTheMonsterSeparates) {
    Floor();
    Spawn("CharacterMale", {0, 0, 0}, 1, 0);
    Spawn("CharacterFemale", {3, 0, 0}, 2, 0);
    ActorData* monster = Spawn("ActorMonster", {8, 0, 0}, 3, 1);
    Frames(2);
    // Runs after two frames, so that the characters have woken and had the chance to log a missing
    // part.
    for (const std::string& l : logs) EXPECT_EQ(l.find("lacks"), std::string::npos) << l;

    // The cloning corpse is complete: renderer, bones, ragdoll bodies and a three-layer animator
    // with the characters' parameters.
    GameObject* corpse = engine::Instantiate(*engine::Resources::LoadOrThrow("CorpseCloning"));
    auto* skinned = corpse->GetComponent<DeadBodySkinnedMesh>();
    ASSERT_NE(skinned, nullptr);
    EXPECT_TRUE(skinned->mainRigidbldy && skinned->skinnedMeshRenderer && skinned->rightHandBone &&
                skinned->leftHandBone && skinned->backBone);
    EXPECT_GE(skinned->ragdollRigidBodies.size(), 6u);
    // Bodies must rest kinematic in the template itself; they are released only when a corpse is
    // launched.
    for (const auto& body : skinned->ragdollRigidBodies) EXPECT_TRUE(body && body->isKinematic);
    engine::Animator* corpseAnimator = corpse->GetComponent<engine::Animator>();
    engine::Animator* characterAnimator = monster->components->animator.TryGet();
    ASSERT_TRUE(corpseAnimator && characterAnimator);
    // The pose is carried over on layers 0 to 2, so a corpse animator with fewer layers could not
    // show the character's attacks.
    EXPECT_GE(corpseAnimator->layerCount(), 3);
    // Compares the number of parameters with a freshly spawned character's, not their names or
    // types.
    EXPECT_EQ(corpseAnimator->parameterCount(),
              Spawn("CharacterMale", {-4, 0, 0}, 5, 0)->components->animator->parameterCount());

    // Held as a Ref because the model has to be checked after the monster itself is gone.
    engine::Ref<engine::Transform> model = monster->components->modelTransform;
    auto* spine = model->Find("Spine")->gameObject()->GetComponent<engine::Rigidbody>();
    ASSERT_NE(spine, nullptr);
    // The starting state matters: the same body must be non-kinematic after the kill, which shows
    // that the death released it.
    EXPECT_TRUE(spine->isKinematic);
    Hit(*monster, "Body", 100000, 9, 0, 99);
    Frames(1);
    // An assertion and not an expectation, because spine is a raw pointer into the model and may
    // be read only while the model lives.
    ASSERT_TRUE(model.IsLive());
    EXPECT_EQ(model->parent(), nullptr);
    EXPECT_FALSE(spine->isKinematic);
    EXPECT_EQ(spine->gameObject()->layer(), 16);
}

}  // namespace
