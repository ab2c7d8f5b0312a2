#pragma once
// A copy of the shipped content in a temporary folder, named by VDR_CONTENT_DIR while it lives, in
// which a test lists one broken template beside a good one and reads what a content check says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"

namespace bullettest {

class ContentCopy {
public:
    explicit ContentCopy(const std::string& name)
        : dir_(std::filesystem::path(::testing::TempDir()) /
               ("vdr-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::copy(VDR_SOURCE_DIR "/content", dir_, std::filesystem::copy_options::recursive);
        setenv("VDR_CONTENT_DIR", dir_.c_str(), 1);
    }
    ~ContentCopy() {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        std::filesystem::remove_all(dir_);
    }
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    // Writes templates/Broken<name>.json, lists it after `good` in `listFile` (under data/bullets),
    // and returns the check's problems on a fresh world.
    std::vector<std::string> Problems(const std::string& listFile, const std::string& good,
                                      const std::string& name, const std::string& json,
                                      const std::function<std::vector<std::string>()>& check) const {
        engine::Runtime::Reset();
        std::ofstream(dir_ / "templates" / ("Broken" + name + ".json")) << json;
        std::ofstream(dir_ / "data" / "bullets" / listFile)
            << R"({"templates": [")" << good << R"(", "Broken)" << name << R"("]})";
        return check();
    }

private:
    std::filesystem::path dir_;
};

// Each case's one problem names its file and the expected field.
struct BrokenCase {
    const char* name;
    const char* json;
    const char* expected;
};
inline void ExpectEachRefused(const ContentCopy& content, const std::string& listFile,
                              const std::string& good, const std::vector<BrokenCase>& cases,
                              const std::function<std::vector<std::string>()>& check) {
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problems = content.Problems(listFile, good, c.name, c.json, check);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(std::string("Broken") + c.name + ".json"), std::string::npos)
            << problems[0];
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    }
}

}  // namespace bullettest
