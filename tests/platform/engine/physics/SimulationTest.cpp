// Rigid bodies in the loop's fixed step, and the trigger and collision callbacks after it.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/physics/Collision.h"
#include "tests/platform/engine/physics/PhysicsTest.h"

namespace physicstest {
namespace {

// Writes every contact callback of its object as "<object> <event> <other>".
class Recorder : public Component {
public:
    // Must be set before the first callback, because Add dereferences it unchecked; Record does
    // this right after adding the component.
    std::vector<std::string>* log = nullptr;
    Collision lastCollision;
    void OnTriggerEnter(Collider* c) override { Add("TriggerEnter", c); }
    void OnTriggerStay(Collider* c) override { Add("TriggerStay", c); }
    void OnTriggerExit(Collider* c) override { Add("TriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override {
        // Keeps a copy, so a test can inspect the contact after the frames have run.
        lastCollision = c, Add("CollisionEnter", c.collider);
    }
    // There is no handler for a continuing collision, so a body at rest adds nothing between its
    // enter and its exit.
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }

private:
    void Add(const char* what, Collider* c) {
        log->push_back(gameObject()->name() + " " + what + " " + c->gameObject()->name());
    }
};

class PhysicsSimulation : public PhysicsTest {
protected:
    // Every recorder writes to the same list, so the list also shows the order of callbacks across
    // objects.
    Recorder* Record(Component* c) {
        auto* r = c->gameObject()->AddComponent<Recorder>();
        r->log = &events;
        return r;
    }
    // Events of the next `frames` frames at the fixed step.
    std::vector<std::string> Run(int frames) {
        // Clearing first limits the result to these frames. The caller gets a copy, which a later
        // Run leaves alone.
        events.clear();
        Runtime::StepFrames(frames, Time::fixedDeltaTime());
        return events;
    }
    std::vector<std::string> events;

