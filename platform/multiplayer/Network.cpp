#include "platform/multiplayer/Network.h"

#include <algorithm>

#include "platform/engine/Runtime.h"

namespace multiplayer {

namespace {

struct State {
    std::vector<std::unique_ptr<NetworkSession>> sessions;  // [0]: the process's own, once made
    NetworkSession* current = nullptr;                      // being serviced or scoped
    int nextId = 1;
};

State& Get() {
    static State* s = new State;
    return *s;
}

// The client's traffic at the edges of the frame: what arrived is handled before anything
// updates, and what the frame sent leaves after LateUpdate.
void BeginFrames() {
    State& s = Get();
    for (size_t i = 0; i < s.sessions.size(); ++i) {
        NetworkSession* session = s.sessions[i].get();
        Network::Scope scope(*session);
        session->BeginFrame();
    }
}

void EndFrames() {
    State& s = Get();
    for (size_t i = 0; i < s.sessions.size(); ++i) {
        NetworkSession* session = s.sessions[i].get();
        Network::Scope scope(*session);
        session->EndFrame();
    }
}

void EnsureSystems() {
    // Before the scene loads complete (order 0), so a level load's release sees the loaded scene
    // on the same frame; the flush after every other late system.
    static bool registered = [] {
        engine::Runtime::AddSystem(engine::SystemPhase::PreUpdate, BeginFrames, -100);
        engine::Runtime::AddSystem(engine::SystemPhase::PostLate, EndFrames, 1000);
        return true;
    }();
    (void)registered;
}

const bool kResets = engine::Runtime::OnReset([] {
    State& s = Get();
    s.current = nullptr;
    // Later sessions first: the process's own goes last.
    // Ids are never reused, so a component that outlived its session cannot reach a new one.
    while (!s.sessions.empty()) s.sessions.pop_back();
});

NetworkSession& Make(net::ClientSettings settings, net::ClientTransportFactory transport) {
    EnsureSystems();
    State& s = Get();
    s.sessions.push_back(
        std::make_unique<NetworkSession>(s.nextId++, std::move(settings), std::move(transport)));
    return *s.sessions.back();
}

}  // namespace

NetworkSession& Network::Session() {
    State& s = Get();
    if (s.current) return *s.current;
    // A scene loaded for the room belongs to the session that loads it (its scene views register there).
    for (auto& session : s.sessions)
        if (session->IsLoadingLevel()) return *session;
    if (s.sessions.empty()) {
        NetworkSession& own = Make({}, {});
        own.client().SetOfflineMode(true);
    }
    return *s.sessions.front();
}

NetworkSession& Network::Configure(net::ClientSettings settings, net::ClientTransportFactory transport) {
    State& s = Get();
    EnsureSystems();
    auto session = std::make_unique<NetworkSession>(s.nextId++, std::move(settings), std::move(transport));
    if (s.sessions.empty()) {
        s.sessions.push_back(std::move(session));
    } else {
        if (s.current == s.sessions.front().get()) s.current = nullptr;
        s.sessions.front() = std::move(session);
    }
    return *s.sessions.front();
}

NetworkSession& Network::AddSession(net::ClientSettings settings, net::ClientTransportFactory transport) {
    if (Get().sessions.empty()) Session();
    return Make(std::move(settings), std::move(transport));
}

NetworkSession* Network::FindSession(int id) {
    for (auto& s : Get().sessions)
        if (s->id() == id) return s.get();
    return nullptr;
}

std::vector<NetworkSession*> Network::Sessions() {
    std::vector<NetworkSession*> out;
    for (auto& s : Get().sessions) out.push_back(s.get());
    return out;
}

Network::Scope::Scope(NetworkSession& session) : previous_(Get().current) {
    Get().current = &session;
}

Network::Scope::~Scope() {
    Get().current = previous_;
}

}  // namespace multiplayer
