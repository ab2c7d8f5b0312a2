/*
 * Builds and reads the property table that describes a room, starts room operations on the network
 * client, loads the map of a joined room and works out how long an online ban still lasts. Rooms
 * are written by BuildRoomProperties and read back by ReadRoomProperties, which must agree on keys
 * and value types. Room operations first pass ReadyForRoom and return false when the client isn't
 * free for one. Quick play goes through a list of level caps, its position kept in the caller's
 * QuickPlaySearch. LoadJoinedRoom checks a room's properties against the game's own data before it
 * changes any state.
 */
#include "game/network/NetworkLauncher.h"
#include "game/core/Session.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <functional>
#include <utility>

#include "game/core/GameConstants.h"
#include "game/data/DifficultyDataContainer.h"
#include "game/data/GameModeDataContainer.h"
#include "game/data/SceneData.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

namespace {
std::string Key(std::string_view k) {
    return std::string(k);
}
}  // namespace

// The same keys BuildRoomProperties writes. A property added there needs an entry here too, or it
// is left out of the lobby list in the room options. The list is built on first use and shared
// afterwards.
const std::vector<std::string>& NetworkLauncher::LobbyKeys() {
    static const std::vector<std::string> keys = {
        Key(ROOM_PROPS_TAG),        Key(ROOM_PROPS_VERSION),   Key(ROOM_PROPS_PASSWORD),
        Key(ROOM_PROPS_ROOM_ID),    Key(ROOM_PROPS_SCENE_ID),  Key(ROOM_PROPS_MODE_ID),
        Key(ROOM_PROPS_DIFFICULTY), Key(ROOM_PROPS_MAX_SCORE), Key(ROOM_PROPS_LEVEL_CAP_ID),
        Key(ROOM_PROPS_BOTS),       Key(ROOM_PROPS_KNOCKOUTS)};
    return keys;
}

net::Properties NetworkLauncher::BuildRoomProperties(const RoomSettings& s) {
    net::Properties p;
    // The width is spelled out because readers ask for an exact type: a plain 1 would be an int,
    // and the tag is read as a std::uint8_t.
    p[Key(ROOM_PROPS_TAG)] = net::Value(std::uint8_t{1});
    p[Key(ROOM_PROPS_VERSION)] = net::Value(NETWORK_VERSION);
    p[Key(ROOM_PROPS_PASSWORD)] = net::Value(s.password);
    p[Key(ROOM_PROPS_ROOM_ID)] = net::Value(s.roomId);
    p[Key(ROOM_PROPS_SCENE_ID)] = net::Value(s.sceneId);
    p[Key(ROOM_PROPS_MODE_ID)] = net::Value(s.modeId);
    p[Key(ROOM_PROPS_DIFFICULTY)] = net::Value(s.difficulty);
    p[Key(ROOM_PROPS_MAX_SCORE)] = net::Value(s.maxScore);
    p[Key(ROOM_PROPS_LEVEL_CAP_ID)] = net::Value(s.levelCapId);
    p[Key(ROOM_PROPS_BOTS)] = net::Value(s.bots);
    p[Key(ROOM_PROPS_KNOCKOUTS)] = net::Value(s.knockouts);
    return p;
}

std::uint8_t NetworkLauncher::RoomPlayerLimit(int sceneId, int requested, bool offline) {
    // Used when the scene id isn't known to this game, so an unknown map still gets a limit.
    int limit = kUnknownMapPlayerLimit;
    if (const SceneData* scene = Session::SceneDataById(sceneId))
        limit = offline ? scene->maxPlayersSingleplayer : scene->maxPlayersMultiplayer;
    // A request for 10 on a map for 8 gives 8, and a request for 0 gives 1. The clamp also keeps
    // the result within a byte for the cast.
    return static_cast<std::uint8_t>(std::clamp(std::min(requested, limit), 1, 255));
}

net::RoomOptions NetworkLauncher::BuildRoomOptions(const RoomSettings& settings, int requestedMaxPlayers,
                                                   bool offline) {
    net::RoomOptions o;
    o.isVisible = true;
    o.isOpen = true;
    o.maxPlayers = RoomPlayerLimit(settings.sceneId, requestedMaxPlayers, offline);
    // User ids are published for online rooms and left out offline.
    o.publishUserId = !offline;
    o.customRoomProperties = BuildRoomProperties(settings);
    o.customRoomPropertiesForLobby = LobbyKeys();
    return o;
}

