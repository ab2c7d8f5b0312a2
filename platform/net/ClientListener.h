#pragma once
// Callbacks of the multiplayer client. All are called from NetworkClient::Service() on the
// thread that calls it; override the ones you need.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/RoomTypes.h"

namespace net {

class ClientListener {
public:
    virtual ~ClientListener() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause) {}
    virtual void OnJoinedLobby() {}
    // Full list after joining the lobby, then only the entries that changed.
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>&) {}
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(int16_t /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(int16_t /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(int16_t /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const Player&) {}
    virtual void OnPlayerLeftRoom(const Player&) {}
    virtual void OnMasterClientSwitched(const Player& /*newMaster*/) {}
    virtual void OnRoomPropertiesUpdate(const Properties& /*changed*/) {}
    virtual void OnPlayerPropertiesUpdate(const Player&, const Properties& /*changed*/) {}
};

}  // namespace net
