#pragma once
// Small secrets the player typed (a room's password), kept apart from the preferences in an
// owner-only (0600) file of the data folder, protected.json. A file that others may read or
// write, or that is not a regular file of this user, is not trusted: it is ignored with one
// logged line, and the next write replaces it. Nothing here ever logs a value.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ProtectedStore {
public:
    static constexpr const char* kFileName = "protected.json";
    // Values are UTF-8 text of at most this many bytes; keys at most 128.
    static constexpr std::size_t kMaxValueBytes = 1024;

    static std::optional<std::string> Get(std::string_view key);
    // Written at once; false (logged, without the value) when refused or not written.
    static bool Set(std::string_view key, std::string_view value);
    static bool Delete(std::string_view key);
};

}  // namespace engine