NetworkLauncher::RoomProperties NetworkLauncher::ReadRoomProperties(const net::Properties& p) {
    // Fields are read independently, so one that is missing or of another type comes back empty
    // without spoiling the rest. Callers must test a field before using it.
    RoomProperties r;
    r.tag = net::GetTyped<std::uint8_t>(p, Key(ROOM_PROPS_TAG));
    r.version = net::GetTyped<std::int16_t>(p, Key(ROOM_PROPS_VERSION));
    const auto password = net::GetTyped<std::string>(p, Key(ROOM_PROPS_PASSWORD));
    // Just the fact that a password is set is kept, not its text. A missing password counts as
    // unlocked.
    r.locked = password && !password->empty();
    r.roomId = net::GetTyped<std::int16_t>(p, Key(ROOM_PROPS_ROOM_ID));
    r.sceneId = net::GetTyped<std::uint8_t>(p, Key(ROOM_PROPS_SCENE_ID));
    r.modeId = net::GetTyped<std::uint8_t>(p, Key(ROOM_PROPS_MODE_ID));
    r.difficulty = net::GetTyped<std::uint8_t>(p, Key(ROOM_PROPS_DIFFICULTY));
    r.maxScore = net::GetTyped<std::int16_t>(p, Key(ROOM_PROPS_MAX_SCORE));
    r.levelCapId = net::GetTyped<std::uint8_t>(p, Key(ROOM_PROPS_LEVEL_CAP_ID));
    r.bots = net::GetTyped<bool>(p, Key(ROOM_PROPS_BOTS));
    r.knockouts = net::GetTyped<bool>(p, Key(ROOM_PROPS_KNOCKOUTS));
    return r;
}

// ---- operations ----

namespace {
net::NetworkClient& Client() {
    return multiplayer::Network::Client();
}
// Connected to the service and free for a room operation (not offline, not in or entering one).
bool ReadyForRoom() {
    const net::NetworkClient& c = Client();
    return !c.OfflineMode() &&
           (c.State() == net::ClientState::ConnectedToMaster || c.State() == net::ClientState::InLobby);
}
}  // namespace

bool NetworkLauncher::CreateRoomOnline(std::uint8_t maxPlayers, const RoomSettings& settings,
                                       const std::optional<std::string>& name) {
    // Checked before anything is built, so a client that is offline, still connecting or already
    // in a room gets false and no request goes out.
    if (!ReadyForRoom()) return false;
    return Client().CreateRoom(name, BuildRoomOptions(settings, maxPlayers, false));
}

bool NetworkLauncher::JoinRoomByName(const std::string& roomName, const std::string& password) {
    return ReadyForRoom() && Client().JoinRoom(roomName, password);
}

net::Properties NetworkLauncher::QuickPlayFilter(std::uint8_t levelCap) {
    // Values have the same types as in BuildRoomProperties, so that they can equal a room's own.
    // Map, mode and difficulty are left out, so quick play accepts any of them.
    return {{Key(ROOM_PROPS_TAG), net::Value(std::uint8_t{1})},
            {Key(ROOM_PROPS_VERSION), net::Value(NETWORK_VERSION)},
            {Key(ROOM_PROPS_PASSWORD), net::Value(std::string())},
            {Key(ROOM_PROPS_LEVEL_CAP_ID), net::Value(levelCap)}};
}

bool NetworkLauncher::QuickPlay(QuickPlaySearch& search) {
    // Rewound before the checks, so a reused search starts from the first cap even if this call
    // returns false.
    search.index = 0;
    if (search.levelCaps.empty() || !ReadyForRoom()) return false;
    return Client().JoinRandomRoom(QuickPlayFilter(search.levelCaps[0]));
}

bool NetworkLauncher::QuickPlayNext(QuickPlaySearch& search) {
    // Moves on before trying, because QuickPlay has already used entry 0. With caps 20, 10 and 30,
    // QuickPlay asks for 20 and the next two calls for 10 and 30; the call after that finds index
    // 3, rewinds to 0 and returns false.
    if (++search.index >= search.levelCaps.size()) {
        search.index = 0;
        return false;
    }
    // False here means the request wasn't made or the client turned it down. The index then stays
    // above 0, which tells this case from an exhausted list.
    return ReadyForRoom() && Client().JoinRandomRoom(QuickPlayFilter(search.levelCaps[search.index]));
}

