#pragma once
// The board a game prints at game over, as the online tests compare it between processes.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// The board and the winner, as printed at game over. Players of equal score may stand in
// either order on a client's board, so each team's rows are compared as a set, without places.
inline std::string Board(const std::string& out) {
    const auto from = out.find("final table\n");
    const auto winner = out.find("winner: ", from);
    if (from == std::string::npos || winner == std::string::npos) return "";
    std::istringstream lines(out.substr(from, out.find('\n', winner) + 1 - from));
    std::string board;
    std::vector<std::string> rows;
    const auto flush = [&] {
        std::sort(rows.begin(), rows.end());
        for (const std::string& r : rows) board += r + "\n";
        rows.clear();
    };
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ", 0) == 0) {
            rows.push_back(line.substr(line.find_first_not_of(' ', line.find_first_not_of("0123456789", 2))));
            continue;
        }
        flush();
        board += line + "\n";
    }
    flush();
    return board;
}

}  // namespace testsupport
