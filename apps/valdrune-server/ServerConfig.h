#pragma once
// Settings of the room server program: where it listens and the limits it enforces.
#include <cstdint>
#include <string>

#include "platform/net/server/RoomServer.h"

namespace vdrserver {

struct ServerConfig {
    std::string address = "127.0.0.1";
    uint16_t port = 5055;
    net::ServerSettings settings;
};

// Reads a JSON object of settings into config; keys it does not name stay as they were.
// Returns an error naming the file and key when the file cannot be used.
std::string LoadConfigFile(const std::string& path, ServerConfig& config);

}  // namespace vdrserver
