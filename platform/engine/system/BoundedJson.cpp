#include "platform/engine/system/BoundedJson.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/system/AtomicFile.h"

namespace engine {
namespace {
template <class J>
J Parse(std::string_view text, int maxDepth) {
    // The callback sees how many containers enclose each one as it opens: stop before the
    // document can grow deeper than the limit.
    auto limit = [maxDepth](int depth, nlohmann::json::parse_event_t event, J&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= maxDepth)
            throw JsonDepthError("nested deeper than " + std::to_string(maxDepth) + " levels");
        return true;
    };
    return J::parse(text.begin(), text.end(), limit);
}
}  // namespace

nlohmann::json ParseJson(std::string_view text, int maxDepth) {
    return Parse<nlohmann::json>(text, maxDepth);
}

nlohmann::ordered_json ParseOrderedJson(std::string_view text, int maxDepth) {
    return Parse<nlohmann::ordered_json>(text, maxDepth);
}

nlohmann::json LoadJsonFile(const std::filesystem::path& path, int maxDepth) {
    std::string text, error;
    switch (ReadWholeFile(path, text, &error)) {
        case ReadStatus::Missing:
            throw std::runtime_error("no such file");
        case ReadStatus::Failed:
            throw std::runtime_error(error);
        case ReadStatus::Ok:
            break;
    }
    return ParseJson(text, maxDepth);
}

}  // namespace engine
