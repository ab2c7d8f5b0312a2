#pragma once
// The room service's link: ENet over UDP, channel 0 reliable-ordered, channel 1 unreliable.
// ENet is hardened at the front by our own code around it:
//  - a client proves its address before the server spends anything on it: it asks for a
//    stateless cookie (a keyed hash of its address, port, nonce and key and a rotating time slot),
//    and carries it in the clear part of its sealed connect; the server answers an unproven source
//    with at most one datagram, never larger than what it sent, and drops every connect without a
//    valid cookie unseen;
//  - the request carries the client's public key for this connect; the answer carries the
//    server's public key, so both ends
//    hold session keys nobody on the path can learn (X25519 with libsodium's key exchange). Every
//    datagram of the session, the connect among them, is sealed under them (AES-256-GCM where both
//    ends have AES instructions, else ChaCha20-Poly1305; a counter per direction, a window of counters taken:
//    see Seal.h), before ENet sees it on the way in and after ENet made it on the way out: every one is
//    checked, what fails is dropped unseen and unanswered, however many come, and a datagram played again is
//    refused. A cookie makes one session; answers name the request they answer, and a client gives up only on
//    an authenticated refusal or at its caller's deadline (see Handshake.h);
//  - a client may pin the server's public key; without one it trusts the key it is first given;
//  - a proven connect that is not completed within a short deadline is dropped, and such
//    half-open links have caps of their own, per address and in all, apart from the client slots;
//  - peers and connect attempts per source address are limited, and a connect from an address
//    that already has a live peer never disturbs that peer;
//  - each peer's memory is capped in bytes (queued plus unacknowledged data out, waiting data in),
//    and a peer over its cap, or whose reliable data stays unacknowledged past the deadline, is cut
//    off with a cause; all peers' together have a cap too;
//  - the client slots are checked again when a connect completes: half-open links have places of
//    their own, so more of them can be on their way than slots are free, and those past the slots
//    are told the server is busy;
//  - each flush starts at another peer, so a full socket buffer never always costs the same peers;
//  - what the server reads is acknowledged in the datagram its flush sends the peer anyway, not in
//    one of its own sent while it reads.
//  - behind on its socket, the server drops the datagrams that carry states and nothing else (once
//    they are opened), further behind pings too, and furthest lets no one new in; it handles
//    acknowledgements and calls first: a full socket would drop those too, and each
//    acknowledgement lost is a resend into the same full socket. Newcomers are seated at the rate
//    the server keeps up with, and told it is busy past it (see Admission.h);
//  - its socket is read and written many datagrams to a system call (see DatagramBatch.h);
//  - resends are timed from a round trip of our own, taken from the acknowledgements read: ENet's,
//    rounded down at each step, stays several milliseconds above a fast path's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/transport/Transport.h"

namespace net {

using PublicKey = std::array<uint8_t, 32>;

// The server's long-lived identity: an X25519 key pair.
struct ServerIdentity {
    PublicKey publicKey{};
    std::array<uint8_t, 32> secretKey{};
};
ServerIdentity NewServerIdentity();
// Reads the key pair from folder/server.key, or makes one there (the folder too, owner-only) when
// there is none. A file of the wrong size, or one that others may read, is refused: the error
// names it, and nothing is written over it.
std::optional<ServerIdentity> LoadOrCreateServerIdentity(const std::string& folder, std::string& error);
std::string KeyHex(const PublicKey& key);
std::optional<PublicKey> ParseKeyHex(std::string_view hex);  // 64 hex digits

struct EnetOptions {
    double deadlineSeconds = 10;  // unacknowledged reliable data (or silence) this long: cut off
    // Client: while its caller has not polled, its link's own thread reads and acknowledges for
    // this long (0: never, as when the whole program has stopped).
    double keepForSeconds = 60;
    size_t maxMessageBytes = 1 << 20;    // larger messages are refused in both directions
    size_t maxQueuedBytes = 256 << 10;   // per peer: outgoing messages not yet sent or acknowledged
    size_t maxWaitingBytes = 256 << 10;  // per peer: incoming data held before delivery
    // All peers' queued, unacknowledged and waiting data: while it is reached, newcomers are told
    // the server is busy, and a send past it cuts off its peer if that peer holds more than twice
    // its share (this over the connected peers). All peers together then hold at most about twice
    // this.
    size_t maxTotalBytes = 64 << 20;
    size_t maxPeersPerAddress = 64;           // live peers from one IP address
    double connectsPerSecondPerAddress = 20;  // proven connect attempts from one IP address (bursts 2x)
    double halfOpenSeconds = 1.5;             // a proven connect not completed in this long is dropped
    size_t maxHalfOpen = 64;  // proven connects not yet completed, in all (beside the client slots)
    size_t maxHalfOpenPerAddress = 4;
    std::optional<ServerIdentity> identity;  // server: its key pair (none: a new one for this run)
    std::optional<PublicKey> serverKey;      // client: connect only to the server holding this key
    // Server: the socket's receive buffer (0: sized for every client place's share of a stall).
    size_t receiveBufferBytes = 0;
    // Tests only: called on the server's thread in each Poll once it has read, as part of the
    // tick's work; one that takes its time makes the server slow on purpose.
    std::function<void()> tickStall;
    // Tests only: the client's own address (127.0.0.x), so one process can stand for many hosts.
    std::string clientBindHost;
    // Tests only: both ends start their channel sequence numbers here, to cross the wrap early.
    uint16_t firstSequence = 0;
    // Tests only: the seals this end offers, of those this machine has (0: all of them).
    uint8_t suites = 0;
};

// Binds host:port (port 0: the system picks a free one, see Port()). Null when it cannot bind,
// the system's reason in `error` when given.
std::unique_ptr<ServerTransport> ListenEnet(const std::string& host, uint16_t port, size_t maxPeers,
                                            EnetOptions options = {}, std::string* error = nullptr);
// A client's link is read and acknowledged by a thread of the link's own while its caller has not
// polled for a quarter of a second, for up to keepForSeconds: a game busy in a long frame keeps its
// place, and what came meanwhile waits for its next poll.
std::unique_ptr<ClientTransport> CreateEnetClient(EnetOptions options = {});
ClientTransportFactory EnetClientFactory(EnetOptions options = {});

// What the caps count for each message queued beside its data: ENet's own records of it.
inline constexpr size_t kQueuedMessageOverhead = 192;

// Sizes of the handshake's own datagrams, for tests: the request a client sends and the server's
// answer, which is never larger.
inline constexpr size_t kCookieRequestBytes = 64;
inline constexpr size_t kCookieReplyBytes = 57;

}  // namespace net
