#pragma once
// The engine side of one multiplayer client: it services the client at the start of each frame
// and flushes it at the end at the client's send rate, turns network instantiations into objects
// built from templates, routes remote calls and state streams to components, and runs level loads
// that hold incoming messages. A process has one (Network::Session()); tests and benchmarks may
// add more, each with its own client, sharing the one engine world.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/net/NetworkClient.h"

namespace multiplayer {

class NetworkView;

class NetworkSession : private net::ClientListener {
public:
    NetworkSession(int id, net::ClientSettings settings, net::ClientTransportFactory transport);
    ~NetworkSession() override;
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

    int id() const { return id_; }
    net::NetworkClient& client() { return *client_; }
    const net::NetworkClient& client() const { return *client_; }

    // ---- frame (called by the engine's loop through Network) ----
    void BeginFrame();
    void EndFrame();

    // ---- networked objects ----
    // Creates the template's object on every client; returns this client's copy (null, logged,
    // when not in a room or the template does not build). The data reaches Awake, Start and the
    // instantiation callback.
    engine::GameObject* Instantiate(const std::string& templateName, const engine::Vector3& position,
                                    const engine::Quaternion& rotation, net::ValueArray data = {},
                                    uint8_t group = 0);
    // Master only: an object of the room, controlled by whoever is master client.
    engine::GameObject* InstantiateRoomObject(const std::string& templateName,
                                              const engine::Vector3& position,
                                              const engine::Quaternion& rotation, net::ValueArray data = {},
                                              uint8_t group = 0);
    // Owner only (the master for room objects): destroys the object on every client.
    bool Destroy(engine::GameObject* object);
    // Master only: every networked object of the room.
    bool DestroyAll();
    NetworkView* FindView(int32_t viewId) const;

    // ---- level loads ----
    // Holds incoming messages, loads the scene (single), and lets them go once it has woken.
    bool LoadLevel(const std::string& sceneName);
    bool IsLoadingLevel() const { return loading_ != nullptr; }
    // The server's time when this client last joined a room (0 before).
    double JoinedAt() const { return joinedAt_; }

    // ---- instantiation budget ----
    // At most this many network instantiations are built in one frame; what arrives after them
    // waits, in order, for the next frame, so a burst of creations cannot stall a frame.
    static constexpr int kDefaultInstantiationsPerFrame = 8;
    void SetInstantiationsPerFrame(int count) { instantiationsPerFrame_ = count > 0 ? count : 1; }
    int InstantiationsPerFrame() const { return instantiationsPerFrame_; }

    // ---- joining ----
    // Connects and, once connected, joins the room `room`, creating it when it does not exist.
    bool ConnectAndJoin(const std::string& host, uint16_t port, const std::string& nickname,
                        const std::string& room);

    // Internal: views announce themselves and leave.
    void AddHost(NetworkView* host);
    void RemoveHost(NetworkView* host);

private:
    void OnInstantiated(const net::ViewPtr& view);
    engine::GameObject* Built(const net::ViewPtr& view);
    void FinishLevelLoad();
    void WriteOfflineStreams();

    void OnConnectedToMaster() override;
    void OnJoinedRoom() override;
    void OnJoinRoomFailed(int16_t code, const std::string& message) override;
    void OnCreateRoomFailed(int16_t code, const std::string& message) override;

    int id_;
    std::unique_ptr<net::NetworkClient> client_;
    std::unordered_map<int32_t, NetworkView*> hosts_;
    std::shared_ptr<engine::AsyncOperation> loading_;
    std::string loadingScene_;
    std::string joinRoom_;  // the room ConnectAndJoin asked for, until joined
    int joinAttempts_ = 0;
    int instantiationsPerFrame_ = kDefaultInstantiationsPerFrame;
    int instantiatedThisFrame_ = 0;
    double joinedAt_ = 0;
    bool budgetHeld_ = false;                     // the budget paused the client's queue
    std::unordered_set<int32_t> refusedSenders_;  // said once each: they made what they may not
    double nextFlush_ = 0, nextOfflineWrite_ = 0;
    net::StreamWriter scratch_;  // offline writes go nowhere; kept so they allocate nothing
};

}  // namespace multiplayer
