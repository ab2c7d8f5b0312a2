#include "platform/multiplayer/NetworkLog.h"

#include "platform/engine/system/Debug.h"

namespace multiplayer {

void LogProblem(std::string_view message) {
    engine::Debug::LogAlways(engine::LogType::Error, message);
}

}  // namespace multiplayer
