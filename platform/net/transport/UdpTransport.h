#pragma once
// The project's own datagram link over UDP: a connection handshake, one reliable-ordered and
// one unreliable-sequenced channel, acknowledgements carried in the datagrams that go anyway,
// and, on the server, batched system calls. It is built for the room server's load: what a
// tick makes for one peer leaves in one datagram, and a busy peer never costs a datagram of
// its own for acknowledgements.
#include <memory>
#include <string>

#include "platform/net/transport/Transport.h"

namespace net {

// The largest message that still travels in one datagram on either channel.
inline constexpr size_t kUdpMessageBytesPerDatagram = 1177;

struct UdpOptions {
    double timeoutSeconds = 10;        // a peer not heard from for this long is gone
    double keepAliveSeconds = 1;       // an idle link still sends this often
    size_t maxMessageBytes = 1 << 20;  // larger reliable messages are refused (the peer is dropped)
    size_t maxUnackedBytes = 4 << 20;  // a peer that stops acknowledging this much is dropped
};

// Binds host:port (port 0: the system picks a free one, see Port()). Null when it cannot bind.
std::unique_ptr<ServerTransport> ListenUdp(const std::string& host, uint16_t port, size_t maxPeers,
                                           UdpOptions options = {});
std::unique_ptr<ClientTransport> CreateUdpClient(UdpOptions options = {});
ClientTransportFactory UdpClientFactory(UdpOptions options = {});

}  // namespace net
