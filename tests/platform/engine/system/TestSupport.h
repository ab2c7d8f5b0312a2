/*
 * Two scope guards that change process-wide state when built and put it back when destroyed: one
 * for an environment variable, one for the debug log's sink and enabled switch.
 */
#pragma once
// Small helpers shared by the system tests: a scratch folder, an environment override, a log tap.
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/system/Debug.h"
#include "tests/support/TempDir.h"

namespace engine::test {

using testsupport::TempDir;

// Sets (or, with nullopt, removes) an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        // Copied before Apply, since setenv may invalidate the pointer getenv gave. A variable
        // that was not set leaves old_ empty, so the destructor removes it again.
        if (const char* old = ::getenv(name_.c_str())) old_ = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& v) {
        if (v) {
            ::setenv(name_.c_str(), v->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    std::string name_;
    std::optional<std::string> old_;
};

class LogCapture {
public:
    LogCapture() : wasEnabled_(Debug::enabled()) {
        Debug::SetEnabled(true);
        // The sink holds this object's address, which is why copying is deleted. Each line is
        // copied into a string of its own.
        Debug::SetSink([this](LogType type, std::string_view line) { lines_.emplace_back(type, line); });
    }
    ~LogCapture() {
        // No earlier sink is remembered, so captures must not nest.
        Debug::ResetSink();
        Debug::SetEnabled(wasEnabled_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines(LogType type) const {
        std::vector<std::string> out;
        for (const auto& [t, line] : lines_) {
            if (t == type) out.push_back(line);
        }
        return out;
    }
    void Clear() { lines_.clear(); }

private:
    bool wasEnabled_;
    std::vector<std::pair<LogType, std::string>> lines_;
};

}  // namespace engine::test
