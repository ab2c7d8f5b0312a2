#pragma once
// Fixture giving every test of the core runtime a clean world and a captured log.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace coretest {

class CoreTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        // Stored preferences go to a folder of this test run, never the user's.
        dataDir = std::filesystem::path(::testing::TempDir()) / ("vdr-core-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        engine::Paths::SetDataDir(dataDir);
        EngineTest::SetUp();
        engine::Debug::SetEnabled(true);
    }
    void TearDown() override {
        engine::Debug::SetEnabled(true);
        EngineTest::TearDown();
        std::filesystem::remove_all(dataDir);
    }
    std::filesystem::path dataDir;
};

}  // namespace coretest
