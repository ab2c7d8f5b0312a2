#pragma once
// Fixture for the render stand-ins: a clean world, a known screen and captured log lines.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Screen.h"

namespace rendertest {

class RenderTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(1920, 1080);
    }
    void TearDown() override { EngineTest::TearDown(); }
};

}  // namespace rendertest
