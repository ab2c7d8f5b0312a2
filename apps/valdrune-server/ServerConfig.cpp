#include "apps/valdrune-server/ServerConfig.h"

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

namespace vdrserver {

std::string LoadConfigFile(const std::string& path, ServerConfig& config) {
    std::ifstream in(path);
    if (!in) return path + ": cannot be read";
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        return path + ": not valid JSON (" + e.what() + ")";
    }
    if (!doc.is_object()) return path + ": expected a JSON object of settings";

    auto& s = config.settings;
    using Setter = std::function<void(const nlohmann::json&)>;
    const std::map<std::string, Setter> keys = {
        {"address", [&](const nlohmann::json& v) { config.address = v.get<std::string>(); }},
        {"port", [&](const nlohmann::json& v) { config.port = v.get<uint16_t>(); }},
        {"region", [&](const nlohmann::json& v) { s.region = v.get<std::string>(); }},
        {"app_version", [&](const nlohmann::json& v) { s.appVersion = v.get<std::string>(); }},
        {"max_clients", [&](const nlohmann::json& v) { s.maxClients = v.get<size_t>(); }},
        {"max_rooms", [&](const nlohmann::json& v) { s.maxRooms = v.get<size_t>(); }},
        {"max_message_bytes", [&](const nlohmann::json& v) { s.maxMessageBytes = v.get<size_t>(); }},
        {"max_messages_per_second",
         [&](const nlohmann::json& v) { s.maxMessagesPerSecond = v.get<double>(); }},
        {"max_buffered_per_room", [&](const nlohmann::json& v) { s.maxBufferedPerRoom = v.get<size_t>(); }},
        {"max_objects_per_room", [&](const nlohmann::json& v) { s.maxObjectsPerRoom = v.get<size_t>(); }},
        {"max_strikes", [&](const nlohmann::json& v) { s.maxStrikes = v.get<double>(); }},
        {"max_ban_seconds", [&](const nlohmann::json& v) { s.maxBanSeconds = v.get<double>(); }},
        {"room_list_interval", [&](const nlohmann::json& v) { s.roomListInterval = v.get<double>(); }},
        {"password_property", [&](const nlohmann::json& v) { s.passwordProperty = v.get<std::string>(); }},
    };
    for (const auto& [key, value] : doc.items()) {
        auto it = keys.find(key);
        if (it == keys.end()) return path + ": unknown setting \"" + key + "\"";
        try {
            it->second(value);
        } catch (const nlohmann::json::exception&) {
            return path + ": setting \"" + key + "\" has the wrong type (" + value.type_name() + ")";
        }
    }
    return {};
}

}  // namespace vdrserver
