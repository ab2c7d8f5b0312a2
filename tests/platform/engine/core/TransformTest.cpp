#include <vector>

#include "platform/engine/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

using TransformTest = enginetest::EngineTest;

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, ParentSpaceAndWorldPositionStays) {
    Transform* p = GameObject::Create("p")->transform();
    Transform* c = GameObject::Create("c")->transform();
    p->SetPosition({10, 0, 0});
    p->SetRotation(Quaternion::Euler(0, 90, 0));
    p->SetLocalScale({2, 2, 2});
    c->SetPosition({0, 0, 5});

    c->SetParent(p, true);
    ExpectNear(c->position(), {0, 0, 5});
    ExpectNear(p->TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectNear(p->InverseTransformPoint(p->TransformPoint({1, 2, 3})), {1, 2, 3});
    ExpectNear(p->TransformDirection(Vector3::forward), {1, 0, 0});
    ExpectNear(p->TransformVector(Vector3::forward), {2, 0, 0});
    ExpectNear(c->lossyScale(), {1, 1, 1});

    c->SetParent(nullptr, true);
    c->SetParent(p, false);  // local values kept, so the world pose follows the parent
    ExpectNear(c->position(), p->TransformPoint({0, 0, 5}));
    ExpectNear(c->forward(), {1, 0, 0});

    p->SetPosition({0, 0, 0});  // moving the parent moves the child
    ExpectNear(c->position(), {10, 0, 0});
}

TEST_F(TransformTest, FindSiblingsAndCycles) {
    Transform* root = GameObject::Create("root")->transform();
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b")->transform();
    Transform* deep = GameObject::Create("deep")->transform();
    a->SetParent(root);
    b->SetParent(root);
    deep->SetParent(a);
    EXPECT_EQ(root->Find("a/deep"), deep);
    EXPECT_EQ(root->Find("b/deep"), nullptr);
    EXPECT_EQ(deep->root(), root);
    EXPECT_TRUE(deep->IsChildOf(root));

    b->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);

    root->SetParent(deep);  // a cycle is refused
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_FALSE(logs.empty());
}

TEST_F(TransformTest, LookAtAndRotate) {
    Transform* t = GameObject::Create("t")->transform();
    t->LookAt(Vector3{5, 0, 0});
    ExpectNear(t->forward(), {1, 0, 0});
    t->Rotate({0, 90, 0});
    ExpectNear(t->forward(), {0, 0, -1});
    t->Translate({0, 0, 2});
    ExpectNear(t->position(), {0, 0, -2});
}

// Child lists of every size, the longest past what is kept for reuse: moving children from one
// parent to another and back, and destroying a parent with its list, keeps each list whole and in
// order.
TEST_F(TransformTest, ChildListsOfEverySizeKeepTheirOrder) {
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b")->transform();
    std::vector<Transform*> kids;
    for (int i = 0; i < 2100; ++i) {
        kids.push_back(GameObject::Create("k")->transform());
        kids.back()->SetParent(a);
    }
    auto expectChildren = [](const Transform* p, const std::vector<Transform*>& want) {
        ASSERT_EQ(p->childCount(), static_cast<int>(want.size()));
        for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(p->GetChild(static_cast<int>(i)), want[i]) << i;
    };
    expectChildren(a, kids);
    for (int round = 0; round < 2; ++round) {
        for (Transform* k : kids) k->SetParent(b);
        expectChildren(a, {});
        expectChildren(b, kids);
        for (Transform* k : kids) k->SetParent(a);
        expectChildren(b, {});
        expectChildren(a, kids);
    }
    // Sizes 1 to 64 under many parents at once, then the parents go with their lists.
    std::vector<Transform*> parents;
    for (int n = 1; n <= 64; ++n) {
        Transform* p = GameObject::Create("p")->transform();
        parents.push_back(p);
        for (int i = 0; i < n; ++i) GameObject::Create("c")->transform()->SetParent(p);
    }
    for (int n = 1; n <= 64; ++n) EXPECT_EQ(parents[static_cast<size_t>(n - 1)]->childCount(), n);
    for (Transform* p : parents) DestroyImmediate(p->gameObject());
    // Lists made after those went draw on their blocks.
    for (int i = 0; i < 64; ++i) kids[static_cast<size_t>(i)]->SetParent(b);
    expectChildren(b, std::vector<Transform*>(kids.begin(), kids.begin() + 64));
    expectChildren(a, std::vector<Transform*>(kids.begin() + 64, kids.end()));
}

}  // namespace
