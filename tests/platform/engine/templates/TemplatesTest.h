#pragma once
// Fixture for template and scene tests: a clean world, captured logs, and the content folder
// pointed at the fixtures beside these tests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Debug.h"

namespace templatetest {

// A content name and (part of) the error it must give.
struct ErrorCase {
    const char* name;
    const char* message;
};

class TemplatesTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/tests/platform/engine/templates/fixtures", 1);
        EngineTest::SetUp();
    }
    void TearDown() override { EngineTest::TearDown(); }
    // The one error logged since the last call (fails the test when there is not exactly one).
    std::string TakeError() {
        EXPECT_EQ(logs.size(), 1u) << ::testing::PrintToString(logs);
        std::string e = logs.empty() ? "" : logs.back();
        logs.clear();
        return e;
    }
    // A scene that fails to load, at once and in the background, says why and leaves `active` as
    // the active scene.
    void ExpectSceneLoadFails(const ErrorCase& c, const engine::Scene& active) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(engine::SceneManager::LoadScene(c.name));
        EXPECT_THAT(TakeError(), ::testing::HasSubstr(c.message));
        auto op = engine::SceneManager::LoadSceneAsync(c.name);
        engine::Runtime::Step(0.02);
        EXPECT_TRUE(op->isDone());
        EXPECT_THAT(op->error(), ::testing::HasSubstr(c.message));
        EXPECT_THAT(TakeError(), ::testing::HasSubstr(c.message));
        EXPECT_EQ(engine::SceneManager::GetActiveScene(), active);
    }
};

}  // namespace templatetest
