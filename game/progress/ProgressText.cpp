/*
 * Parses JSON under limits on size and nesting, giving none instead of throwing, and sends problem
 * messages to the engine log or to stderr.
 */
#include "game/progress/ProgressText.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/engine/system/Debug.h"

namespace VDR {

std::optional<nlohmann::ordered_json> ProgressText::Parse(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) return std::nullopt;
    bool tooDeep = false;
    auto depthGuard = [&tooDeep](int depth, nlohmann::ordered_json::parse_event_t, nlohmann::ordered_json&) {
        if (depth > kMaxDepth) tooDeep = true;
        // Returning false only drops the value at hand, so the flag is needed to refuse the whole
        // document.
        return !tooDeep;
    };
    auto j = nlohmann::ordered_json::parse(text, depthGuard, false);
    if (tooDeep || j.is_discarded()) return std::nullopt;
    return j;
}

void ProgressText::Problem(std::string_view message) {
    if (engine::Debug::enabled()) {
        engine::Debug::LogError(message);
    } else {
        // The view need not end in a zero byte, so its length is passed along.
        std::fprintf(stderr, "error: %.*s\n", static_cast<int>(message.size()), message.data());
    }
}

}  // namespace VDR
