#include "platform/net/transport/Handshake.h"

#include <algorithm>

namespace net::link {

namespace {

// A stamped datagram older than this next to the newest seen is refused; within it ENet's
// sequence numbers refuse what was seen.
constexpr int32_t kReplayWindowMs = 2000;
// How far our estimate of the other end's clock may be off (its datagrams read late).
constexpr uint32_t kEpochSlackMs = 5000;

}  // namespace

ShortKey ShortKeyOf(const uint8_t (&sessionKey)[crypto_kx_SESSIONKEYBYTES]) {
    ShortKey k{};
    std::memcpy(k.data(), sessionKey, k.size());
    return k;
}

uint32_t TagOf(const ShortKey& key, const uint8_t* d, size_t n) {
    uint8_t out[crypto_shorthash_BYTES];
    crypto_shorthash(out, d, n, key.data());
    uint32_t t = 0;
    std::memcpy(&t, out, 4);
    return t;
}

Verdict Open(Session& s, uint8_t* d, size_t n, uint32_t field, double now, uint32_t& tag) {
    if (n < 2) return Verdict::Forged;
    const bool stamped = d[0] & (ENET_PROTOCOL_HEADER_FLAG_SENT_TIME >> 8);
    const size_t at = stamped ? 4 : 2;
    if (n < at + 4) return Verdict::Forged;
    s.forgedTokens = std::min(2 * kForgedPerSecond, s.forgedTokens + (now - s.forgedLast) * kForgedPerSecond);
    s.forgedLast = now;
    if (s.forgedTokens < 1) return Verdict::Forged;
    std::memcpy(&tag, d + at, 4);
    const uint32_t estimate = s.remoteTime + uint32_t(std::clamp(now - s.remoteAt, 0.0, 1e6) * 1000);
    uint16_t epochs[2] = {uint16_t(estimate >> 16), 0};
    int tries = 1;
    uint32_t full = 0;
    if (stamped) {
        full = (estimate & 0xFFFF0000u) | uint32_t(d[2] << 8 | d[3]);
        const auto off = int32_t(full - estimate);
        if (off > 0x8000) full -= 0x10000;
        if (off < -0x8000) full += 0x10000;
        if (int32_t(full - s.remoteTime) < -kReplayWindowMs) return Verdict::Replayed;
        epochs[0] = uint16_t(full >> 16);
    } else if ((estimate & 0xFFFF) < kEpochSlackMs) {
        epochs[tries++] = uint16_t(epochs[0] - 1);
    } else if ((estimate & 0xFFFF) > 0x10000 - kEpochSlackMs) {
        epochs[tries++] = uint16_t(epochs[0] + 1);
    }
    bool held = false;
    for (int i = 0; i < tries && !held; ++i) {
        const uint32_t f = field ^ epochs[i];
        std::memcpy(d + at, &f, 4);
        held = TagOf(s.rx, d, n) == tag;
    }
    std::memcpy(d + at, &tag, 4);  // ENet reads it back to compare with what OnChecksum says
    if (!held) {
        s.forgedTokens -= 1;
        return Verdict::Forged;
    }
    if (stamped && int32_t(full - s.remoteTime) > 0) s.remoteTime = full, s.remoteAt = now;
    return Verdict::Pass;
}

uint32_t Seal(const ShortKey& key, const ENetBuffer* b, size_t count, uint32_t clock,
              std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU>& scratch) {
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        if (b[i].dataLength > scratch.size() - n) return 0;
        if (b[i].dataLength == 0) continue;  // an empty message's data may be null
        std::memcpy(scratch.data() + n, b[i].data, b[i].dataLength);
        n += b[i].dataLength;
    }
    if (count == 0 || b[0].dataLength < 6) return 0;
    const size_t at = b[0].dataLength - 4;
    uint32_t f = 0;
    std::memcpy(&f, scratch.data() + at, 4);
    f ^= uint16_t(clock >> 16);
    std::memcpy(scratch.data() + at, &f, 4);
    return TagOf(key, scratch.data(), n);
}

}  // namespace net::link
