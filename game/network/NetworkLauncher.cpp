#include "game/network/NetworkLauncher.h"
#include "game/core/Session.h"

#include <algorithm>

#include "game/data/SceneData.h"

namespace VDR {

namespace {
std::string Key(std::string_view k) {
    return std::string(k);
}
}  // namespace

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
    int limit = kUnknownMapPlayerLimit;
    if (const SceneData* scene = Session::SceneDataById(sceneId))
        limit = offline ? scene->maxPlayersSingleplayer : scene->maxPlayersMultiplayer;
    return static_cast<std::uint8_t>(std::clamp(std::min(requested, limit), 1, 255));
}

net::RoomOptions NetworkLauncher::BuildRoomOptions(const RoomSettings& settings, int requestedMaxPlayers,
                                                   bool offline) {
    net::RoomOptions o;
    o.isVisible = true;
    o.isOpen = true;
    o.maxPlayers = RoomPlayerLimit(settings.sceneId, requestedMaxPlayers, offline);
    o.publishUserId = !offline;
    o.customRoomProperties = BuildRoomProperties(settings);
    o.customRoomPropertiesForLobby = LobbyKeys();
    return o;
}

NetworkLauncher::RoomProperties NetworkLauncher::ReadRoomProperties(const net::Properties& p) {
    RoomProperties r;
    r.tag = net::GetTyped<std::uint8_t>(p, Key(ROOM_PROPS_TAG));
    r.version = net::GetTyped<std::int16_t>(p, Key(ROOM_PROPS_VERSION));
    const auto password = net::GetTyped<std::string>(p, Key(ROOM_PROPS_PASSWORD));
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

}  // namespace VDR
