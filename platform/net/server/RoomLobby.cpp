// The lobby: who is in it, and the room list it is sent, whole on joining and changed since.
#include "platform/net/server/RoomServerImpl.h"

#include <algorithm>

namespace net {

using namespace room;

RoomListEntry RoomServer::Impl::ListEntry(const Room& r) const {
    RoomListEntry e;
    e.name = r.name;
    e.open = r.open;
    e.visible = r.visible;
    // The count is sent in one byte, so 300 actors show as 255 instead of wrapping to 44.
    e.playerCount = uint8_t(std::min<size_t>(r.actors.size(), 255));
    e.maxPlayers = r.maxPlayers;
    for (const auto& key : r.lobbyKeys)
        if (auto it = r.props.find(key); it != r.props.end()) e.props[key] = it->second;
    return e;
}

void RoomServer::Impl::OnJoinLobby(Session& s) {
    if (s.room) return Reject(s, MsgType::JoinLobby, "in a room");
    s.inLobby = true;
    Send(s, JoinedLobbyMsg{});
    RoomListMsg list;
    list.full = true;
    // Hidden rooms and those of another game version are left out.
    for (const auto& [name, r] : rooms)
        if (r->visible && r->gameVersion == s.gameVersion) list.rooms.push_back(ListEntry(*r));
    Send(s, list);
}

void RoomServer::Impl::MarkDirty(const Room& r) {
    // Each name is queued once, however often the room changes between two sends. Names are kept,
    // not pointers, because a room may be gone by then.
    if (std::find(dirtyRooms.begin(), dirtyRooms.end(), r.name) == dirtyRooms.end())
        dirtyRooms.push_back(r.name);
}

void RoomServer::Impl::SendRoomListChanges() {
    if (dirtyRooms.empty() && removedRooms.empty()) return;
    std::map<std::string, RoomListMsg> byVersion;
    // Removals go in ahead of changes: when a room ends and another takes its name before the next
    // send, the new entry comes last and stands.
    for (const auto& [name, version] : removedRooms) {
        RoomListEntry e;
        e.name = name;
        e.removed = true;
        byVersion[version].rooms.push_back(e);
    }
    for (const auto& name : dirtyRooms) {
        auto it = rooms.find(name);
        if (it == rooms.end()) continue;
        Room& r = *it->second;
        // A hidden room that is not marked as listed has nothing to take back.
        if (!r.visible && !r.listed) continue;
        RoomListEntry e = ListEntry(r);
        // A listed room that turns hidden is sent once as removed; clearing the mark below keeps
        // later changes silent.
        e.removed = !r.visible;
        r.listed = r.visible;
        byVersion[r.gameVersion].rooms.push_back(std::move(e));
    }
    dirtyRooms.clear();
    removedRooms.clear();
    std::map<std::string, Bytes> encoded;
    // Encoded once for each game version, then shared by its lobby members.
    for (auto& [version, msg] : byVersion) encoded[version] = Encode(msg);
    for (auto& [peer, s] : sessions)
        if (s.inLobby)
            if (auto it = encoded.find(s.gameVersion); it != encoded.end())
                SendTo(s, Channel::Reliable, it->second);
}

}  // namespace net
