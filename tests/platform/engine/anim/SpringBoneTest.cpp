// The spring bone: switched on, its bones hang toward gravity within their sag and stiffness;
// switched off they are back at rest at once.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/anim/SpringBone.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class SpringBoneTest : public enginetest::EngineTest {};

TEST_F(SpringBoneTest, BonesHangUnderGravityWithinTheirSagAndGoBackWhenSwitchedOff) {
    GameObject* root = GameObject::Create("Cape");
    GameObject* tip = GameObject::Create("Tip");
    tip->transform()->SetParent(root->transform(), false);
    tip->transform()->SetLocalPosition({0, -0.5f, 0});
    auto* spring = root->AddComponent<engine::SpringBone>();
    spring->bones = {tip->transform()};
    spring->gravity = {0, -0.3f, 0};
    spring->stiffness = 0.5f;
    spring->maxSag = 0.1f;
    engine::Runtime::StepFrames(60, 0.02);
    EXPECT_NEAR(tip->transform()->localPosition().y, -0.5f - 0.1f, 1e-3);  // 0.15 of pull, held at 0.1

    spring->stiffness = 1;  // rigid: no sag
    engine::Runtime::StepFrames(60, 0.02);
    EXPECT_NEAR(tip->transform()->localPosition().y, -0.5f, 1e-3);

    spring->stiffness = 0.5f;
    engine::Runtime::StepFrames(5, 0.02);
    spring->SetEnabled(false);
    EXPECT_EQ(tip->transform()->localPosition(), (Vector3{0, -0.5f, 0}));
}

}  // namespace
