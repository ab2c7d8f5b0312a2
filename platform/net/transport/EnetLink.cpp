#include "platform/net/transport/EnetLink.h"

#include <sodium.h>

#include "platform/net/transport/EnetBlocks.h"
#include "platform/net/transport/Seal.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>

namespace net::link {

void CapResendWaits(ENetPeer* p, enet_uint32 capMs, bool belowRoundTrip) {
    if (enet_list_empty(&p->sentReliableCommands)) return;
    if (!belowRoundTrip)
        capMs = std::max<enet_uint32>(capMs,
                                      std::min<enet_uint32>(p->roundTripTime + 4 * p->roundTripTimeVariance,
                                                            ENET_PEER_TIMEOUT_MAXIMUM));
    for (ENetList* list : {&p->sentReliableCommands, &p->outgoingCommands})
        for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list);
             it = enet_list_next(it)) {
            auto* c = reinterpret_cast<ENetOutgoingCommand*>(it);
            c->roundTripTimeout = std::min(c->roundTripTimeout, capMs);
        }
    const auto* first = reinterpret_cast<ENetOutgoingCommand*>(enet_list_begin(&p->sentReliableCommands));
    const enet_uint32 due = first->sentTime + first->roundTripTimeout;
    if (int32_t(due - p->nextTimeout) < 0) p->nextTimeout = due;
}

enet_uint32 LateBy(enet_uint32 lastRead) {
    const enet_uint32 gap = enet_time_get() - lastRead;
    return lastRead != 0 && gap > kStallMs ? gap - kStallMs : 0;
}

void SkipGap(ENetPeer* p, enet_uint32 ms) {
    if (p->state == ENET_PEER_STATE_DISCONNECTED || p->state == ENET_PEER_STATE_ZOMBIE) return;
    for (ENetListIterator it = enet_list_begin(&p->sentReliableCommands);
         it != enet_list_end(&p->sentReliableCommands); it = enet_list_next(it))
        reinterpret_cast<ENetOutgoingCommand*>(it)->sentTime += ms;
    if (p->earliestTimeout != 0) p->earliestTimeout += ms;
    p->nextTimeout += ms;
    p->lastReceiveTime += ms;
}

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::mutex gInitMutex;
int gInitCount = 0;
bool AcquireEnet() {
    std::lock_guard lock(gInitMutex);
    if (gInitCount == 0) {
        const ENetCallbacks blocks = BlockCallbacks();
        if (sodium_init() < 0 || enet_initialize_with_callbacks(ENET_VERSION, &blocks) != 0) return false;
    }
    ++gInitCount;
    return true;
}
void ReleaseEnet() {
    std::lock_guard lock(gInitMutex);
    if (--gInitCount == 0) enet_deinitialize();
}

TransportEvent DataEvent(PeerId peer, const ENetEvent& ev) {
    TransportEvent out;
    out.kind = TransportEvent::Kind::Data;
    out.peer = peer;
    out.channel = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
    out.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
    return out;
}

TransportEvent EndEvent(PeerId peer, LinkCause cause) {
    TransportEvent out;
    out.kind = TransportEvent::Kind::Disconnected;
    out.peer = peer;
    out.cause = cause;
    return out;
}

thread_local Interceptor* tActive = nullptr;

int ENET_CALLBACK OnIntercept(ENetHost* host, ENetEvent*) {
    return tActive ? tActive->Intercept(host) : 1;
}

// ENet asks for a checksum of each datagram it sends, and of each it receives (after the
// intercept hook has passed it) to compare with the one it carries.
enet_uint32 ENET_CALLBACK OnChecksum(const ENetBuffer* buffers, size_t count) {
    return tActive ? tActive->Checksum(buffers, count) : 0;
}

void SetUpHost(ENetHost* h, const EnetOptions& o, uint32_t seed) {
    // The checksum hook is where each datagram ENet sends is sealed, and where it is told the ones
    // it reads were opened: see OnChecksum.
    h->checksum = OnChecksum;
    // Sealed, a datagram grows: it still fits ENet's usual size on the wire.
    h->mtu = ENET_HOST_DEFAULT_MTU - kSealOverhead;
    h->maximumPacketSize = o.maxMessageBytes;
    h->maximumWaitingData = o.maxWaitingBytes;
    h->randomSeed = seed;  // connect ids come from it; ENet's own seed is the time
}

void SetUpPeer(ENetPeer* p, const EnetOptions& o) {
    const auto ms = enet_uint32(std::clamp(o.deadlineSeconds, 0.1, 3600.0) * 1000);
    enet_peer_timeout(p, 0, ms, ms);
}

void OnPeerConnected(ENetPeer* p, const EnetOptions& o) {
    SetUpPeer(p, o);
    // ENet's throttle drops unreliable packets and narrows the reliable window when round trips
    // grow: on a lossy path that starves state and slows recovery. The byte caps bound a peer.
    p->packetThrottle = p->packetThrottleLimit = ENET_PEER_PACKET_THROTTLE_SCALE;
    p->packetThrottleDeceleration = 0;
    if (o.firstSequence == 0) return;
    for (size_t c = 0; c < p->channelCount; ++c) {
        ENetChannel& ch = p->channels[c];
        ch.outgoingReliableSequenceNumber = ch.incomingReliableSequenceNumber = o.firstSequence;
        ch.outgoingUnreliableSequenceNumber = ch.incomingUnreliableSequenceNumber = o.firstSequence;
    }
    // Unsequenced groups are windowed in blocks of ENET_PEER_UNSEQUENCED_WINDOW_SIZE.
    const auto group = enet_uint16(o.firstSequence & ~(ENET_PEER_UNSEQUENCED_WINDOW_SIZE - 1));
    p->incomingUnsequencedGroup = group;
    p->outgoingUnsequencedGroup = enet_uint16(group + ENET_PEER_UNSEQUENCED_WINDOW_SIZE - 24);
    std::memset(p->unsequencedWindow, 0, sizeof p->unsequencedWindow);
}

uint32_t RandomSeed() {
    std::random_device rd;
    return rd();
}

}  // namespace net::link
