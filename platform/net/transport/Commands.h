#pragma once
// Reading ENet's commands in a datagram before ENet does: what a datagram carries (to shed what
// may be shed), the round trips its acknowledgements tell, and acknowledgements held back to
// leave with the next flush's data.
#include <enet/enet.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net/transport/EnetLink.h"
#include "platform/net/transport/RoundTrip.h"

namespace net::link {

// The bytes of one command of a datagram, the data after it among them, for the commands ENet
// handles without a change to the link; 0 for any other, or for one that runs past the datagram or
// that ENet would refuse (a channel the peer lacks, data over the largest message).
size_t PlainCommandBytes(const uint8_t* d, size_t n, size_t at, size_t channels, size_t maxPacketBytes);

// What a server behind on its socket may drop of a connected peer's datagram: one of unreliable
// data and nothing else (no acknowledgement, no reliable command, nothing ENet would answer) loses
// states only, which are unreliable by contract; one that also carries pings loses nothing, since
// a ping is sent again. Anything else is never dropped.
enum class Sheddable : uint8_t { No, States, Pings };
Sheddable SheddableOf(const ENetPeer& peer, size_t maxPacketBytes, const uint8_t* d, size_t n);

// Our estimate of a peer's round trip (see RoundTripEstimate), taken from the acknowledgements
// it sends and given to ENet before each send, from which ENet times that send's resend.
class RoundTrip {
public:
    // The acknowledgements in a datagram from the other end, opened under its session, read before ENet
    // reads it; `now` is ENet's service time.
    void Sample(const uint8_t* d, size_t n, size_t channels, size_t maxPacketBytes, enet_uint32 now) {
        if (n < 2) return;
        const auto word = uint16_t(d[0] << 8 | d[1]);
        if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return;
        size_t at = 2 + (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? 2 : 0) + 4;
        while (at + sizeof(ENetProtocolCommandHeader) <= n) {
            const size_t bytes = PlainCommandBytes(d, n, at, channels, maxPacketBytes);
            if (bytes == 0) return;
            if ((d[at] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_ACKNOWLEDGE) {
                const size_t sentAt = at + offsetof(ENetProtocolAcknowledge, receivedSentTime);
                const auto ms = uint16_t(uint16_t(now) - uint16_t(d[sentAt] << 8 | d[sentAt + 1]));
                if (ms < 0x8000) estimate_.Add(std::max<double>(ms, 1));
            }
            at += bytes;
        }
    }
    // Whether the other end has acknowledged anything yet.
    bool Heard() const { return estimate_.Known(); }
    // Before a send: ENet's estimate is replaced with this one, the variance held up.
    void Give(ENetPeer& peer) const {
        if (estimate_.Known()) {
            peer.roundTripTime = enet_uint32(std::ceil(estimate_.Rtt()));
            peer.roundTripTimeVariance = enet_uint32(std::ceil(estimate_.Variance()));
        }
        peer.roundTripTimeVariance = std::max(peer.roundTripTimeVariance, kMinRttVarianceMs);
    }

private:
    RoundTripEstimate estimate_;
};

// ENet acknowledges what it reads at once, in a datagram of its own, while a server's data for
// the same peer leaves a moment later at the tick's flush: per reliable datagram in, one more out.
// The acknowledgements of a datagram ENet is sure to take are held back here (their flag cleared
// before ENet reads it) and queued at the flush, so they leave with that data. (A client holding
// its own until its send grid's next flush slows the server's resends by as much: not done.)
class HeldAcknowledgements {
public:
    // `d` is a datagram from `peer`, opened under its session, before ENet reads it. Commands are vouched for
    // in order, as ENet will handle them, up to the first whose handling could fail or change the
    // link (ENet acknowledges that one and the rest itself): an acknowledgement of data ENet then
    // drops would lose it.
    void Hold(ENetPeer& peer, size_t maxPacketBytes, size_t maxWaitingBytes, uint8_t* d, size_t n) {
        if (peer.state != ENET_PEER_STATE_CONNECTED || n < 8) return;
        const auto word = uint16_t(d[0] << 8 | d[1]);
        const auto session =
            uint8_t((word & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT);
        if (!(word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) || (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) ||
            session != peer.incomingSessionID)
            return;
        // ENet refuses data past this, checked before each command: the whole datagram fits below.
        if (peer.totalWaitingData + n >= maxWaitingBytes) return;
        const auto sentTime = uint16_t(d[2] << 8 | d[3]);
        for (size_t at = 8; at + sizeof(ENetProtocolCommandHeader) <= n;) {
            const size_t bytes = PlainCommandBytes(d, n, at, peer.channelCount, maxPacketBytes);
            if (bytes == 0) return;  // ENet's own handling from here
            uint8_t& command = d[at];
            if (command & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) {
                Held h{&peer, peer.connectID, {}, sentTime};
                h.command.header.command = command;
                h.command.header.channelID = d[at + 1];
                h.command.header.reliableSequenceNumber = uint16_t(d[at + 2] << 8 | d[at + 3]);
                held_.push_back(h);
                command &= uint8_t(~ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
            }
            at += bytes;
        }
    }

    // Queues what was held on its peers, on the links they were held for.
    void Release() {
        for (Held& h : held_)
            if ((h.peer->state == ENET_PEER_STATE_CONNECTED ||
                 h.peer->state == ENET_PEER_STATE_DISCONNECT_LATER) &&
                h.peer->connectID == h.connectId)
                enet_peer_queue_acknowledgement(h.peer, &h.command, h.sentTime);
        held_.clear();
    }

private:
    struct Held {
        ENetPeer* peer;
        uint32_t connectId;
        ENetProtocol command;
        uint16_t sentTime;
    };
    std::vector<Held> held_;
};

}  // namespace net::link
