#pragma once
// A clean world with the shipped content, a floor with its navigation mesh, a seeded random source
// and fixed frames, plus helpers that spawn characters from their templates.
#include <gtest/gtest.h>

#include "tests/game/actor/ActorTest.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/actor/ai/StateAi.h"
#include "game/network/ActorNetworkAgent.h"
#include "game/session/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/system/Paths.h"

namespace aitest {

using namespace VDR;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

using actortest::kFrame;

class AiTest : public actortest::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        engine::Random::InitState(7);
    }

    static engine::BoxCollider* Box(const Vector3& center, const Vector3& size) {
        return Ground(center, size);
    }
    // A 60 m square floor (top at y 0) and its navigation mesh.
    static void Floor() {
        Box({0, -0.5f, 0}, {60, 1, 60});
        Mesh();
    }
    static void Mesh() { ASSERT_TRUE(engine::NavMesh::BuildFromPhysics({})); }
    static ActorControllerAi& Ai(ActorData& a) { return *a.components->controllerAi; }
    static Vector3 Pos(const ActorData& a) { return a.actorTransform->position(); }
    static StateAi* Active(ActorData& a) { return Ai(a).ActiveState(); }
    template <class S>
    static S& State(ActorData& a) {
        return *a.GetComponent<S>();
    }
    // Frames until `done` holds, at most `limit`; the number run, or -1.
    template <class F>
    static int RunUntil(int limit, F done) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            engine::Runtime::Step(kFrame);
        }
        return done() ? limit : -1;
    }
    bool Logged(const std::string& part) const {
        for (const std::string& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace aitest
