#pragma once
// Fixture giving every test of the core runtime a clean world and a captured log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace coretest {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        // Stored preferences go to a folder of this test run, never the user's.
        dataDir = std::filesystem::path(::testing::TempDir()) / ("vdr-core-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        engine::Paths::SetDataDir(dataDir);
        engine::Runtime::Reset();
        engine::Debug::SetEnabled(true);
        engine::Debug::SetSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Debug::SetEnabled(true);
        engine::Debug::ResetSink();
        std::filesystem::remove_all(dataDir);
    }
    std::vector<std::string> logs;
    std::filesystem::path dataDir;
};

}  // namespace coretest
