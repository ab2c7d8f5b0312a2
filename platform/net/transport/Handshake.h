#pragma once
// The link's handshake and session tags: the datagrams of our own that prove a client's address
// and agree its session's keys, and the tag every datagram of a session carries.
#include <enet/enet.h>
#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/net/transport/EnetTransport.h"

namespace net::link {

constexpr double kCookieSlotSeconds = 10;  // a cookie is good for one to two slots

// The handshake, in datagrams of our own that ENet never sends: the first word would be an
// unconnected ENet header with the compression flag set, which we never use.
//   request  [kMagic][kRequest][kVersion][8-byte nonce][zeros to kCookieRequestBytes]
//   reply    [kMagic][kReply][kVersion][u32 cookie][u32 server clock][server public key]
//   busy     [kMagic][kBusy][kVersion][the request's nonce, or the key's cookie and connect id]
//            [BusyReason]: try later
//   key      [kMagic][kKey][kVersion][u32 cookie][connect id][u32 client clock][client public key]
//            [8-byte tag of all before it, under the client's sending key]
constexpr std::array<uint8_t, 6> kMagic{0xFF, 0xFF, 'V', 'D', 'R', 'C'};
constexpr uint8_t kRequest = 1, kReply = 2, kKey = 3, kBusy = 4, kVersion = 3;
constexpr size_t kHead = kMagic.size() + 2;
constexpr size_t kNonceBytes = 8, kBusyBytes = kHead + kNonceBytes + 1;
static_assert(kBusyBytes <= kCookieRequestBytes);
static_assert(kCookieReplyBytes == kHead + 4 + 4 + crypto_kx_PUBLICKEYBYTES &&
              kCookieReplyBytes <= kCookieRequestBytes);
static_assert(kSessionKeyBytes == kHead + 4 + 4 + 4 + crypto_kx_PUBLICKEYBYTES + crypto_shorthash_BYTES);

// Session tags. ENet's clocks wrap at 2^32 ms; the upper 16 bits (about a minute each) are put in
// every tag, so a datagram played again a minute or more later no longer fits.
using ShortKey = std::array<uint8_t, crypto_shorthash_KEYBYTES>;
// Failed tags a session may cost per second (and twice that at once); past that its datagrams
// are dropped unchecked, so a forger gets at most this many tries a second.
constexpr double kForgedPerSecond = 1000;

inline void PutBe32(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v >> 24), at[1] = uint8_t(v >> 16), at[2] = uint8_t(v >> 8), at[3] = uint8_t(v);
}
inline uint32_t GetBe32(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

inline bool IsOurs(const uint8_t* d, size_t n) {
    return n >= kMagic.size() + 2 && std::memcmp(d, kMagic.data(), kMagic.size()) == 0;
}

ShortKey ShortKeyOf(const uint8_t (&sessionKey)[crypto_kx_SESSIONKEYBYTES]);
uint32_t TagOf(const ShortKey& key, const uint8_t* d, size_t n);

struct Session {
    ShortKey rx{}, tx{};
    uint32_t remoteTime = 0;  // the other end's clock (ms) at its newest verified stamped datagram
    double remoteAt = 0;      // our clock (s) then
    double forgedTokens = 2 * kForgedPerSecond, forgedLast = 0;
    // Server only.
    ENetAddress address{};
    double created = 0;
    bool halfOpen = true;
    uint32_t seen = 0;          // the sweep that last found its peer
    uint16_t lastReliable = 0;  // the newest reliable sequence number sent on channel 0
    bool sentReliable = false;
};

enum class Verdict { Pass, Forged, Replayed };

// Checks one received datagram against its session, in place (ENet writes over the tag field
// afterwards anyway). `field` is what ENet puts there: the connect id, or 0 before a connection.
Verdict Open(Session& s, uint8_t* d, size_t n, uint32_t field, double now, uint32_t& tag);

// The tag of one datagram ENet is sending, as its buffers stand (the tag field holds the connect
// id or 0); `clock` is the sending host's service time, whose low half is the sent time.
uint32_t Seal(const ShortKey& key, const ENetBuffer* b, size_t count, uint32_t clock,
              std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU>& scratch);

}  // namespace net::link
