#pragma once
// Settings of the room server program: where it listens and the limits it enforces. Every
// setting, from the config file or a flag, goes through one table that checks its type and range
// (integers exact, no wrap, no NaN, texts bounded, valid UTF-8 and free of control characters), so
// a bad value is refused before binding, whichever way it came.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/EnetTransport.h"

namespace vdrserver {

struct ServerConfig {
    std::string address = "127.0.0.1";
    uint16_t port = 5055;
    double tickMs = 2;
    std::string dataDir;            // the server's own files (its key pair); empty: the default folder
    std::string logLevel = "info";  // "error", "warning" or "info": what the log holds
    std::string clockFile;          // a shared test clock (engine::FileClock) instead of the steady clock
    net::ServerSettings settings;
    net::EnetOptions link;
};

// One setting as the config file names it ("max_clients"); its flag is the same with dashes. `type`
// and `range` say what it takes ("INT", "0 to 65535").
struct SettingInfo {
    std::string name, help, type, range;
};
const std::vector<SettingInfo>& Settings();

// Reads a JSON object of settings into config; keys it does not name stay as they were.
// Returns an error naming the file and key when the file or a value cannot be used.
std::string LoadConfigFile(const std::string& path, ServerConfig& config);

// Sets one setting from a flag's text; returns an error naming it when the value is refused.
std::string ApplyFlag(ServerConfig& config, const std::string& name, const std::string& text);

// Reads the command line: --config first, then every flag over it. Fills `config` and sets `parsed`;
// otherwise the exit code to leave with (0 after --help, 2 for a bad flag or file, named on stderr).
int ParseCommandLine(int argc, char** argv, ServerConfig& config, bool& parsed);

}  // namespace vdrserver
