// The menu's launcher: going online, quick play, creating and joining rooms, and the service's
// callbacks as the menu answers them.
#include <algorithm>
#include <cmath>

#include "game/core/GameUtils.h"
#include "game/core/SceneUi.h"
#include "game/core/Singleton.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/localization/LocalizationRecords.h"
#include "game/match/RelationsManager.h"
#include "game/network/MultiplayerUIServerCreate.h"
#include "game/network/NetworkLauncher.h"
#include "game/network/ResumeTokenStore.h"
#include "game/network/ServerList.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/services/SettingsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/Utf8.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

namespace {
// Fetched afresh at each use rather than kept in a field, so the launcher holds no client
// reference of its own.
net::NetworkClient& Client() {
    return multiplayer::Network::Client();
}

// "3:05" for 185 s: whole seconds, rounded up so a running ban never shows 0:00.
std::string MinutesSeconds(double seconds) {
    // The clamp comes before the cast, so a negative time counts as 0 and a huge one stays within
    // what a long holds. 59.2 s is rounded up to 60 and reads "1:00".
    const long total = static_cast<long>(std::ceil(std::clamp(seconds, 0.0, 1e7)));
    const long s = total % 60;
    // Seconds below ten get a leading zero. Minutes are not carried into hours, so 3600 s reads
    // "60:00".
    return std::to_string(total / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}
}  // namespace

// The set's cl goes in as experience, is turned into a level, and the level into its bracket.
// Without a LightBakingManager the level counts as 0 instead of failing.
std::uint8_t NetworkLauncher::LevelCapOf(const EquipmentSet& set) {
    LightBakingManager* levels = LightBakingManager::Instance();
    return GameUtils::LevelToBracket(levels ? levels->GetLevelForXp(set.cl) : 0);
}

// A set counts as a created character from unl 2 upward, the same test BuildLevelCapSearchList
// uses; the two must agree, or quick play and this cap would disagree on who is created.
std::uint8_t NetworkLauncher::SelectedLevelCap() {
    const EquipmentSet set = EquipmentSetsContainer::GetSet(EquipmentSetsContainer::GetSelectedIndex());
    return set.unl >= 2 ? LevelCapOf(set) : 0;
}

// Gives null before Awake has run and after OnDestroy, so callers have to test the result.
NetworkLauncher* NetworkLauncher::Instance() {
    return KeptInstance<NetworkLauncher>().TryGet();
}

void NetworkLauncher::Awake() {
    KeptInstance<NetworkLauncher>() = this;
    // The listener holds a Ref and looks it up at each click, so a button that outlives the
    // launcher does nothing instead of calling into a destroyed object.
    if (engine::Button* b = connectButton.TryGet())
        b->onClick.AddListener([ref = engine::Ref<NetworkLauncher>(this)] {
            if (NetworkLauncher* l = ref.TryGet()) l->Connect();
        });
    serverList = GetComponent<ServerList>();
    for (engine::GameObject* go : {passwordCheckScreen.TryGet(), connectionProgressScreen.TryGet(),
                                   randomRoomSearchIndicator.TryGet()})
        if (go) go->SetActive(false);
}

void NetworkLauncher::OnDestroy() {
    // Clears the slot only while it still names this launcher. If a newer one has already run
    // Awake, its registration has to survive the old one's end.
    if (KeptInstance<NetworkLauncher>() == this) KeptInstance<NetworkLauncher>().Reset();
}

void NetworkLauncher::ShowPanel(engine::GameObject* panel, bool shown) {
    SceneUi::ShowSingleScreen(panel, shown);
}

void NetworkLauncher::SetIndicator(bool on) {
    if (engine::GameObject* go = randomRoomSearchIndicator.TryGet()) go->SetActive(on);
}

void NetworkLauncher::Notice(const std::string& text) {
    SceneUi::ShowDialog(text, LocalizationDataReferences::Text(&LocalizationDataReferences::okLD), "",
                        nullptr, nullptr);
}

// ---- going online ----

void NetworkLauncher::Connect() {
    net::NetworkClient& c = Client();
    // An existing link is dropped first because the rates and the game version set below count for
    // the next connection, not for one already running.
    if (c.IsConnected()) c.Disconnect();
    ApplySendRates(c);
    onlineRequested = true;
    c.SetGameVersion(gameVersion);
    // Offline mode counts as not being online, here and in the other online entry points, so an
    // offline link never stands in for the service.
    if (!c.IsConnected() || c.OfflineMode())
        ConnectToService();
    else
        ShowPanel(connectionProgressScreen.TryGet(), false);
}

// Shared by Connect, quick play and online room creation. The request that led here is not
// remembered: once connected, OnConnectedToMaster opens the multiplayer screen, and the player
// starts the search or the room again from there.
void NetworkLauncher::ConnectToService() {
    ShowPanel(connectionProgressScreen.TryGet(), true);
    net::NetworkClient& c = Client();
    // A region chosen by hand wins. Otherwise the first field of the stored best-region text is
    // used, and with neither the region is set to an empty string.
    std::string region = engine::Prefs::GetString(SettingsManager::kManualRegionKey);
    if (region.empty())
        region = GameUtils::GetFirstSemicolonField(engine::Prefs::GetString(SettingsManager::kBestRegionKey))
                     .value_or("");
    c.SetFixedRegion(region);
    // Tested before Connect, so a banned player never opens a connection. The progress screen
    // shown above has to be hidden again on this path.
    if (IsOnlineBanActive()) {
        // The player learns why nothing happens, and how long it lasts.
        ShowPanel(connectionProgressScreen.TryGet(), false);
        std::string text = LocalizationRecords::Text(onlineBanNotice);
        const std::string left = MinutesSeconds(OnlineBanSecondsLeft());
        // The placeholder is three characters long, hence the 3. A text without it gets the time
        // appended after a space, and an empty text becomes the time alone, so the time left is
        // shown whatever the translation holds.
        if (auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, left);
        else
            text += (text.empty() ? "" : " ") + left;
        Notice(text);
        return;
    }
    // Has to come before Connect, since it prepares the client for the connection about to be
    // made. OnConnectedToMaster does the matching Keep.
    ResumeTokenStore::Restore(c);
    // False means that no attempt was started, so this branch does its own tidying, hiding the
    // progress screen and withdrawing the request, rather than count on OnDisconnected.
    if (!c.Connect()) {
        engine::Debug::LogAlways(engine::LogType::Warning, "network: could not start a connection to " +
                                                               c.Settings().serverAddress + ":" +
                                                               std::to_string(c.Settings().serverPort));
        ShowPanel(connectionProgressScreen.TryGet(), false);
        SayConnectFailed("the connection could not start");
        onlineRequested = false;
    }
}

// Used both when a connection cannot start and when one ends with an error. The notice reads as
// the translated lead, then address:port, then the reason in brackets.
void NetworkLauncher::SayConnectFailed(const std::string& why) {
    const net::ClientSettings& s = Client().Settings();
    const std::string lead = LocalizationRecords::Text("online_connect_failed");
    Notice(lead + " " + s.serverAddress + ":" + std::to_string(s.serverPort) + " (" + why + ")");
}

bool NetworkLauncher::IsOnlineBanActive() {
    return OnlineBanSecondsLeft() > 0;
}

void NetworkLauncher::CancelConnection() {
    // Cleared before the disconnect: OnDisconnected then reports no failure, and a connection that
    // still completes stops in OnConnectedToMaster without opening the multiplayer screen.
    onlineRequested = false;
    SetIndicator(false);
    net::NetworkClient& c = Client();
    // An offline session is left running; only an online link, finished or still being made, is
    // dropped.
    if (!c.OfflineMode() && c.State() != net::ClientState::Disconnected) c.Disconnect();
}

// ---- quick play ----

std::int32_t NetworkLauncher::BuildLevelCapSearchList() {
    // The list holds the selected character's cap first, then the distinct caps of all created
    // characters in ascending order, then 0 if it is not there yet. With the selected character at
    // cap 3 and others at 1 and 5, ownLevelCaps is {1, 3, 5}, the search list {3, 1, 3, 5, 0} and
    // the result 5.
    levelCapSearchList.clear();
    ownLevelCaps.clear();
    const std::int32_t cur = static_cast<std::uint8_t>(EquipmentSetsContainer::GetSelectedIndex());
    const EquipmentSet selected = EquipmentSetsContainer::GetSet(cur);
    const bool selectedCreated = selected.unl >= 2;
    if (selectedCreated) {
        preferredLevelCap = LevelCapOf(selected);
        ownLevelCaps.push_back(preferredLevelCap);
        levelCapSearchList.push_back(preferredLevelCap);
    }
    for (std::int32_t i = 0; i < EquipmentSetsContainer::kSlots; ++i) {
        const EquipmentSet set = EquipmentSetsContainer::GetSet(i);
        // Skips slots without a created character, and the selected one, whose cap was entered
        // above.
        if (set.unl < 2 || (selectedCreated && set.id == cur)) continue;
        const std::uint8_t cap = LevelCapOf(set);
        if (std::find(ownLevelCaps.begin(), ownLevelCaps.end(), cap) == ownLevelCaps.end())
            ownLevelCaps.push_back(cap);
    }
    std::sort(ownLevelCaps.begin(), ownLevelCaps.end());
    levelCapSearchList.insert(levelCapSearchList.end(), ownLevelCaps.begin(), ownLevelCaps.end());
    // Rooms open to every level (cap 0, what a room made without a cap carries) take anyone: they
    // are tried last, and alone without a created character.
    if (std::find(levelCapSearchList.begin(), levelCapSearchList.end(), 0) == levelCapSearchList.end())
        levelCapSearchList.push_back(0);
    // Without a selected created character the first entry is preferred: created characters at
    // caps 2 and 4 give {2, 4, 0} and prefer 2, while none at all gives {0} and prefers 0. The
    // list is never empty here, so front() is valid.
    if (!selectedCreated) preferredLevelCap = levelCapSearchList.front();
    return static_cast<std::int32_t>(levelCapSearchList.size());
}

// Starts the search over from the first cap. Each further step is driven by OnJoinRandomFailed, so
// the index and the count have to stay as they are between the two.
void NetworkLauncher::QuickPlay() {
    levelCapSearchIndex = 0;
    levelCapSearchCount = BuildLevelCapSearchList();
    JoinRandomInNextLevelCap();
}

void NetworkLauncher::JoinRandomInNextLevelCap() {
    onlineRequested = true;
    net::NetworkClient& c = Client();
    if (!c.IsConnected() || c.OfflineMode()) {
        ConnectToService();
        return;
    }
    // Pruning comes first, so only bans that remain after it count. While there are any, no random
    // join is tried and a room with the preferred cap is made instead.
    RelationsManager::PruneBans();
    if (RelationsManager::HasBans()) {
        if (MultiplayerUIServerCreate* create = multiplayerUIServerCreate.TryGet())
            create->CreateRandomRoom(preferredLevelCap);
        return;
    }
    // Covers a call before BuildLevelCapSearchList has filled the list, and an index past its end:
    // nothing is asked of the service.
    if (levelCapSearchIndex < 0 ||
        levelCapSearchIndex >= static_cast<std::int32_t>(levelCapSearchList.size()))
        return;
    // Only the first step switches the indicator on. It stays on through the later caps, until a
    // failure, a cancel or a disconnect switches it off.
    if (levelCapSearchIndex == 0) SetIndicator(true);
    c.JoinRandomRoom(QuickPlayFilter(levelCapSearchList[static_cast<std::size_t>(levelCapSearchIndex)]));
}

void NetworkLauncher::OnJoinRandomFailed(std::int16_t, const std::string&) {
    // The error code plays no part: whatever the failure, the next cap is tried. With a count of
    // 3, the first two failures move on to index 1 and 2; the third makes the index 3, which ends
    // the search and falls back to making a room.
    if (++levelCapSearchIndex < levelCapSearchCount) {
        JoinRandomInNextLevelCap();
        return;
    }
    levelCapSearchIndex = 0;
    if (MultiplayerUIServerCreate* create = multiplayerUIServerCreate.TryGet())
        create->CreateRandomRoom(preferredLevelCap);
    else
        SetIndicator(false);
}

// ---- rooms ----

void NetworkLauncher::CreateRoom(bool offline, std::uint8_t maxPlayers, const RoomSettings& settings) {
    net::NetworkClient& c = Client();
    const net::RoomOptions options = BuildRoomOptions(settings, maxPlayers, offline);
    // False means the client did not take the request. It is passed to the same handler that
    // answers the server's refusal, so both end in one notice. The empty message makes the handler
    // log the code's name.
    if (!c.CreateRoom(std::nullopt, options)) {
        engine::Debug::LogAlways(engine::LogType::Warning,
                                 std::string("network: the client refused to make a room (") +
                                     net::ClientStateName(c.State()) + ")");
        OnCreateRoomFailed(net::kInvalidOperation, "");
    }
}

void NetworkLauncher::CreateRoomOnline(std::uint8_t maxPlayers, const std::string& password,
                                       std::int16_t roomId, std::uint8_t sceneId, std::uint8_t modeId,
                                       std::uint8_t difficulty, std::int16_t maxScore,
                                       std::uint8_t levelCapId, bool bots, bool knockouts) {
    onlineRequested = true;
    net::NetworkClient& c = Client();
    // When not online, the settings passed in are dropped and only the connection is started.
    if (!c.IsConnected() || c.OfflineMode()) {
        ConnectToService();
        return;
    }
    // The room server keeps the password (hashed) and publishes only whether there is one.
    CreateRoom(false, maxPlayers,
               {password, roomId, sceneId, modeId, difficulty, maxScore, levelCapId, bots, knockouts});
}

void NetworkLauncher::CreateRoomOffline(std::uint8_t maxPlayers, const std::string& password,
                                        std::int16_t roomId, std::uint8_t sceneId, std::uint8_t modeId,
                                        std::uint8_t difficulty, std::int16_t maxScore,
                                        std::uint8_t levelCapId, bool bots, bool knockouts) {
    // The mode has to be switched before the room is made, so that the client creates it locally
    // instead of asking the service.
    Client().SetOfflineMode(true);
    CreateRoom(true, maxPlayers,
               {password, roomId, sceneId, modeId, difficulty, maxScore, levelCapId, bots, knockouts});
}

void NetworkLauncher::OnCreateRoomFailed(std::int16_t code, const std::string& message) {
    // The server's own words when it gave them (cleaned: they come from outside), else the code's.
    const std::string why = message.empty() ? net::ErrorCodeName(code) : engine::RemoveUnprintable(message);
    // The detailed reason goes to the log alone; the player gets the translated notice.
    engine::Debug::LogAlways(engine::LogType::Warning, "network: the room could not be made: " + why);
    SetIndicator(false);
    Notice(LocalizationRecords::Text(roomCreateFailedNotice));
}

void NetworkLauncher::SetSelectedRoom(std::int16_t version, const std::string& name,
                                      const std::string& password, const std::string& levelLabel,
                                      bool levelFits) {
    // TryJoinSelectedRoom and JoinSelectedRoom work from these copies, so all five values must
    // come from the same room.
    selectedRoomVersion = version;
    selectedRoomName = name;
    selectedRoomPassword = password;
    selectedRoomLevelLabel = levelLabel;
    selectedRoomLevelAppropriate = levelFits;
}

void NetworkLauncher::TryJoinSelectedRoom() {
    const std::string ok = LocalizationDataReferences::Text(&LocalizationDataReferences::okLD);
    // The version is judged before level and password, as a room of another build cannot be joined
    // whatever they are. With version 40 here, a room at 41 offers the store page and one at 39
    // gets the older-version notice. The initial -1, before a room is picked, also counts as
    // older.
    if (selectedRoomVersion > NETWORK_VERSION) {
        SceneUi::ShowDialog(
            LocalizationDataReferences::Text(&LocalizationDataReferences::roomNeedsNewerVersionLD),
            LocalizationDataReferences::Text(&LocalizationDataReferences::updateLD), "",
            SceneUi::OpenStorePage, nullptr);
    } else if (selectedRoomVersion < NETWORK_VERSION) {
        Notice(LocalizationDataReferences::Text(&LocalizationDataReferences::roomHasOlderVersionLD));
    } else if (!selectedRoomLevelAppropriate) {
        Notice(LocalizationDataReferences::Text(&LocalizationDataReferences::roomLevelMismatchLD) + " (" +
               selectedRoomLevelLabel + ").");
    } else if (selectedRoomPassword.empty()) {
        // Takes the call's result, so a join that could not be sent leaves the flag false and the
        // player can try again.
        joinInFlight_ = JoinRoomByName(selectedRoomName);
    } else {
        ShowPanel(passwordCheckScreen.TryGet(), true);
    }
}

void NetworkLauncher::JoinSelectedRoom(const std::string& password) {
    // A second press while the server's answer is pending is ignored. The flag is freed by a
    // failed join, a joined room or a disconnect.
    if (joinInFlight_) return;
    if (password.empty()) {
        if (onWrongPassword) onWrongPassword();
        return;
    }
    joinInFlight_ = JoinRoomByName(selectedRoomName, password);
}

// ---- the service's callbacks ----

void NetworkLauncher::OnJoinRoomFailed(std::int16_t code, const std::string&) {
    // Freed before the code is looked at, so the password screen can send another try after a
    // refusal. Codes other than a full room or a wrong password bring no notice.
    joinInFlight_ = false;
    if (code == net::kGameFull) {
        Notice(LocalizationDataReferences::Text(&LocalizationDataReferences::roomFullLD));
    } else if (code == net::kWrongPassword) {
        if (onWrongPassword) onWrongPassword();
    }
}

void NetworkLauncher::OnJoinedLobby() {
    ShowPanel(connectionProgressScreen.TryGet(), false);
}

void NetworkLauncher::OnDisconnected(net::DisconnectCause cause) {
    // A notice from before the connection now being made (going online first drops the offline
    // or old link) is not this connection's end.
    if (Client().State() != net::ClientState::Disconnected) return;
    // Going online that ends before the lobby is reached is said, with the address and why.
    if (onlineRequested && cause != net::DisconnectCause::ClientRequest &&
        cause != net::DisconnectCause::None)
        SayConnectFailed(net::DisconnectCauseName(cause));
    joinInFlight_ = false;
    SetIndicator(false);
    SceneUi::ShowScreen(kStartScreen);
    ShowPanel(connectionProgressScreen.TryGet(), false);
    // Reset last, because the test above reads it to tell a failed attempt to go online from other
    // ends.
    onlineRequested = false;
}

void NetworkLauncher::OnRoomListUpdate(const std::vector<net::RoomInfo>& rooms) {
    if (ServerList* list = serverList.TryGet()) list->UpdateRoomCache(rooms);
}

void NetworkLauncher::OnJoinedRoom() {
    joinInFlight_ = false;
    // An empty string means the map is loading; otherwise it describes the field that makes the
    // room unplayable.
    const std::string error = LoadJoinedRoom();
    if (error.empty()) {
        loadedLevelName = Client().LoadedLevel();
        return;
    }
    // A room this build cannot play: leave it and say so, rather than sit in it.
    engine::Debug::LogAlways(engine::LogType::Error, "network: left the joined " + error);
    SetIndicator(false);
    Client().LeaveRoom();
    Notice(LocalizationRecords::Text(roomUnplayableNotice));
}

void NetworkLauncher::OnConnectedToMaster() {
    net::NetworkClient& c = Client();
    // Offline mode has no service token to keep and no lobby to enter.
    if (c.OfflineMode()) return;
    // Comes before the request test, so the token is kept even when the player has cancelled in
    // the meantime.
    ResumeTokenStore::Keep(c);
    if (!onlineRequested) return;
    engine::Prefs::Save();
    ShowPanel(connectionProgressScreen.TryGet(), false);
    SceneUi::ShowScreen(kMultiplayerScreen);
    // Last step of going online; OnJoinedLobby and the room list updates follow from it.
    c.JoinLobby();
}

// Only the fields set up from outside are listed. The selection, the search state and serverList
// are filled in by the code while it runs.
VDR_COMPONENT(NetworkLauncher, multiplayerUIServerCreate, randomRoomSearchIndicator, passwordCheckScreen,
              connectionProgressScreen, connectButton, onlineBanNotice, roomUnplayableNotice,
              roomCreateFailedNotice);

}  // namespace VDR
