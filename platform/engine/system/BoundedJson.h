#pragma once
// JSON from outside the program (content, preferences, saves, cloud texts) is parsed with a
// nesting limit: the parser itself is iterative, but copying, printing and our own readers walk
// the tree recursively, and a few thousand levels would overflow the stack.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string_view>

namespace engine {

// Far above anything the game writes or ships (its content nests at most a dozen levels).
inline constexpr int kMaxJsonDepth = 64;

// Thrown for a document nested deeper than the limit; other faults throw nlohmann's parse_error.
class JsonDepthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses `text` whole; objects and arrays may nest at most `maxDepth` levels. Invalid UTF-8 is
// refused as nlohmann refuses it.
nlohmann::json ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth);
nlohmann::ordered_json ParseOrderedJson(std::string_view text, int maxDepth = kMaxJsonDepth);

// Reads a whole regular file (ReadWholeFile: no pipes, bounded size) and parses it as above.
// Throws std::runtime_error saying what is wrong; the caller names the file its own way.
nlohmann::json LoadJsonFile(const std::filesystem::path& path, int maxDepth = kMaxJsonDepth);

}  // namespace engine
