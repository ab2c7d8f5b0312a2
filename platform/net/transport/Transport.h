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

// Why a connection ended, on a Disconnected event.
enum class LinkCause : uint8_t {
    None,
    Closed,        // the other end said goodbye
    TimedOut,      // silence, or reliable data unacknowledged past the deadline
    OverCapacity,  // more data queued for the peer than its cap
    Refused,       // the other end broke the link's rules
    Busy,          // the server takes no one new now: it is full, or saturated
    OtherVersion,  // the server speaks another version of the link
};
const char* LinkCauseName(LinkCause cause);

// Why a server told a newcomer it is busy.
enum class BusyReason : uint8_t {
    None,
    Full,       // every client place is taken
    Saturated,  // it is behind on its socket, or seating newcomers as fast as it keeps up
    Memory,     // its peers' data together are at its cap
};
const char* BusyReasonName(BusyReason reason);

// Seconds on the steady clock since this process first asked: the client's and the room server's
// clock unless they are given one.
double SteadySeconds();

struct TransportEvent {
    enum class Kind : uint8_t { Connected, Disconnected, Data };
    Kind kind = Kind::Data;
    PeerId peer = 0;  // server side: which client; client side: always 0
    Channel channel = Channel::Reliable;
    std::vector<uint8_t> data;
    LinkCause cause = LinkCause::None;   // on Disconnected
    BusyReason busy = BusyReason::None;  // with LinkCause::Busy, when the server said why
};

// What a server transport holds and has done, for logs, tests and the load generator.
struct TransportStats {
    size_t peers = 0;  // every peer the link holds, connected or on its way
    size_t bufferedBytes =
        0;  // queued, unacknowledged (as the caps count them) and waiting data of all peers
    uint64_t datagramsSent = 0, datagramsReceived = 0;
    uint64_t ackOnlySent = 0;       // datagrams out that carry acknowledgements and nothing else
    uint64_t reliableSent = 0;      // reliable commands out, first sends and resends
    uint64_t reliableResent = 0;    // of those, on the reliable channel, ones sent before
    uint64_t sentOutsideFlush = 0;  // datagrams out while polling (acks, resends), not at a flush
    uint64_t refusedUnproven = 0;   // connects without a valid cookie, and other unconnected datagrams
    uint64_t refusedLimits = 0;     // connects over the per-address limits or for a live address
    uint64_t refusedForged = 0;     // datagrams of no session of their source's, or whose seal did not hold
    uint64_t refusedReplayed = 0;   // datagrams of a session taken before (or too old to tell), spent cookies
    uint64_t refusedBusy = 0;       // newcomers told "busy" (server full, saturated or at its memory cap)
    uint64_t busyFull = 0, busySaturated = 0, busyMemory = 0;  // of those, by the reason they were told
    uint64_t busyWithheld = 0;  // connects refused a seat for now and not told: they had waited little
    uint64_t socketDrops = 0;   // datagrams the system dropped for a full receive buffer
    size_t halfOpen = 0;        // proven connects not completed yet
    uint64_t cutOff = 0;        // peers ended for their cap or the deadline
    uint64_t resent = 0;        // reliable datagrams sent again, over the live peers' recent past
    uint64_t stalls = 0;        // polls that came so late their gap was not counted against peers
    uint64_t statesShed = 0;    // datagrams of unreliable data only, dropped while behind on the socket
    uint64_t pingsShed = 0;     // datagrams of pings (and unreliable data), dropped further behind
    // System calls that moved datagrams, and how many they moved (several to a call when batched).
    uint64_t receiveCalls = 0, datagramsRead = 0, sendCalls = 0, datagramsWritten = 0;
    uint32_t receiveBuffer = 0, receiveBufferAsked = 0;  // the socket's receive buffer: granted, asked
    uint8_t level = 0;                                   // how far behind (Admission::Level)
    double seatRate = 0;                                 // newcomers let in a second at most, now
};

class ClientTransport {
public:
    virtual ~ClientTransport() = default;
    // Starts connecting; Connected or Disconnected follows from a later Poll.
    virtual bool Connect(const std::string& host, uint16_t port) = 0;
    virtual void Send(Channel channel, std::span<const uint8_t> data) = 0;
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    virtual void Flush() = 0;
    // Sends what is queued, waits a moment (at most 0.1 s on the ENet link) for it to be
    // acknowledged, then ends the connection; no Disconnected event is reported for it.
    virtual void Disconnect() = 0;
    // What was said of a connect still on its way that the link could not authenticate (a server
    // that is busy, of another version, or not holding the key pinned): anyone on the path might
    // have said it, so the connect goes on, and once the caller's deadline ends the try this is
    // why it did not come through. None when nothing was said.
    virtual LinkCause Unconfirmed(BusyReason& busy) const {
        busy = BusyReason::None;
        return LinkCause::None;
    }
};

class ServerTransport {
public:
    virtual ~ServerTransport() = default;
    // Unreliable data to one client may arrive out of order: each client orders what it gets
    // per sender and view, since one link carries many senders.
    virtual void Send(PeerId peer, Channel channel, std::span<const uint8_t> data) = 0;
    // Waits up to timeoutMs for the first event (0: never waits), then takes all that are queued.
    virtual void Poll(std::vector<TransportEvent>& out, int timeoutMs) = 0;
    virtual void Flush() = 0;
    // Ends a connection after the data already queued for it.
    virtual void DisconnectPeer(PeerId peer) = 0;
    virtual uint16_t Port() const = 0;
    // The address a peer's datagrams come from (IPv4, network order): what limits per address go
    // by. 0 when the link has none.
    virtual uint32_t PeerAddress(PeerId) const { return 0; }
    virtual TransportStats Stats() const { return {}; }
};

using ClientTransportFactory = std::function<std::unique_ptr<ClientTransport>()>;

}  // namespace net
