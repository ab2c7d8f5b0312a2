#pragma once
// The room service's link: ENet over UDP, channel 0 reliable-ordered, channel 1 unreliable.
// ENet is hardened at the front by our own code around it:
//  - a client proves its address before the server spends anything on it: it asks for a
//    stateless cookie (a keyed hash of its address, port and a rotating time slot), and carries
//    it in ENet's connect data; the server answers an unproven source with at most one datagram,
//    never larger than what it sent, and drops every connect without a valid cookie unseen;
//  - every datagram of a connection carries a checksum seeded with its secret connect id, so
//    forged datagrams from a player's address are dropped, and a connect from an address that
//    already has a live peer never disturbs that peer;
//  - peers and connect attempts per source address are limited;
//  - each peer's memory is capped in bytes (queued plus unacknowledged data out, waiting data in),
//    and a peer over its cap, or whose reliable data stays unacknowledged past the deadline, is cut
//    off with a cause;
//  - each flush starts at another peer, so a full socket buffer never always costs the same peers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/transport/Transport.h"

namespace net {

struct EnetOptions {
    double deadlineSeconds = 10;              // unacknowledged reliable data (or silence) this long: cut off
    size_t maxMessageBytes = 1 << 20;         // larger messages are refused in both directions
    size_t maxQueuedBytes = 256 << 10;        // per peer: outgoing data not yet sent or acknowledged
    size_t maxWaitingBytes = 256 << 10;       // per peer: incoming data held before delivery
    size_t maxPeersPerAddress = 64;           // live peers from one IP address
    double connectsPerSecondPerAddress = 20;  // proven connect attempts from one IP address (bursts 2x)
    // Tests only: both ends start their channel sequence numbers here, to cross the wrap early.
    uint16_t firstSequence = 0;
};

// Binds host:port (port 0: the system picks a free one, see Port()). Null when it cannot bind.
std::unique_ptr<ServerTransport> ListenEnet(const std::string& host, uint16_t port, size_t maxPeers,
                                            EnetOptions options = {});
std::unique_ptr<ClientTransport> CreateEnetClient(EnetOptions options = {});
ClientTransportFactory EnetClientFactory(EnetOptions options = {});

// Sizes of the address-proving exchange, for tests: the request a client sends, and the
// server's answer, which is never larger.
inline constexpr size_t kCookieRequestBytes = 32;
inline constexpr size_t kCookieReplyBytes = 12;

}  // namespace net
