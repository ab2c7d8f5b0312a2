#pragma once
// Fixture for the render stand-ins: a clean world, a known screen and captured log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Screen.h"

namespace rendertest {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::Screen::SetResolution(1920, 1080);
        engine::Debug::SetSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Debug::ResetSink();
    }
    std::vector<std::string> logs;
};

}  // namespace rendertest
