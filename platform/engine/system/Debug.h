#pragma once
// The engine's log. The game's starter turns it off for release play.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log, Warning, Error, Exception };

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(const std::exception& e);
    static void LogException(std::string_view what);

    // Written whatever the switch says: an error that stops the start-up, or stored data that was
    // put aside. A player must be able to see why the game did not start or lost a setting.
    static void LogAlways(LogType type, std::string_view message);

    // When off, nothing is written (the sink below still sees nothing either), except LogAlways.
    static bool enabled();
    static void SetEnabled(bool on);

    // Replaces where lines go (default: stderr). Tests capture lines through this.
    using Sink = std::function<void(LogType, std::string_view)>;
    static void SetSink(Sink sink);
    static void ResetSink();
};

}  // namespace engine
