#pragma once
// What the link's two ends share around ENet: its set-up, the hooks through which ENet hands us
// each datagram, and the timers we keep in step with our own reading.
#include <enet/enet.h>

#include <cstddef>
#include <cstdint>

#include "platform/net/transport/EnetTransport.h"

namespace net::link {

constexpr size_t kChannels = 2;
constexpr double kRequestRetrySeconds = 0.2;
// After a server said it is busy (which anyone could have said), the next request waits this long.
constexpr double kBusyRetrySeconds = 1;
// The most a leaving client waits for its last data to be acknowledged; a live server answers
// long before, and a busy machine may take a tenth of a second to.
constexpr double kByeWaitSeconds = 0.5;
// ENet times a resend at rtt + 4 * variance, which on loopback is a few milliseconds: a reader
// that is a moment late (a busy thread, a slow tick) then costs resends that load everyone more.
// Holding the variance up keeps the first resend at 20 ms or more.
constexpr enet_uint32 kMinRttVarianceMs = 5;
// ENet doubles a resend's wait each time, without end: past a few losses in a row a reliable
// message would wait seconds, and a peer on a lossy path would reach the deadline on a handful of
// tries. Waits are held at this, so a deadline allows many tries; but never below the round trip
// itself (rtt + 4 * variance, ENet's first wait): when acknowledgements wait in a busy reader's
// socket, resending sooner than they can come back only adds datagrams to the queue that holds
// them up.
constexpr enet_uint32 kMaxResendWaitMs = 400;
constexpr double kResendCapSweepSeconds = 0.05;
// A message queued costs ENet a packet and an outgoing command beside its data (fragments more).
static_assert(kQueuedMessageOverhead >= sizeof(ENetPacket) + sizeof(ENetOutgoingCommand));

// Holds a peer's resend waits at capMs, but never below its round trip unless belowRoundTrip.
void CapResendWaits(ENetPeer* p, enet_uint32 capMs = kMaxResendWaitMs, bool belowRoundTrip = false);

// Of a gap between two services, what is past this (the process was not run, or its loop stalled)
// is not counted against a peer: what the peer sent meanwhile, its acknowledgements among them,
// waits unread in our socket, and ENet checks its deadlines and resends before it reads. The part
// below it always counts, so a loop that is only ever slow still reaches deadlines and resends.
constexpr enet_uint32 kStallMs = 100;

// How far past kStallMs the gap since `lastRead` (ENet's clock; 0: never read) has gone, or 0.
enet_uint32 LateBy(enet_uint32 lastRead);
// Moves a peer's timers on by `ms`, as if the gap had not been: its deadline, its resends and its
// pings. Round trips are measured from the times datagrams carry, which this leaves alone.
void SkipGap(ENetPeer* p, enet_uint32 ms);
// What a disconnect says, in ENet's disconnect data.
constexpr enet_uint32 kByeClient = 1, kByeServer = 2, kByeCutOff = 3, kByeBusy = 4;
// Below the server's grace for half-open links: a try's session is still there at the next.
constexpr enet_uint32 kConnectRetryMs = 200;

double NowSeconds();
// enet_initialize/deinitialize are process-wide; the users are counted.
bool AcquireEnet();
void ReleaseEnet();
uint32_t RandomSeed();

inline bool SameAddress(const ENetAddress& a, const ENetAddress& b) {
    return a.host == b.host && a.port == b.port;
}
TransportEvent DataEvent(PeerId peer, const ENetEvent& ev);
TransportEvent EndEvent(PeerId peer, LinkCause cause);

// ENet calls the intercept hook from inside a service call, with no pointer of ours; the
// endpoint being serviced on this thread answers it.
struct Interceptor {
    virtual int Intercept(ENetHost* host) = 0;
    virtual enet_uint32 Checksum(const ENetBuffer* buffers, size_t count) = 0;

protected:
    ~Interceptor() = default;
};
extern thread_local Interceptor* tActive;

int ENET_CALLBACK OnIntercept(ENetHost* host, ENetEvent*);
// ENet asks for a checksum of each datagram it sends, and of each it receives (after the
// intercept hook has passed it) to compare with the one it carries.
enet_uint32 ENET_CALLBACK OnChecksum(const ENetBuffer* buffers, size_t count);

struct ActiveScope {
    Interceptor* previous;
    explicit ActiveScope(Interceptor* now) : previous(tActive) { tActive = now; }
    ~ActiveScope() { tActive = previous; }
};

void SetUpHost(ENetHost* h, const EnetOptions& o, uint32_t seed);
void SetUpPeer(ENetPeer* p, const EnetOptions& o);
// Once connected (the handshake compares the throttle settings, so not before).
void OnPeerConnected(ENetPeer* p, const EnetOptions& o);

}  // namespace net::link
