#pragma once
// The process's multiplayer service, the way components reach it: one session (one client),
// offline by default, serviced by the engine's frame loop and cleared by Runtime::Reset (no client,
// view or handler survives a test). Tests and benchmarks may add sessions, several clients in one
// process; the one being serviced, or made current with Network::Scope, is the one the static calls use.
#include <memory>
#include <string>
#include <vector>

#include "platform/multiplayer/NetworkSession.h"

namespace multiplayer {

class Network {
public:
    // The current session: the one being serviced or scoped, else one loading a level, else the
    // process's own (created on first use, in offline mode).
    static NetworkSession& Session();
    static net::NetworkClient& Client() { return Session().client(); }
    // Replaces the process's own session with one using these settings and transport, online
    // (not offline). Objects of the old one's views are left without a view.
    static NetworkSession& Configure(net::ClientSettings settings,
                                     net::ClientTransportFactory transport = {});
    // One more session (online), serviced with the others; for tests and benchmarks.
    static NetworkSession& AddSession(net::ClientSettings settings,
                                      net::ClientTransportFactory transport = {});
    static NetworkSession* FindSession(int id);
    static std::vector<NetworkSession*> Sessions();

    // Makes `session` current while it lives.
    class Scope {
    public:
        explicit Scope(NetworkSession& session);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        NetworkSession* previous_;
    };

    // ---- shortcuts to the current session ----
    static engine::GameObject* Instantiate(const std::string& templateName, const engine::Vector3& position,
                                           const engine::Quaternion& rotation, net::ValueArray data = {},
                                           uint8_t group = 0) {
        return Session().Instantiate(templateName, position, rotation, std::move(data), group);
    }
    static engine::GameObject* InstantiateRoomObject(const std::string& templateName,
                                                     const engine::Vector3& position,
                                                     const engine::Quaternion& rotation,
                                                     net::ValueArray data = {}, uint8_t group = 0) {
        return Session().InstantiateRoomObject(templateName, position, rotation, std::move(data), group);
    }
    static bool Destroy(engine::GameObject* object) { return Session().Destroy(object); }
    static bool DestroyAll() { return Session().DestroyAll(); }
    static bool LoadLevel(const std::string& sceneName) { return Session().LoadLevel(sceneName); }
};

}  // namespace multiplayer
