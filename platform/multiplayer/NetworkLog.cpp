#include "platform/multiplayer/NetworkLog.h"

#include <cstdio>
#include <string>

#include "platform/engine/system/Debug.h"

namespace multiplayer {

void LogProblem(std::string_view message) {
    // Peers name methods, templates and players: none of it may break or colour a log line.
    std::string line;
    line.reserve(message.size());
    for (const char ch : message) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            line += escaped;
        } else {
            line += ch;
        }
    }
    engine::Debug::LogAlways(engine::LogType::Error, line);
}

}  // namespace multiplayer