// Returns an empty string once the map is loading, otherwise the reason it could not. The checks
// come before the active mode and difficulty are set, so a room refused by them leaves both as
// they were.
std::string NetworkLauncher::LoadJoinedRoom() {
    const net::Room* room = Client().CurrentRoom();
    if (!room) return "the client is in no room";
    const RoomProperties props = ReadRoomProperties(room->customProperties);
    const std::string where = "room '" + room->name + "': ";
    if (!props.sceneId) return where + "\"s\" (the map) is missing or no byte";
    if (!props.modeId) return where + "\"m\" (the game mode) is missing or no byte";
    if (!props.difficulty) return where + "\"d\" (the difficulty) is missing or no byte";
    const SceneData* scene = Session::SceneDataById(*props.sceneId);
    if (!scene)
        return where + "\"s\" names map " + std::to_string(int(*props.sceneId)) + ", which this game lacks";
    const GameModeData* mode = GameModeDataContainer::GetGameModeData(*props.modeId);
    // The id is compared as well, so a lookup that answers with a different mode than the one
    // asked for is refused too.
    if (!mode || mode->id != *props.modeId)
        return where + "\"m\" names game mode " + std::to_string(int(*props.modeId)) +
               ", which this game lacks";
    const DifficultyDataContainer* difficulties = DifficultyDataContainer::Instance();
    // Difficulty is an index into the table: with three entries, 0 to 2 pass and 3 is refused.
    if (!difficulties || *props.difficulty >= difficulties->difficulties.size())
        return where + "\"d\" names difficulty " + std::to_string(int(*props.difficulty)) +
               ", which this game lacks";
    // Mode and difficulty are set before the load starts, so the new scene can already find them.
    GameModeDataContainer::SetActiveGameMode(mode);
    DifficultyDataContainer::SetActiveDifficulty(*props.difficulty);
    // The client's level load only holds the messages; the scene loader loads the map, once.
    Client().LoadLevel(scene->sceneFileName);
    if (const std::string why = Session::LoadScene(*scene); !why.empty()) {
        // The messages were held for a load that isn't going to happen, so they must run again or
        // the client would stay cut off from the room.
        Client().SetMessageQueueRunning(true);
        return where + "the map '" + scene->sceneFileName + "' did not start loading: " + why;
    }
    return "";
}

namespace {
std::function<double()>& BanClock() {
    // Kept inside a function so that it exists by the first call, whatever order static objects
    // are set up in.
    static std::function<double()> clock;
    return clock;
}
// The value itself isn't needed; initialising it registers the hook that drops a replaced clock on
// a runtime reset.
const bool kBanClockReset = engine::Runtime::OnReset([] { BanClock() = nullptr; });
}  // namespace

void NetworkLauncher::SetBanClock(std::function<double()> secondsSince2020) {
    // Passing an empty function brings the system clock back, since SecondsSince2020 calls the
    // replacement only when one is set.
    BanClock() = std::move(secondsSince2020);
}

double NetworkLauncher::SecondsSince2020() {
    if (const auto& clock = BanClock()) return clock();
    using namespace std::chrono;
    constexpr double kEpoch2020 = 1577836800.0;  // 2020-01-01T00:00:00Z in Unix seconds
    // Shifts Unix time to the 2020 start: 1577836860 becomes 60. Ban ends are compared on this
    // same scale.
    return duration<double>(system_clock::now().time_since_epoch()).count() - kEpoch2020;
}

double NetworkLauncher::OnlineBanSecondsLeft() {
    const std::string_view key = GameConstants::BANNED_END_TIME;
    if (!engine::Prefs::HasKey(key)) return 0;
    // NAN as the default marks a key that holds no double, which leads to the text reading below.
    double end = engine::Prefs::GetDouble(key, NAN);
    if (std::isnan(end)) {
        // Older builds stored the end as decimal text.
        const std::string text = engine::Prefs::GetString(key);
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), end);
        // The whole text must be a number: "120.5x" stops before its end and is refused.
        // from_chars also accepts "inf" and "nan", so the finite test that follows is still
        // needed.
        if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) end = NAN;
    }
    // A value that is no finite number cannot hold a ban: it goes like an ended one.
    if (!std::isfinite(end))
        engine::Debug::LogAlways(engine::LogType::Warning,
                                 "preferences \"" + std::string(key) +
                                     "\": not a finite number of seconds; no online ban, the key is dropped");
    // An end of 1000 at time 940 leaves 60 seconds. At 1000 or later nothing is left, and the key
    // is removed below.
    const double left = std::isfinite(end) ? end - SecondsSince2020() : 0;
    if (left > 0) return left;
    // Asking for the time left also clears an ended ban, so later calls stop at the HasKey test.
    engine::Prefs::DeleteKey(key);
    engine::Prefs::Save();
    return 0;
}

}  // namespace VDR
