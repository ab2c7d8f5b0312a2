#pragma once
// Fixture giving every test of the core runtime a clean world and a captured log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"

namespace coretest {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        engine::Runtime::Reset();
        engine::Debug::SetEnabled(true);
        engine::Debug::SetSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Debug::SetEnabled(true);
        engine::Debug::ResetSink();
    }
    std::vector<std::string> logs;
};

}  // namespace coretest
