/*
 * Gives physics tests a fixture and one-call builders for boxes, spheres and capsules. A builder
 * creates an object, sets its layer and transform, adds the collider, sizes it and returns a raw
 * pointer, so that the test can go on changing it. The Names overloads turn query results into
 * object names in result order, for comparison with a literal list.
 */
#pragma once
// Clean world per test, plus builders for small scenes.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/system/Debug.h"

namespace physicstest {

using namespace engine;

class PhysicsTest : public enginetest::EngineTest {
protected:
    void SetUp() override { EngineTest::SetUp(); }
    void TearDown() override { EngineTest::TearDown(); }

    static BoxCollider* Box(const std::string& name, const Vector3& pos, const Vector3& size, int layer = 0,
                            const Quaternion& rot = Quaternion::identity) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPositionAndRotation(pos, rot);
        auto* c = go->AddComponent<BoxCollider>();
        // Size is the full edge length: 0.5 deep at z = 10 puts the near face at 9.75.
        c->SetSize(size);
        return c;
    }
    static SphereCollider* Ball(const std::string& name, const Vector3& pos, float radius, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        auto* c = go->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        return c;
    }
    // A standing capsule whose feet are at `feet`.
    static CapsuleCollider* Capsule(const std::string& name, const Vector3& feet, float radius, float height,
                                    int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(feet);
        auto* c = go->AddComponent<CapsuleCollider>();
        c->SetRadius(radius);
        c->SetHeight(height);
        // The object's origin is at the feet, so the shape is raised by half its height: height 2
        // gives centre y = 1 and spans 0 to 2, caps included.
        c->SetCenter({0, height / 2, 0});
        return c;
    }
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        // Each hit must hold a live collider, as it is dereferenced unchecked.
        for (auto& h : hits) out.push_back(h.collider->gameObject()->name());
        return out;
    }
    static std::vector<std::string> Names(const std::vector<Ref<Collider>>& cs) {
        std::vector<std::string> out;
        for (auto& c : cs) out.push_back(c->gameObject()->name());
        return out;
    }
};

}  // namespace physicstest
