#pragma once
// The shipped content copied aside (testsupport::ContentCopy), in which a test lists one broken
// template beside a good one and reads what a content check says.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "tests/support/ContentCopy.h"

namespace bullettest {

class ContentCopy : public testsupport::ContentCopy {
public:
    using testsupport::ContentCopy::ContentCopy;

    // Writes templates/Broken<name>.json, lists it after `good` in `listFile` (under data/bullets),
    // and returns the check's problems on a fresh world.
    std::vector<std::string> Problems(const std::string& listFile, const std::string& good,
                                      const std::string& name, const std::string& json,
                                      const std::function<std::vector<std::string>()>& check) const {
        engine::Runtime::Reset();
        Write("templates/Broken" + name + ".json", json);
        Write("data/bullets/" + listFile, R"({"templates": [")" + good + R"(", "Broken)" + name + R"("]})");
        return check();
    }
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
