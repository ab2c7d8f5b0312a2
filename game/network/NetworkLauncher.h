#pragma once
// The room properties every match room carries: their keys, the network version, the typed
// readers and the room options a new room is made with. The launcher's connection and room
// screens use these; nothing changes a room's properties once it exists.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/RoomTypes.h"

namespace VDR {

class NetworkLauncher {
public:
    static constexpr std::int16_t NETWORK_VERSION = 40;

    static constexpr std::string_view ROOM_PROPS_TAG = "g";
    static constexpr std::string_view ROOM_PROPS_VERSION = "v";
    static constexpr std::string_view ROOM_PROPS_PASSWORD = "p";
    static constexpr std::string_view ROOM_PROPS_ROOM_ID = "n";
    static constexpr std::string_view ROOM_PROPS_SCENE_ID = "s";
    static constexpr std::string_view ROOM_PROPS_MODE_ID = "m";
    static constexpr std::string_view ROOM_PROPS_DIFFICULTY = "d";
    static constexpr std::string_view ROOM_PROPS_MAX_SCORE = "ms";
    static constexpr std::string_view ROOM_PROPS_LEVEL_CAP_ID = "l";
    static constexpr std::string_view ROOM_PROPS_BOTS = "b";
    static constexpr std::string_view ROOM_PROPS_KNOCKOUTS = "k";
    static constexpr int kUnknownMapPlayerLimit = 8;

    // What a room is made with (the create-server screen's settings).
    struct RoomSettings {
        std::string password;
        std::int16_t roomId = 0;
        std::uint8_t sceneId = 0;
        std::uint8_t modeId = 0;
        std::uint8_t difficulty = 0;
        std::int16_t maxScore = 0;
        std::uint8_t levelCapId = 0;
        bool bots = false;
        bool knockouts = false;
    };

    // A room's properties as read back; a key of another type reads as missing.
    struct RoomProperties {
        std::optional<std::uint8_t> tag;
        std::optional<std::int16_t> version;
        bool locked = false;  // "p" holds a password (clients see a marker, never the password)
        std::optional<std::int16_t> roomId;
        std::optional<std::uint8_t> sceneId, modeId, difficulty;
        std::optional<std::int16_t> maxScore;
        std::optional<std::uint8_t> levelCapId;
        std::optional<bool> bots, knockouts;
    };

    // The eleven keys in lobby order.
    static const std::vector<std::string>& LobbyKeys();
    // "g" = 1, "v" = NETWORK_VERSION and the settings.
    static net::Properties BuildRoomProperties(const RoomSettings& settings);
    // The options of a room made through the launcher: visible, open, the player limit lowered
    // to the map's, user ids published online.
    static net::RoomOptions BuildRoomOptions(const RoomSettings& settings, int requestedMaxPlayers,
                                             bool offline);
    // The requested player limit lowered to the map's (online or offline limit); a map the scene
    // loader does not know caps it at 8.
    static std::uint8_t RoomPlayerLimit(int sceneId, int requestedMaxPlayers, bool offline);
    static RoomProperties ReadRoomProperties(const net::Properties& properties);
};

}  // namespace VDR
