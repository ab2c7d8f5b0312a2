#pragma once
// The menu's one link to the multiplayer service: it goes online when asked, moves the menu
// between its start screen and the multiplayer screen as the connection comes and goes, runs
// quick play (a random join level cap by level cap, else a random room), creates rooms, joins the
// room picked in the room list, and loads a joined room's map. It also holds the room properties
// every match room carries (keys, network version, typed readers, room options) and the room
// operations the runner calls; nothing changes a room's properties once it exists.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/localization/LocalizationData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Records.h"
#include "platform/engine/ui/Button.h"
#include "platform/multiplayer/NetworkBehaviour.h"
#include "platform/net/RoomTypes.h"
#include "platform/net/wire/BuildVersion.h"

namespace net {
class NetworkClient;
}

namespace VDR {

class MultiplayerUIServerCreate;
class EquipmentSet;
class ServerList;

class NetworkLauncher : public multiplayer::NetworkBehaviour {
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
    // The join of a room by its name; the server checks the password, so a client never needs
    // to know a room's.
    static bool JoinRoomByName(const std::string& roomName, const std::string& password = "");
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
    // The level-cap id of a created character's class level, and of the selected character (0,
    // open to every level, when it is not a created one).
    static std::uint8_t LevelCapOf(const EquipmentSet& set);
    static std::uint8_t SelectedLevelCap();

    // The joined room's handler: activates its mode and difficulty and loads its map, holding
    // the client's messages until it has loaded. An empty string when the load started, else
    // what is wrong with the room (its field named).
    static std::string LoadJoinedRoom();

    // The vote-kick's online ban ("BANNED_END_TIME", a double of UTC seconds since 1 January
    // 2020; decimal text as older builds stored it): the seconds left, 0 when none runs. An ended
    // ban's key is deleted, and so is a value that is no finite number (logged).
    static double OnlineBanSecondsLeft();
    // UTC seconds since 1 January 2020, the clock of every ban. A test may put its own clock in
    // (empty: the system clock again); a clean world puts the system clock back.
    static double SecondsSince2020();
    static void SetBanClock(std::function<double()> secondsSince2020);

    // The running build's number, which the newer-version prompt compares "app_v" with.
    static constexpr std::int16_t buildVersion = NETWORK_VERSION;
    // The remote-tuned rates before a connection: stored "ntw_p_0" (16 when absent) within
    // 10..16 and "ntw_p_1" (12) within 8..12; a change takes effect at the next connection.
    static int SendRate();
    static int SerializationRate();
    static void ApplySendRates(net::NetworkClient& client);

    // ---- the menu's launcher ----
    static constexpr int kStartScreen = 14;
    static constexpr int kMultiplayerScreen = 19;

    engine::Ref<MultiplayerUIServerCreate> multiplayerUIServerCreate;
    engine::Ref<engine::GameObject> randomRoomSearchIndicator;
    // The objects of the room password screen and the connection progress screen; the UI shows
    // and hides them.
    engine::Ref<engine::GameObject> passwordCheckScreen;
    engine::Ref<engine::GameObject> connectionProgressScreen;
    engine::Ref<engine::Button> connectButton;
    // Text keys of this screen's own notices: the time left of an online ban ("{0}" stands for
    // the minutes and seconds), a joined room this game cannot play, a room that could not be made.
    std::string onlineBanNotice;
    std::string roomUnplayableNotice;
    std::string roomCreateFailedNotice;

    std::uint8_t roomTag = 1;
    std::string gameVersion = net::BuildGameVersion();
    bool onlineRequested = false;
    std::string selectedRoomName;
    std::string selectedRoomPassword;  // the lobby's "p": "" for an open room, a mark for a locked one
    std::int16_t selectedRoomVersion = -1;
    bool selectedRoomLevelAppropriate = false;
    std::string selectedRoomLevelLabel;
    std::vector<std::uint8_t> levelCapSearchList;
    std::vector<std::uint8_t> ownLevelCaps;
    std::uint8_t preferredLevelCap = 0;
    std::int32_t levelCapSearchIndex = 0;
    std::int32_t levelCapSearchCount = 0;
    std::string loadedLevelName;
    engine::Ref<ServerList> serverList;
    // Run when the room server refuses a typed password (the password screen flashes).
    std::function<void()> onWrongPassword;

    // The menu's launcher; none outside the menu.
    static NetworkLauncher* Instance();

    void Connect();
    void QuickPlay();
    void CreateRoomOnline(std::uint8_t maxPlayers, const std::string& password, std::int16_t roomId,
                          std::uint8_t sceneId, std::uint8_t modeId, std::uint8_t difficulty,
                          std::int16_t maxScore, std::uint8_t levelCapId, bool bots, bool knockouts);
    void CreateRoomOffline(std::uint8_t maxPlayers, const std::string& password, std::int16_t roomId,
                           std::uint8_t sceneId, std::uint8_t modeId, std::uint8_t difficulty,
                           std::int16_t maxScore, std::uint8_t levelCapId, bool bots, bool knockouts);
    void SetSelectedRoom(std::int16_t version, const std::string& name, const std::string& password,
                         const std::string& levelLabel, bool levelFits);
    void TryJoinSelectedRoom();
    // The password screen's join: the typed text goes to the room server with the join by name;
    // an empty text is refused here at once.
    void JoinSelectedRoom(const std::string& password);
    // A join of the selected room is on its way.
    bool JoinInFlight() const { return joinInFlight_; }
    // The progress screen's cancel: drops a connection running or being made, and the request.
    void CancelConnection();

    bool IsOnlineBanActive();
    // Quick play's search indicator.
    void SetIndicator(bool on);
    std::int32_t BuildLevelCapSearchList();
    void JoinRandomInNextLevelCap();

    void Awake() override;
    void OnDestroy() override;

    void OnJoinRoomFailed(std::int16_t code, const std::string& message) override;
    void OnJoinedLobby() override;
    void OnDisconnected(net::DisconnectCause cause) override;
    void OnRoomListUpdate(const std::vector<net::RoomInfo>& rooms) override;
    void OnJoinedRoom() override;
    void OnJoinRandomFailed(std::int16_t code, const std::string& message) override;
    void OnConnectedToMaster() override;
    void OnCreateRoomFailed(std::int16_t code, const std::string& message) override;

private:
    void ConnectToService();
    void CreateRoom(bool offline, std::uint8_t maxPlayers, const RoomSettings& settings);
    void ShowPanel(engine::GameObject* panel, bool shown);
    // The room server could not be reached: a notice naming its address and why.
    void SayConnectFailed(const std::string& why);
    void Notice(const std::string& text);
    bool joinInFlight_ = false;
};

}  // namespace VDR
