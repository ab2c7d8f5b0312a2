#pragma once
// What the progress stores share about outside texts: bounded JSON parsing, and problem lines that
// reach stderr even while the game's log is switched off.
#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace VDR {

class ProgressText {
public:
    ProgressText() = delete;

    // One saved set, the cloud text of all sets, the cloud text of the class levels.
    static constexpr std::size_t kMaxSetTextBytes = 16 * 1024;
    static constexpr std::size_t kMaxCloudTextBytes = 256 * 1024;
    // The deepest nesting any of the texts has (the cloud sets: object, array, set).
    static constexpr int kMaxDepth = 4;

    // None for text over the size, nested deeper than kMaxDepth, or not JSON.
    static std::optional<nlohmann::ordered_json> Parse(std::string_view text, std::size_t maxBytes);

    // An error line: through the log when it is on, else straight to stderr.
    static void Problem(std::string_view message);
};

}  // namespace VDR
