/*
 * Parses outside texts within a size and depth limit, turning a parse failure into an empty result
 * the caller must check, and reports problem lines.
 */
#include "game/data/ProgressText.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

std::optional<nlohmann::ordered_json> ProgressText::Parse(std::string_view text, std::size_t maxBytes) {
    // Tested before parsing; exactly maxBytes still passes.
    if (text.size() > maxBytes) return std::nullopt;
    try {
        return engine::ParseOrderedJson(text, kMaxDepth);
    } catch (const std::exception&) {
        return std::nullopt;  // not JSON, or nested too deep
    }
}

void ProgressText::Problem(std::string_view message) {
    engine::Debug::LogAlways(engine::LogType::Error, message);
}

}  // namespace VDR
