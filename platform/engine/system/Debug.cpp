#include "platform/engine/system/Debug.h"

#include <cstdio>

namespace engine {
namespace {
bool gEnabled = true;
// At namespace scope, made before main: it outlives every store made later, so a writer thread
// finishing its saves as the process exits can still say what failed.
Debug::Sink gSink;
Debug::Sink& sink() {
    return gSink;
}
void Emit(LogType type, std::string_view message) {
    if (sink()) {
        sink()(type, message);
        return;
    }
    static constexpr const char* kPrefix[] = {"", "warning: ", "error: ", "exception: "};
    std::fprintf(stderr, "%s%.*s\n", kPrefix[static_cast<int>(type)], static_cast<int>(message.size()),
                 message.data());
}
void Write(LogType type, std::string_view message) {
    if (gEnabled) Emit(type, message);
}
}  // namespace

void Debug::LogAlways(LogType type, std::string_view m) {
    Emit(type, m);
}

void Debug::Log(std::string_view m) {
    Write(LogType::Log, m);
}
void Debug::LogWarning(std::string_view m) {
    Write(LogType::Warning, m);
}
void Debug::LogError(std::string_view m) {
    Write(LogType::Error, m);
}
void Debug::LogException(const std::exception& e) {
    Write(LogType::Exception, e.what());
}
void Debug::LogException(std::string_view what) {
    Write(LogType::Exception, what);
}
bool Debug::enabled() {
    return gEnabled;
}
void Debug::SetEnabled(bool on) {
    gEnabled = on;
}
void Debug::SetSink(Sink s) {
    sink() = std::move(s);
}
void Debug::ResetSink() {
    sink() = nullptr;
}

}  // namespace engine
