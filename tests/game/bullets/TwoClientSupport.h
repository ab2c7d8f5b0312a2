#pragma once
// What the two-client bullet tests share: a copy of the shipped content with an actor variant that
// carries a network view, and reading a peer's lines until one holds a text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ChildProcess.h"

namespace twoclient {

// The copy goes into `folder` (a test room's folder, removed with it).
inline std::filesystem::path ContentWithNetActor(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const fs::path dir = folder / "content";
    fs::copy(VDR_SOURCE_DIR "/content", dir, fs::copy_options::recursive);
    std::ofstream(dir / "templates" / "NetActor.json")
        << R"({"template": "ActorNpcEnemy", "components": {"NetworkView": {}}})";
    return dir;
}

// The first line holding `text` (every line read goes to `all`); empty at the deadline or the end.
inline std::string Until(testsupport::Process& p, const std::string& text,
                         testsupport::Clock::time_point deadline, std::string& all) {
    for (std::string line; !(line = p.ReadLine(deadline)).empty();) {
        all += line + "\n";
        if (line.find(text) != std::string::npos) return line;
    }
    return {};
}

}  // namespace twoclient