    // A heap of bodies dropped into a pit: contacts between many pairs, solved in the order the
    // broadphase keeps them. The positions after the fall, bit for bit.
    static std::string DropHeap(int count, int frames) {
        Box("floor", {0, -0.5f, 0}, {20, 1, 20});
        // The walls' inner faces lie 1.5 m from the centre and their tops at y = 4, so the bodies
        // have a 3 m square pit to pile up in.
        const Vector3 walls[][2] = {{{-1.6f, 2, 0}, {0.2f, 4, 3.4f}},
                                    {{1.6f, 2, 0}, {0.2f, 4, 3.4f}},
                                    {{0, 2, -1.6f}, {3.4f, 4, 0.2f}},
                                    {{0, 2, 1.6f}, {3.4f, 4, 0.2f}}};
        for (const auto& wall : walls) Box("wall", wall[0], wall[1]);
        std::vector<Transform*> bodies;
        for (int i = 0; i < count; ++i) {
            // The x offset repeats every 5 bodies and the z offset every 3, so a column position
            // recurs only after 15, which is 6.75 m higher. The uneven stacking makes the bodies
            // topple against each other.
            const Vector3 at{0.37f * static_cast<float>(i % 5) - 0.7f, 1 + 0.45f * static_cast<float>(i),
                             0.29f * static_cast<float>(i % 3) - 0.3f};
            // The casts give both branches of the conditional one common type.
            Component* c = i % 2 ? static_cast<Component*>(Ball("ball", at, 0.3f))
                                 : static_cast<Component*>(Box("box", at, {0.5f, 0.4f, 0.6f}));
            c->gameObject()->AddComponent<Rigidbody>();
            bodies.push_back(c->transform());
        }
        Runtime::StepFrames(frames, Time::fixedDeltaTime());
        std::string out;
        char buf[96];
        for (Transform* t : bodies) {
            const Vector3 p = t->position();
            // Hexadecimal floats lose no digits, so comparing the strings also catches a
            // difference in the last bit that decimal rounding could hide.
            std::snprintf(buf, sizeof buf, "%a %a %a\n", p.x, p.y, p.z);
            out += buf;
        }
        return out;
    }
};

TEST_F(PhysicsSimulation, ABodyFallsLandsAndReportsTheContact) {
    auto* floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto* ball = Ball("ball", {0, 3, 0}, 0.5f);
    auto* rb = ball->gameObject()->AddComponent<Rigidbody>();
    Recorder* rec = Record(ball);
    Record(floor);

    Run(25);  // 0.5 s: free fall of 1.2 m
    // The closed formula gives 1.774 m. Stepping 25 times with the velocity updated first falls
    // 1.275 m instead of 1.226 m, which the tolerance allows.
    EXPECT_NEAR(ball->transform()->position().y, 3 - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.05f);
    auto ev = Run(100);
    ASSERT_GE(ev.size(), 2u);
    // The floor comes first although its recorder was added last: the order follows the creation
    // of the objects, not of the recorders.
    EXPECT_EQ(ev[0], "floor CollisionEnter ball");  // both sides, in registration order
    EXPECT_EQ(ev[1], "ball CollisionEnter floor");
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    ASSERT_GT(rec->lastCollision.contactCount(), 0);
    EXPECT_NEAR(rec->lastCollision.GetContact(0).normal.y, 1, 1e-3f);  // from the floor towards the ball
    // The ball drops 2.5 m before touching and lands at about 7 m/s. The value is the other side's
    // velocity minus its own, hence positive.
    EXPECT_GT(rec->lastCollision.relativeVelocity.y, 5);               // the floor seen from a falling ball
    EXPECT_EQ(rec->lastCollision.transform, floor->transform());

    // Ignoring the layer pair lets it drop through; the contact ends.
    ball->gameObject()->SetLayer(8);
    Physics::IgnoreLayerCollision(0, 8);
    ev = Run(50);
    EXPECT_NE(std::find(ev.begin(), ev.end(), "ball CollisionExit floor"), ev.end());
    // One second of free fall from y = 0.5 ends near -4.4, well below the floor.
    EXPECT_LT(ball->transform()->position().y, -1);
}

TEST_F(PhysicsSimulation, ForceModesAndConstraints) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step of 0.02 s, mass 2, push 10
    } cases[] = {{ForceMode::Force, 0.1f},
                 {ForceMode::Acceleration, 0.2f},
                 {ForceMode::Impulse, 5},
                 {ForceMode::VelocityChange, 10}};
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Each case puts its body at the same place, so the previous one has to be gone.
        Runtime::Reset();
        auto* rb = Ball("body", {0, 10, 0}, 0.5f)->gameObject()->AddComponent<Rigidbody>();
        rb->mass = 2;
        rb->useGravity = false;
        rb->AddForce({10, 0, 0}, c.mode);
        // AddForce only queues the push; the velocity changes when the step runs. The mass divides
        // Force (10 / 2 * 0.02 = 0.1) and Impulse (10 / 2 = 5) but not the other two modes.
        EXPECT_EQ(rb->velocity(), Vector3::zero);  // applied at the step
        Run(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        // The step moves the body with its new velocity: an impulse gives 5 * 0.02 = 0.1 m in the
        // very first step.
        EXPECT_NEAR(rb->transform()->position().x, c.expected * 0.02f, 1e-4f);
    }
    Runtime::Reset();
    auto* rb = Ball("frozen", {0, 10, 0}, 0.5f)->gameObject()->AddComponent<Rigidbody>();
    // Gravity stays on here, so the y check shows the constraint holding against a real pull,
    // while x remains free to move.
    rb->constraints = FreezePositionY | FreezeRotation;
    rb->AddTorque({0, 0, 50}, ForceMode::VelocityChange);
    rb->SetVelocity({1, 0, 0});
    Run(10);
    EXPECT_NEAR(rb->transform()->position().y, 10, 1e-5f);
    EXPECT_NEAR(rb->transform()->position().x, 0.2f, 1e-3f);
    EXPECT_EQ(rb->transform()->rotation(), Quaternion::identity);
}

TEST_F(PhysicsSimulation, KinematicTriggerMovedByCodeEntersAndExits) {
    Capsule("actor", {0, 0, 0}, 0.4f, 2, 14);
    auto* zone = Box("zone", {-3, 1, 0}, {1, 1, 1});
    zone->SetIsTrigger(true);
    auto* rb = zone->gameObject()->AddComponent<Rigidbody>();
    // The actor has no Rigidbody, so this kinematic one is what makes the pair eligible for
    // trigger callbacks.
    rb->isKinematic = true;
    Record(zone);

    EXPECT_TRUE(Run(2).empty());
    rb->MovePosition({0, 1, 0});
    auto ev = Run(1);
    // The frame of entry reports the enter alone; stays begin with the next frame, one for each.
    EXPECT_EQ(ev, (std::vector<std::string>{"zone TriggerEnter actor"}));
    EXPECT_EQ(zone->transform()->position(), Vector3(0, 1, 0));
    EXPECT_EQ(Run(2), (std::vector<std::string>{"zone TriggerStay actor", "zone TriggerStay actor"}));
    zone->transform()->SetPosition({3, 1, 0});  // moved by its transform
    EXPECT_EQ(Run(1), (std::vector<std::string>{"zone TriggerExit actor"}));
    EXPECT_TRUE(Run(1).empty());
}

