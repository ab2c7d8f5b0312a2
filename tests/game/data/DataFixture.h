#pragma once
// A clean world per test with its own data folder, the shipped content, English, and the log
// captured. Hooks plugged in by a test are unplugged afterwards.
#include <gtest/gtest.h>

#include <stdlib.h>
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/data/DataServices.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"

namespace VDR::test {

class DataFixture : public enginetest::EngineTest {
protected:
    void SetUp() override {
        dataDir_ = dataTemp_.emplace("vdr-data").path();
        engine::Paths::SetDataDir(dataDir_);
        SetLanguage("en_US.UTF-8");
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Paths::Reset();
        if (shippedContent_) ::setenv("VDR_CONTENT_DIR", shippedContent_->c_str(), 1);
        dataTemp_.reset();
    }
    static void SetLanguage(const char* lang) {
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC"}) ::unsetenv(v);
        ::setenv("LANG", lang, 1);
    }
    // What a restart sees: a clean world and the stored preferences read back from disk.
    static void Restart() {
        engine::Prefs::Flush();
        engine::Runtime::Reset();
    }
    static std::filesystem::path ContentDir() { return engine::Paths::ContentDir(); }
    // A copy of the shipped content (replacing an earlier copy).
    std::filesystem::path CopyContent() {
        const auto dir = dataDir_ / "content";
        std::filesystem::remove_all(dir);
        std::filesystem::copy(shippedContent_ ? *shippedContent_ : ContentDir().string(), dir,
                              std::filesystem::copy_options::recursive);
        return dir;
    }
    static nlohmann::json Read(const std::filesystem::path& p) {
        return nlohmann::json::parse(std::ifstream(p));
    }
    static void Write(const std::filesystem::path& p, const nlohmann::json& j) {
        std::ofstream(p) << j.dump(2);
    }
    // From now on the game reads a copy of the content with one data file edited.
    void UseEditedContent(const char* dataFile, const std::function<void(nlohmann::json&)>& edit) {
        if (!shippedContent_) shippedContent_ = ContentDir().string();
        const auto dir = CopyContent();
        nlohmann::json j = Read(dir / "data" / dataFile);
        edit(j);
        Write(dir / "data" / dataFile, j);
        ::unsetenv("VDR_CONTENT_DIR");
        engine::Paths::SetContentDir(dir);
        engine::Runtime::Reset();
    }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::optional<testsupport::TempDir> dataTemp_;
    std::filesystem::path dataDir_;
    std::optional<std::string> shippedContent_;
};

}  // namespace VDR::test
