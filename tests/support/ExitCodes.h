#pragma once
// The exit-code table of docs/server.md (| exit | `valdrune` | `valdrune-server` |), read by the tests
// that check the programs' codes, so that what they check and what a reader reads cannot drift.
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

struct ExitCodeRow {
    std::string runner, server;  // each program's cause, "-" for none
};

// code -> causes, from the first table under the "Exit codes" heading.
inline std::map<int, ExitCodeRow> ReadExitCodes(const std::string& doc = VDR_SOURCE_DIR "/docs/server.md") {
    std::ifstream in(doc);
    std::map<int, ExitCodeRow> rows;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#", 0) == 0) {
            if (inSection && !rows.empty()) break;
            inSection = line.find("Exit codes") != std::string::npos;
            continue;
        }
        if (!inSection || line.rfind("| ", 0) != 0) continue;
        std::istringstream cells(line.substr(1));
        std::string code, runner, server;
        std::getline(cells, code, '|');
        std::getline(cells, runner, '|');
        std::getline(cells, server, '|');
        const auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        code = trim(code);
        if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos) continue;
        rows[std::stoi(code)] = {trim(runner), trim(server)};
    }
    return rows;
}

// The one code whose cause for `program` ("valdrune" or "valdrune-server") holds `words`; -1 (and
// a failure) when no row or more than one does.
inline int ExitCodeOf(const std::string& program, const std::string& words) {
    int found = -1, matches = 0;
    for (const auto& [code, row] : ReadExitCodes()) {
        const std::string& cause = program == "valdrune" ? row.runner : row.server;
        if (cause.find(words) != std::string::npos) found = code, ++matches;
    }
    EXPECT_EQ(matches, 1) << "rows of the exit-code table whose " << program << " cause holds '" << words
                          << "'";
    return matches == 1 ? found : -1;
}

}  // namespace testsupport
