#pragma once
// The room properties every match room carries: their keys, the network version, the typed
// readers and the room options a new room is made with, and the launcher's room operations
// (create, quick play, join, the joined room's map load). The menu's screens and the runner call
// these; nothing changes a room's properties once it exists.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/RoomTypes.h"

namespace net {
class NetworkClient;
}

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

    // ---- operations ----
    // Asks the connected client to make the room and join it: no name lets the service name it.
    // False, with nothing asked, when the client is not connected to the service.
    static bool CreateRoomOnline(std::uint8_t maxPlayers, const RoomSettings& settings,
                                 const std::optional<std::string>& name = std::nullopt);
    // The room-list join of a room by its name; the server checks the password, so a client
    // never needs to know a room's.
    static bool JoinSelectedRoom(const std::string& roomName, const std::string& password = "");
    // Quick play: a random join of an open room of this build, one level cap at a time. Start
    // with the caps to try; after a failed random join, Next tries the next cap and is false once
    // every cap was tried (the caller then makes a room with the first cap).
    struct QuickPlaySearch {
        std::vector<std::uint8_t> levelCaps;
        std::size_t index = 0;
    };
    static bool QuickPlay(QuickPlaySearch& search);
    static bool QuickPlayNext(QuickPlaySearch& search);
    // The expected properties of quick play's random join in that level cap.
    static net::Properties QuickPlayFilter(std::uint8_t levelCap);

    // The joined room's handler: activates its mode and difficulty and loads its map, holding
    // the client's messages until it has loaded. An empty string when the load started, else
    // what is wrong with the room.
    static std::string LoadJoinedRoom();

    // The vote-kick's online ban ("BANNED_END_TIME", seconds since 1 January 2020 as decimal
    // text): the seconds left, 0 when none runs (an ended ban's key is deleted).
    static double OnlineBanSecondsLeft();
    static double SecondsSince2020();

    // The running build's number, which the newer-version prompt compares "app_v" with.
    static constexpr std::int16_t buildVersion = NETWORK_VERSION;
    // The remote-tuned rates before a connection: stored "ntw_p_0" (16 when absent) within
    // 10..16 and "ntw_p_1" (12) within 8..12; a change takes effect at the next connection.
    static int SendRate();
    static int SerializationRate();
    static void ApplyNetworkRates(net::NetworkClient& client);
};

}  // namespace VDR
