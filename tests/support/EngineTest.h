#pragma once
// Fixture giving every test a clean engine world, with the log captured in `logs`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::Debug::SetSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Debug::ResetSink();
    }
    std::vector<std::string> logs;
};

}  // namespace enginetest
