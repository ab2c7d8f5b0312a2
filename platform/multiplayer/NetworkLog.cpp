#include "platform/multiplayer/NetworkLog.h"

#include <cstdio>

#include "platform/engine/system/Debug.h"

namespace multiplayer {

void LogProblem(std::string_view message) {
    if (engine::Debug::enabled())
        engine::Debug::LogError(message);
    else
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace multiplayer
