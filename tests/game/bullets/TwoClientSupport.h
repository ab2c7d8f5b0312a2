#pragma once
// What the two-client bullet tests share: a copy of the shipped content with a networked actor
// variant, and reading a peer's lines until one holds a text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ChildProcess.h"

namespace twoclient {

inline std::filesystem::path ContentWithNetActor(const std::string& prefix) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / (prefix + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(VDR_SOURCE_DIR "/content", dir, fs::copy_options::recursive);
    std::ofstream(dir / "templates" / "NetActor.json")
        << R"({"template": "ActorNpcEnemy", "components": {"NetworkView": {}}})";
    return dir;
}

// The first line holding `text` (empty past the deadline); every line read goes into `all`.
inline std::string Until(testsupport::Process& p, const std::string& text,
                         testsupport::Clock::time_point deadline, std::string& all) {
    for (std::string line; !(line = p.ReadLine(deadline)).empty();) {
        all += line + "\n";
        if (line.find(text) != std::string::npos) return line;
    }
    return {};
}

}  // namespace twoclient
