/*
 * Loads content in two steps, each held to the content caps: the file is read whole into a string,
 * then that string is parsed, and a failure in either step leaves as an exception.
 */
#include "platform/engine/system/ContentFile.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/engine/system/AtomicFile.h"
#include "platform/engine/system/BoundedJson.h"

namespace engine {

static_assert(content::kMaxFileBytes == kMaxReadBytes, "content files are read whole like any other");
static_assert(content::kMaxJsonDepth == kMaxJsonDepth, "content nests as any JSON the game reads");

namespace {
JsonLimits Limits(int maxDepth) {
    // A caller can tighten the nesting cap but not raise it: 10 stays 10, while 200 becomes 64.
    return {maxDepth < content::kMaxJsonDepth ? maxDepth : content::kMaxJsonDepth, content::kMaxEntries,
            content::kMaxValues};
}
}  // namespace

nlohmann::json ParseContentJson(std::string_view text, int maxDepth) {
    return ParseJson(text, Limits(maxDepth));
}

nlohmann::ordered_json ParseContentOrderedJson(std::string_view text) {
    return ParseOrderedJson(text, Limits(content::kMaxJsonDepth));
}

std::string ReadContentText(const std::filesystem::path& path) {
    std::string text, error;
    // The status turns into an exception here, so a returned string, even an empty one, means the
    // read succeeded.
    switch (ReadWholeFile(path, text, &error, content::kMaxFileBytes)) {
        case ReadStatus::Missing:
            throw std::runtime_error("no such file");
        case ReadStatus::Failed:
            throw std::runtime_error(error);
        case ReadStatus::Ok:
            break;
    }
    return text;
}

nlohmann::json LoadContentJson(const std::filesystem::path& path, int maxDepth) {
    return ParseContentJson(ReadContentText(path), maxDepth);
}

}  // namespace engine
