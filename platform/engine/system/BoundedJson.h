#pragma once
// JSON from outside the program (content, preferences, saves, cloud texts) is parsed with a
// nesting limit: the parser itself is iterative, but copying, printing and our own readers walk
// the tree recursively, and a few thousand levels would overflow the stack.
#include <cstddef>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string_view>

namespace engine {

// Far above anything the game writes or ships (its content nests at most a dozen levels).
inline constexpr int kMaxJsonDepth = 64;

// A document the reader's own rules refuse (below); other faults throw nlohmann's parse_error.
class JsonLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown for a document nested deeper than the limit.
class JsonDepthError : public JsonLimitError {
public:
    using JsonLimitError::JsonLimitError;
};

// Thrown for a list with more entries, or an object with more members, than the limit, or a
// document of more values.
class JsonSizeError : public JsonLimitError {
public:
    using JsonLimitError::JsonLimitError;
};

// Thrown for a key given twice in one object (the last would silently win); names the key and
// the object by its JSON pointer.
class JsonDuplicateKeyError : public JsonLimitError {
public:
    using JsonLimitError::JsonLimitError;
};

// What a document may hold besides its nesting; no limit unless set.
struct JsonLimits {
    int maxDepth = kMaxJsonDepth;
    std::size_t maxEntries = std::numeric_limits<std::size_t>::max();  // of each list or object
    std::size_t maxValues = std::numeric_limits<std::size_t>::max();   // of the whole document
};

// Parses `text` whole in time linear in its size; objects and arrays may nest at most `maxDepth`
// levels and no object may name a key twice. Invalid UTF-8 is refused as nlohmann refuses it.
nlohmann::json ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth);
nlohmann::ordered_json ParseOrderedJson(std::string_view text, int maxDepth = kMaxJsonDepth);
// As above within `limits`, each refused as the value past it arrives (JsonSizeError).
nlohmann::json ParseJson(std::string_view text, const JsonLimits& limits);
nlohmann::ordered_json ParseOrderedJson(std::string_view text, const JsonLimits& limits);

}  // namespace engine
