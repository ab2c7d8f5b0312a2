/*
 * Reads a datagram's commands from their raw bytes, changing nothing and keeping no state.
 * PlainCommandBytes measures one command, and SheddableOf steps through a datagram by those sizes,
 * giving up at the first command that rules shedding out.
 */
#include "platform/net/transport/Commands.h"

namespace net::link {

size_t PlainCommandBytes(const uint8_t* d, size_t n, size_t at, size_t channels, size_t maxPacketBytes) {
    if (at + sizeof(ENetProtocolCommandHeader) > n) return 0;
    size_t size = 0, lengthAt = 0;
    switch (d[at] & ENET_PROTOCOL_COMMAND_MASK) {
        case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE:
            size = sizeof(ENetProtocolAcknowledge);
            break;
        case ENET_PROTOCOL_COMMAND_PING:
            size = sizeof(ENetProtocolPing);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            size = sizeof(ENetProtocolSendReliable),
            lengthAt = offsetof(ENetProtocolSendReliable, dataLength);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            size = sizeof(ENetProtocolSendUnreliable),
            lengthAt = offsetof(ENetProtocolSendUnreliable, dataLength);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            size = sizeof(ENetProtocolSendUnsequenced),
            lengthAt = offsetof(ENetProtocolSendUnsequenced, dataLength);
            break;
        default:
            return 0;
    }
    // The fixed part must fit before the length field inside it is read below.
    if (at + size > n) return 0;
    // Offset 0 is the command header, never a length, so 0 marks a command without data.
    if (lengthAt == 0) return size;
    // Network byte order: bytes 0x01, 0x2C give 300.
    const size_t data = size_t(d[at + lengthAt] << 8 | d[at + lengthAt + 1]);
    // The subtraction cannot wrap, since at + size <= n holds by now.
    if (d[at + 1] >= channels || data > maxPacketBytes || data > n - at - size) return 0;
    return size + data;
}

Sheddable SheddableOf(const ENetPeer& peer, size_t maxPacketBytes, const uint8_t* d, size_t n) {
    if (peer.state != ENET_PEER_STATE_CONNECTED || n < 2) return Sheddable::No;
    const auto word = uint16_t(d[0] << 8 | d[1]);
    if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return Sheddable::No;
    // Commands start after the peer word, the optional sent time and the four-byte checksum: at 8
    // with a sent time, at 6 without.
    size_t at = 2 + (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? 2 : 0) + 4;
    bool any = false, pings = false;
    while (at + sizeof(ENetProtocolCommandHeader) <= n) {
        const int command = d[at] & ENET_PROTOCOL_COMMAND_MASK;
        const bool acknowledged = d[at] & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE;
        // A ping is sent reliably: dropped, it is sent again, and carries nothing else.
        if (command == ENET_PROTOCOL_COMMAND_PING)
            pings = true;
        else if ((command != ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE &&
                  command != ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED) ||
                 acknowledged)
            return Sheddable::No;
        // A nonzero size covers at least the command header, so the walk always advances.
        const size_t bytes = PlainCommandBytes(d, n, at, peer.channelCount, maxPacketBytes);
        if (bytes == 0) return Sheddable::No;
        at += bytes;
        any = true;
    }
    // A datagram without a command is kept; a single ping among states makes the answer Pings.
    return !any ? Sheddable::No : pings ? Sheddable::Pings : Sheddable::States;
}

}  // namespace net::link
