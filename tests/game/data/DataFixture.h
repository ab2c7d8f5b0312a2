#pragma once
// A clean world per test with its own data folder, the shipped content, English, and the log
// captured. Hooks plugged in by a test are unplugged afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/data/DataServices.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"

namespace VDR::test {

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vdr-data-XXXXXX").string();
        dataDir_ = ::mkdtemp(pattern.data());
        engine::Paths::SetDataDir(dataDir_);
        SetLanguage("en_US.UTF-8");
        engine::Runtime::Reset();
        engine::Debug::SetSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Debug::ResetSink();
        DataServices::priceCoefficient = nullptr;
        DataServices::isAuthenticated = nullptr;
        DataServices::requestCloudSync = nullptr;
        DataServices::offerSignIn = nullptr;
        DataServices::showDialog = nullptr;
        DataServices::showNotification = nullptr;
        DataServices::classLevelIndex = nullptr;
        DataServices::classLevelForXp = nullptr;
        DataServices::roomGameModeId = nullptr;
        DataServices::walletBalance = nullptr;
        engine::Paths::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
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
    const std::filesystem::path& dataDir() const { return dataDir_; }

    std::vector<std::string> logs;

private:
    std::filesystem::path dataDir_;
};

}  // namespace VDR::test
