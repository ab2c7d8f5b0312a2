#pragma once
// The datagram transport under the multiplayer client and the room server. Two channels:
// reliable-ordered and unreliable-sequenced. Polling only: nothing runs on another thread,
// so every event reaches its owner from its own Poll call.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace net {

using PeerId = uint32_t;

enum class Channel : uint8_t { Reliable = 0, Unreliable = 1 };

struct TransportEvent {
    enum class Kind : uint8_t { Connected, Disconnected, Data };
    Kind kind = Kind::Data;
    PeerId peer = 0;  // server side: which client; client side: always 0
    Channel channel = Channel::Reliable;
    std::vector<uint8_t> data;
};

class ClientTransport {
public:
    virtual ~ClientTransport() = default;
    // Starts connecting; Connected or Disconnected follows from a later Poll.
    virtual bool Connect(const std::string& host, uint16_t port) = 0;
    virtual void Send(Channel channel, std::span<const uint8_t> data) = 0;
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    virtual void Flush() = 0;
    // Sends what is queued, then ends the connection without waiting for it to be acknowledged;
    // no Disconnected event is reported for it.
    virtual void Disconnect() = 0;
};

class ServerTransport {
public:
    virtual ~ServerTransport() = default;
    virtual void Send(PeerId peer, Channel channel, std::span<const uint8_t> data) = 0;
    // Waits up to timeoutMs for the first event (0: never waits), then takes all that are queued.
    virtual void Poll(std::vector<TransportEvent>& out, int timeoutMs) = 0;
    virtual void Flush() = 0;
    // Ends a connection after the data already queued for it.
    virtual void DisconnectPeer(PeerId peer) = 0;
    virtual uint16_t Port() const = 0;
};

using ClientTransportFactory = std::function<std::unique_ptr<ClientTransport>()>;

}  // namespace net
