// Physics components built from a template file and cloned from a live object.
#include <cstdlib>

#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "tests/platform/engine/physics/PhysicsTest.h"

namespace physicstest {
namespace {

// Checks that a template file's values reach both the components and the query world, and that a
// clone takes its values from the live object instead of the file. One helper verifies the file's
// values on the instance and again on its clone, and a faulty template must fail to load with a
// log entry naming the field.
class PhysicsTemplates : public PhysicsTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/tests/platform/engine/physics/fixtures", 1);
        PhysicsTest::SetUp();
    }
};

// A failed ASSERT here leaves only this helper; the calling test goes on.
void ExpectActor(GameObject* go) {
    auto* rb = go->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 80);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_EQ(rb->constraints, FreezeRotation);
    auto* cap = go->GetComponent<CapsuleCollider>();
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->center(), Vector3(0, 1.25f, 0));
    auto* head = go->transform()->Find("Head")->gameObject()->GetComponent<BoxCollider>();
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->isTrigger());
    // The shapes are in the query world as the file describes them.
    Vector3 at = go->transform()->position();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(at + Vector3(0, 1.25f, -5), Vector3::forward, hit, 10, 1 << 14));
    // The ray starts 5 m before the axis and meets the capsule at its radius: 5 - 0.4 = 4.6.
    EXPECT_NEAR(hit.distance, 4.6f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(at + Vector3(0, 1.7f, -5), Vector3::forward, hit, 10, 1 << 15));
    EXPECT_NEAR(hit.distance, 4.85f, 1e-4f);
    // The head is a child without the body, yet its hit reports the parent's.
    EXPECT_EQ(hit.rigidbody(), rb);
}

TEST_F(PhysicsTemplates, FieldsFromFilesAndClones) {
    auto t = Resources::Load("Actor");
    ASSERT_TRUE(t) << ::testing::PrintToString(logs);
    GameObject* a = Instantiate(*t, {3, 0, 0}, Quaternion::identity);
    ASSERT_NE(a, nullptr);
    ExpectActor(a);
    a->GetComponent<CapsuleCollider>()->SetRadius(0.5f);
    GameObject* b = Instantiate(a, {-3, 0, 0}, Quaternion::identity);
    EXPECT_EQ(b->GetComponent<CapsuleCollider>()->radius(), 0.5f);
    // Back to the file's radius; with 0.5 the ray in ExpectActor would measure 4.5.
    b->GetComponent<CapsuleCollider>()->SetRadius(0.4f);
    ExpectActor(b);

    EXPECT_FALSE(Resources::Load("BadCollider"));
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("radius"), std::string::npos);
}

}  // namespace
}  // namespace physicstest
