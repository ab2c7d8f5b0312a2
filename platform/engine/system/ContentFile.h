#pragma once
// The one way content files are read: design data, texts, settings, templates, scenes, animator
// controllers and the toolkit's files all read and parse through here, within the caps of
// ContentLimits.h, so no loader keeps rules of its own.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/ContentLimits.h"

namespace engine {

// Parses a content file's text within the caps; throws as ParseJson does (nlohmann's parse_error,
// or a JsonLimitError naming the list, object or key at fault). The caller names the file.
nlohmann::json ParseContentJson(std::string_view text, int maxDepth = content::kMaxJsonDepth);
nlohmann::ordered_json ParseContentOrderedJson(std::string_view text);

// Reads a content file whole (a regular file within the byte cap, opened without blocking) and
// parses it as above. Throws std::runtime_error saying what is wrong; the caller names the file.
nlohmann::json LoadContentJson(const std::filesystem::path& path, int maxDepth = content::kMaxJsonDepth);

// The whole text of a content file; std::runtime_error saying what is wrong ("no such file", not a
// regular file, too large), without the file's name.
std::string ReadContentText(const std::filesystem::path& path);

}  // namespace engine
