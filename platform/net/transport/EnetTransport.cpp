#include "platform/net/transport/EnetTransport.h"

#include <enet/enet.h>

#include <mutex>
#include <unordered_map>

namespace net {

namespace {

constexpr size_t kChannels = 2;
// Peers that stop answering are dropped after 3-10 s instead of ENet's 30 s default.
constexpr enet_uint32 kTimeoutMinMs = 3000, kTimeoutMaxMs = 10000;
constexpr int kServerSocketBuffer = 4 << 20;

// enet_initialize/deinitialize are process-wide; count the users.
std::mutex gInitMutex;
int gInitCount = 0;
bool AcquireEnet() {
    std::lock_guard lock(gInitMutex);
    if (gInitCount == 0 && enet_initialize() != 0) return false;
    ++gInitCount;
    return true;
}
void ReleaseEnet() {
    std::lock_guard lock(gInitMutex);
    if (--gInitCount == 0) enet_deinitialize();
}

void SendOn(ENetPeer* peer, Channel channel, std::span<const uint8_t> data) {
    ENetPacket* packet = enet_packet_create(data.data(), data.size(),
                                            channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet && enet_peer_send(peer, uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
}

TransportEvent DataEvent(PeerId peer, const ENetEvent& ev) {
    TransportEvent out;
    out.kind = TransportEvent::Kind::Data;
    out.peer = peer;
    out.channel = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
    out.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
    return out;
}

class EnetServer final : public ServerTransport {
public:
    EnetServer(ENetHost* host, uint16_t port) : host_(host), port_(port) {}
    ~EnetServer() override {
        for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
        enet_host_flush(host_);
        enet_host_destroy(host_);
        ReleaseEnet();
    }
    void Send(PeerId id, Channel channel, std::span<const uint8_t> data) override {
        auto it = peers_.find(id);
        if (it != peers_.end()) SendOn(it->second, channel, data);
    }
    void Poll(std::vector<TransportEvent>& out, int timeoutMs) override {
        ENetEvent ev;
        auto wait = enet_uint32(timeoutMs < 0 ? 0 : timeoutMs);
        for (;;) {
            // A service pass walks every peer slot twice, so its events are taken without further
            // passes, and another pass runs only while the socket still holds datagrams.
            int r = enet_host_service(host_, &ev, wait);
            while (r > 0) {
                Handle(ev, out);
                r = enet_host_check_events(host_, &ev);
            }
            wait = 0;
            enet_uint32 cond = ENET_SOCKET_WAIT_RECEIVE;
            if (r < 0 || enet_socket_wait(host_->socket, &cond, 0) != 0 || !(cond & ENET_SOCKET_WAIT_RECEIVE))
                return;
        }
    }
    void Flush() override { enet_host_flush(host_); }
    void DisconnectPeer(PeerId id) override {
        auto it = peers_.find(id);
        if (it == peers_.end()) return;
        enet_peer_disconnect_later(it->second, 0);
        it->second->data = nullptr;
        peers_.erase(it);
    }
    uint16_t Port() const override { return port_; }

private:
    void Handle(ENetEvent& ev, std::vector<TransportEvent>& out) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                const PeerId id = nextId_++;
                peers_[id] = ev.peer;
                ev.peer->data = reinterpret_cast<void*>(uintptr_t(id));
                enet_peer_timeout(ev.peer, 0, kTimeoutMinMs, kTimeoutMaxMs);
                out.push_back({TransportEvent::Kind::Connected, id, Channel::Reliable, {}});
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const auto id = PeerId(uintptr_t(ev.peer->data));
                ev.peer->data = nullptr;
                if (id != 0 && peers_.erase(id))
                    out.push_back({TransportEvent::Kind::Disconnected, id, Channel::Reliable, {}});
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const auto id = PeerId(uintptr_t(ev.peer->data));
                if (id != 0) out.push_back(DataEvent(id, ev));
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    ENetHost* host_;
    uint16_t port_;
    PeerId nextId_ = 1;
    std::unordered_map<PeerId, ENetPeer*> peers_;
};

class EnetClient final : public ClientTransport {
public:
    EnetClient() : initialized_(AcquireEnet()) {}
    ~EnetClient() override {
        if (host_) {
            if (peer_) enet_peer_disconnect_now(peer_, 0);
            enet_host_flush(host_);
            enet_host_destroy(host_);
        }
        if (initialized_) ReleaseEnet();
    }
    bool Connect(const std::string& host, uint16_t port) override {
        Disconnect();
        if (!initialized_) return false;
        if (!host_) host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
        if (!host_) return false;
        ENetAddress addr{};
        if (enet_address_set_host_ip(&addr, host.c_str()) != 0 &&
            enet_address_set_host(&addr, host.c_str()) != 0)
            return false;
        addr.port = port;
        peer_ = enet_host_connect(host_, &addr, kChannels, 0);
        if (!peer_) return false;
        enet_peer_timeout(peer_, 0, kTimeoutMinMs, kTimeoutMaxMs);
        return true;
    }
    void Send(Channel channel, std::span<const uint8_t> data) override {
        if (peer_ && connected_) SendOn(peer_, channel, data);
    }
    void Poll(std::vector<TransportEvent>& out) override {
        if (!host_) return;
        ENetEvent ev;
        int r = enet_host_service(host_, &ev, 0);
        while (r > 0) {
            switch (ev.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    connected_ = true;
                    out.push_back({TransportEvent::Kind::Connected, 0, Channel::Reliable, {}});
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    if (ev.peer == peer_) {
                        peer_ = nullptr;
                        connected_ = false;
                        out.push_back({TransportEvent::Kind::Disconnected, 0, Channel::Reliable, {}});
                    }
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    if (ev.peer == peer_) out.push_back(DataEvent(0, ev));
                    enet_packet_destroy(ev.packet);
                    break;
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
            r = enet_host_check_events(host_, &ev);
        }
    }
    void Flush() override {
        if (host_) enet_host_flush(host_);
    }
    void Disconnect() override {
        if (!peer_) return;
        // The goodbye leaves at once; the peer slot is reset so later polls see nothing of it.
        enet_peer_disconnect_now(peer_, 0);
        enet_host_flush(host_);
        peer_ = nullptr;
        connected_ = false;
    }

private:
    bool initialized_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
};

}  // namespace

std::unique_ptr<ServerTransport> ListenEnet(const std::string& host, uint16_t port, size_t maxPeers) {
    if (!AcquireEnet()) return nullptr;
    ENetAddress addr{};
    if (enet_address_set_host_ip(&addr, host.c_str()) != 0) {
        ReleaseEnet();
        return nullptr;
    }
    addr.port = port;
    ENetHost* h = enet_host_create(&addr, maxPeers, kChannels, 0, 0);
    if (!h) {
        ReleaseEnet();
        return nullptr;
    }
    // Room for a few slow ticks' worth of datagrams from thousands of clients (the kernel caps it).
    enet_socket_set_option(h->socket, ENET_SOCKOPT_RCVBUF, kServerSocketBuffer);
    enet_socket_set_option(h->socket, ENET_SOCKOPT_SNDBUF, kServerSocketBuffer);
    ENetAddress bound{};
    enet_socket_get_address(h->socket, &bound);
    return std::make_unique<EnetServer>(h, bound.port);
}

std::unique_ptr<ClientTransport> CreateEnetClient() {
    return std::make_unique<EnetClient>();
}

ClientTransportFactory EnetClientFactory() {
    return [] { return CreateEnetClient(); };
}

}  // namespace net
