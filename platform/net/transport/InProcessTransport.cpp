/*
 * Joins client and server endpoints through shared queues instead of sockets. A client's Connect
 * looks the port up in the network's shared state and registers a Link with the server's queue;
 * from then on a Send copies its bytes straight into the other end's deque, and that end's Poll
 * moves them out in arrival order. Flush therefore has nothing to do. Nothing here takes a lock,
 * so both ends must be driven from one thread or be synchronised by their caller.
 */
#include "platform/net/transport/InProcessTransport.h"

#include <deque>
#include <map>

namespace net {

// Held by the client and by the server's map at once, so events already queued for the client can
// still be polled after the server has dropped the link or gone away.
struct Link {
    PeerId id = 0;
    bool open = true;
    std::deque<TransportEvent> toClient;
};

struct ServerQueue {
    uint16_t port = 0;
    std::deque<TransportEvent> inbound;
    std::map<PeerId, std::shared_ptr<Link>> links;
    // Starts at 1, so no client gets 0, the peer value that client-side events carry.
    PeerId nextPeer = 1;
    bool listening = true;
};

struct InProcessNetwork::State {
    // Weak, so the map doesn't keep a closed server alive: the InProcessServer owns its queue, and
    // a port whose pointer has expired counts as free.
    std::map<uint16_t, std::weak_ptr<ServerQueue>> servers;
    uint16_t nextPort = 40000;
};

namespace {

class InProcessServer final : public ServerTransport {
public:
    explicit InProcessServer(std::shared_ptr<ServerQueue> q) : q_(std::move(q)) {}
    ~InProcessServer() override {
        q_->listening = false;
        for (auto& [id, link] : q_->links) {
            // Queued behind data the client has not polled yet, so it still receives that data
            // before the Disconnected.
            link->toClient.push_back({TransportEvent::Kind::Disconnected, 0, Channel::Reliable, {}});
            link->open = false;
        }
    }
    void Send(PeerId peer, Channel channel, std::span<const uint8_t> data) override {
        auto it = q_->links.find(peer);
        if (it == q_->links.end() || !it->second->open) return;
        it->second->toClient.push_back({TransportEvent::Kind::Data, 0, channel, {data.begin(), data.end()}});
    }
    void Poll(std::vector<TransportEvent>& out, int) override {
        while (!q_->inbound.empty()) {
            out.push_back(std::move(q_->inbound.front()));
            q_->inbound.pop_front();
        }
    }
    void Flush() override {}
    void DisconnectPeer(PeerId peer) override {
        auto it = q_->links.find(peer);
        if (it == q_->links.end()) return;
        it->second->toClient.push_back({TransportEvent::Kind::Disconnected, 0, Channel::Reliable, {}});
        // The client keeps its Link, so this flag is what stops its later Sends and keeps its
        // Disconnect from reporting a peer the server itself has dropped.
        it->second->open = false;
        q_->links.erase(it);
    }
    uint16_t Port() const override { return q_->port; }
    // Each client a host of its own.
    uint32_t PeerAddress(PeerId peer) const override { return peer; }

private:
    std::shared_ptr<ServerQueue> q_;
};

class InProcessClient final : public ClientTransport {
public:
    explicit InProcessClient(std::shared_ptr<InProcessNetwork::State> net) : net_(std::move(net)) {}
    ~InProcessClient() override { Disconnect(); }

    bool Connect(const std::string&, uint16_t port) override {
        // Ends an earlier connection first, so the old server hears of it and server_ is empty if
        // this try fails.
        Disconnect();
        auto it = net_->servers.find(port);
        auto server = it == net_->servers.end() ? nullptr : it->second.lock();
        link_ = std::make_shared<Link>();
        if (!server || !server->listening) {
            link_->open = false;
            link_->toClient.push_back({TransportEvent::Kind::Disconnected, 0, Channel::Reliable, {}});
            // True although nothing listens: the failure arrives as a Disconnected event from the
            // next Poll, as the interface promises.
            return true;
        }
        server_ = server;
        link_->id = server->nextPeer++;
        server->links[link_->id] = link_;
        server->inbound.push_back({TransportEvent::Kind::Connected, link_->id, Channel::Reliable, {}});
        link_->toClient.push_back({TransportEvent::Kind::Connected, 0, Channel::Reliable, {}});
        return true;
    }
    void Send(Channel channel, std::span<const uint8_t> data) override {
        auto server = server_.lock();
        if (!link_ || !link_->open || !server) return;
        server->inbound.push_back(
            {TransportEvent::Kind::Data, link_->id, channel, {data.begin(), data.end()}});
    }
    void Poll(std::vector<TransportEvent>& out) override {
        if (!link_) return;
        while (!link_->toClient.empty()) {
            out.push_back(std::move(link_->toClient.front()));
            link_->toClient.pop_front();
        }
    }
    void Flush() override {}
    void Disconnect() override {
        if (!link_) return;
        // A link the server already closed is only forgotten; an open one tells the server, behind
        // any data sent before.
        if (auto server = server_.lock(); server && link_->open) {
            server->inbound.push_back({TransportEvent::Kind::Disconnected, link_->id, Channel::Reliable, {}});
            server->links.erase(link_->id);
        }
        // Drops unpolled events along with the link, so the client reports no Disconnected for its
        // own goodbye.
        link_.reset();
        server_.reset();
    }

private:
    std::shared_ptr<InProcessNetwork::State> net_;
    std::shared_ptr<Link> link_;
    std::weak_ptr<ServerQueue> server_;
};

}  // namespace

InProcessNetwork::InProcessNetwork() : state_(std::make_shared<State>()) {}
InProcessNetwork::~InProcessNetwork() = default;

std::unique_ptr<ServerTransport> InProcessNetwork::Listen(uint16_t port) {
    if (port == 0) {
        // The count comes first because operator[] would insert an entry for an unknown port. With
        // 40000 live and 40001 unused, this stops at 40001 and leaves nextPort at 40002.
        while (state_->servers.count(state_->nextPort) && !state_->servers[state_->nextPort].expired())
            ++state_->nextPort;
        port = state_->nextPort++;
    }
    auto q = std::make_shared<ServerQueue>();
    q->port = port;
    state_->servers[port] = q;
    return std::make_unique<InProcessServer>(q);
}

std::unique_ptr<ClientTransport> InProcessNetwork::CreateClient() {
    return std::make_unique<InProcessClient>(state_);
}

ClientTransportFactory InProcessNetwork::ClientFactory() {
    // The lambda holds the state itself, not this, so the factory still works after the
    // InProcessNetwork object is destroyed.
    auto state = state_;
    return [state] { return std::unique_ptr<ClientTransport>(std::make_unique<InProcessClient>(state)); };
}

}  // namespace net
