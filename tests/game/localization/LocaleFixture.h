#pragma once
// A clean engine world per test, the log captured, and the device locale set from the test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"

namespace VDR::test {

class LocaleFixture : public ::testing::Test {
protected:
    static constexpr const char* kVars[] = {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANG"};
    void SetUp() override {
        for (const char* v : kVars)
            if (const char* old = ::getenv(v)) saved_.emplace_back(v, old);
        SetLocale("en_US.UTF-8");
        engine::Runtime::Reset();
        engine::Debug::SetSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Debug::ResetSink();
        for (const char* v : kVars) ::unsetenv(v);
        for (const auto& [n, v] : saved_) ::setenv(n.c_str(), v.c_str(), 1);
    }
    // Only LANG is set, so it decides.
    static void SetLocale(const std::string& lang) {
        for (const char* v : kVars) ::unsetenv(v);
        ::setenv("LANG", lang.c_str(), 1);
    }
    std::vector<std::string> logs;

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace VDR::test