TEST_F(PhysicsSimulation, DisablingOrDestroyingASideSendsTheExit) {
    auto* actor = Capsule("actor", {0, 0, 0}, 0.4f, 2, 14);
    // Without gravity the actor stays inside the zone for the whole test.
    actor->gameObject()->AddComponent<Rigidbody>()->useGravity = false;
    auto* zone = Box("zone", {0, 1, 0}, {2, 2, 2});
    zone->SetIsTrigger(true);
    Record(zone);
    Record(actor);
    EXPECT_EQ(Run(1), (std::vector<std::string>{"actor TriggerEnter zone", "zone TriggerEnter actor"}));

    // Switched off and on around a query, inside one frame: no callbacks at all.
    actor->SetEnabled(false);
    actor->SetEnabled(true);
    // A stay rather than an exit and a new enter: overlaps are compared at the step, not when the
    // collider is switched.
    EXPECT_EQ(Run(1), (std::vector<std::string>{"actor TriggerStay zone", "zone TriggerStay actor"}));

    actor->SetEnabled(false);
    EXPECT_EQ(Run(1), (std::vector<std::string>{"actor TriggerExit zone", "zone TriggerExit actor"}));
    actor->SetEnabled(true);
    Run(1);
    events.clear();
    DestroyImmediate(actor->gameObject());
    // Destruction sends the exit inside the call, with no frame run, so the list is read directly;
    // Run would clear it first.
    EXPECT_EQ(events, (std::vector<std::string>{"zone TriggerExit actor"}));
    EXPECT_TRUE(Run(1).empty());
}

TEST_F(PhysicsSimulation, TriggersNeedARigidbodyOnOneSide) {
    Capsule("pillar", {0, 0, 0}, 0.4f, 2);
    auto* zone = Box("zone", {0, 1, 0}, {2, 2, 2});
    zone->SetIsTrigger(true);
    Record(zone);
    EXPECT_TRUE(Run(2).empty());
    // A body falling through a static trigger enters and leaves it.
    auto* ball = Ball("ball", {0, 4, 3}, 0.3f);
    ball->gameObject()->AddComponent<Rigidbody>();
    // The zone now spans z from 2 to 4, around the ball's path and away from the pillar at z = 0.
    zone->transform()->SetPosition({0, 1, 3});
    // The ball touches the zone's top after about 0.59 s and clears its bottom after about 0.94 s,
    // so 1.2 s covers both.
    auto ev = Run(60);
    EXPECT_NE(std::find(ev.begin(), ev.end(), "zone TriggerEnter ball"), ev.end());
    EXPECT_NE(std::find(ev.begin(), ev.end(), "zone TriggerExit ball"), ev.end());
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "zone TriggerEnter pillar"), 0);
}

TEST_F(PhysicsSimulation, ChildCollidersMoveWithTheirBody) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto* actor = Capsule("actor", {0, 0.1f, 0}, 0.4f, 2, 14);
    auto* rb = actor->gameObject()->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->constraints = FreezeRotation;
    GameObject* hb = GameObject::Create("hitbox");
    hb->SetLayer(15);
    hb->transform()->SetParent(actor->transform(), false);
    hb->transform()->SetLocalPosition({0, 1.2f, 0});
    // The hitbox gets no Rigidbody of its own; it has to travel with its parent's.
    hb->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    rb->SetVelocity({0, 0, 2});
    Run(50);  // one second
    EXPECT_NEAR(actor->transform()->position().z, 2, 1e-3f);
    RaycastHit hit;
    // The mask leaves only the hitbox's layer, so the capsule around it can't take the hit. The
    // near face is at 2 - 0.25 = 1.75.
    ASSERT_TRUE(Physics::Raycast({0, 1.3f, -5}, Vector3::forward, hit, 20, 1 << 15));
    EXPECT_NEAR(hit.point.z, 1.75f, 1e-3f);
}

TEST_F(PhysicsSimulation, AResetWorldSolvesTheSameSceneAsAFreshOne) {
    const std::string first = DropHeap(24, 150);
    // Another scene in between: more bodies, made and destroyed as a match makes them.
    Runtime::Reset();
    // Leaves its scene standing, so the destruction and the next heap below work on a world
    // already in use.
    DropHeap(40, 60);
    for (GameObject* go : Runtime::AllObjects())
        if (go->name() == "ball") Destroy(go);
    Runtime::StepFrames(20, Time::fixedDeltaTime());
    DropHeap(10, 30);
    Runtime::Reset();
    // Contacts solved in another order round differently, so any pair order or solver state
    // surviving the reset would show up here.
    EXPECT_EQ(DropHeap(24, 150), first);
}

}  // namespace
}  // namespace physicstest
