#pragma once
// The link's handshake and sessions: the datagrams of our own that prove a client's address and
// bind its session's keys to it before ENet's connect, and the session each end keeps.
//
// A client asks with a nonce and the public key of this connect; the server answers with a
// stateless cookie bound to the client's address, nonce and key and a time slot, and its own public
// key. The client's ENet connect then comes sealed under the session's keys, carrying the nonce,
// its key and the cookie in the clear: the server checks the cookie before it spends a key
// exchange on the connect, and keeps nothing for anyone who has not shown one. A cookie makes one
// session: once that session has completed, the cookie is spent.
//
// Answers name the request they answer (its nonce), and never exceed it. A refusal to a request
// ("busy", another version) cannot be authenticated, since the server has not spent the key
// exchange yet: a client takes it as a hint and keeps trying until its own deadline. A refusal to
// a connect is authenticated under the session being refused, and ends the client's try.
#include <enet/enet.h>
#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/net/transport/EnetTransport.h"
#include "platform/net/transport/Seal.h"

namespace net::link {

constexpr double kCookieSlotSeconds = 10;  // a cookie is good for one to two slots

// Datagrams of our own that ENet never sends: the first word would be an unconnected ENet header
// with the compression flag set, which we never use.
//   request  [kMagic][kRequest][kVersion][nonce][client public key][zeros to kCookieRequestBytes]
//   cookie   [kMagic][kCookie][kVersion][the request's nonce][cookie][server public key][its suites]
//   refusal  [kMagic][kRefusal][kVersion][the nonce][reason]; to a connect also [a tag of it under
//            the refused session's refusal key]
// and the clear part of a client's sealed datagrams before its connection is answered (see Seal.h):
//   proof    [nonce][client public key][cookie][the suites the cookie offered][the session's suite]
// The offer goes back authenticated with the connect, so an offer changed on the path (to lead
// both ends to a weaker suite than they share) is refused.
constexpr std::array<uint8_t, 6> kMagic{0xFF, 0xFF, 'V', 'D', 'R', 'C'};
constexpr uint8_t kRequest = 1, kCookie = 2, kRefusal = 4, kVersion = 6;
constexpr size_t kHead = kMagic.size() + 2;
constexpr size_t kNonceBytes = 8, kCookieBytes = 8, kKeyBytes = crypto_kx_PUBLICKEYBYTES;
constexpr size_t kProofBytes = kNonceBytes + kKeyBytes + kCookieBytes + 2;
constexpr size_t kProofOfferAt = kProofBytes - 2, kProofSuiteAt = kProofBytes - 1;
using Proof = std::array<uint8_t, kProofBytes>;
constexpr size_t kRefusalBytes = kHead + kNonceBytes + 1;
constexpr size_t kRefusalTagBytes = 16;
constexpr size_t kSignedRefusalBytes = kRefusalBytes + kRefusalTagBytes;
// Refusal reasons: a BusyReason, or this one.
constexpr uint8_t kOtherVersion = 0x40;
static_assert(kCookieRequestBytes >= kHead + kNonceBytes + kKeyBytes);
static_assert(kCookieReplyBytes == kHead + kNonceBytes + kCookieBytes + kKeyBytes + 1 &&
              kCookieReplyBytes <= kCookieRequestBytes && kRefusalBytes <= kCookieRequestBytes);
static_assert(kRefusalTagBytes >= crypto_generichash_BYTES_MIN &&
              kRefusalTagBytes <= crypto_generichash_BYTES_MAX);

using Nonce = std::array<uint8_t, kNonceBytes>;

inline bool IsOurs(const uint8_t* d, size_t n) {
    return n >= kHead && std::memcmp(d, kMagic.data(), kMagic.size()) == 0;
}
inline uint8_t TypeOf(const uint8_t* d) {
    return d[kMagic.size()];
}
inline uint8_t VersionOf(const uint8_t* d) {
    return d[kMagic.size() + 1];
}
inline void PutHead(uint8_t* d, uint8_t type) {
    std::memcpy(d, kMagic.data(), kMagic.size());
    d[kMagic.size()] = type;
    d[kMagic.size() + 1] = kVersion;
}

// A refusal of the request or connect that carried `nonce`; with a key, it is tagged under it.
size_t MakeRefusal(uint8_t (&out)[kSignedRefusalBytes], const uint8_t* nonce, uint8_t reason,
                   const MacKey* key = nullptr);
// Whether a signed refusal's tag holds under `key`.
bool RefusalHolds(const uint8_t* d, const MacKey& key);

// The suites an end offers: those the options name that this machine has, or all it has.
inline uint8_t SuitesOffered(const EnetOptions& options) {
    return options.suites ? uint8_t(options.suites & SuitesHere()) : SuitesHere();
}

// The proof of a connect made on a cookie answer (`reply`, kCookieReplyBytes long) for this nonce
// and key, for the suite the client took.
inline Proof MakeProof(const uint8_t* reply, const uint8_t* nonce, const uint8_t* key, Suite suite) {
    Proof p{};
    std::memcpy(p.data(), nonce, kNonceBytes);
    std::memcpy(p.data() + kNonceBytes, key, kKeyBytes);
    std::memcpy(p.data() + kNonceBytes + kKeyBytes, reply + kHead + kNonceBytes, kCookieBytes);
    p[kProofOfferAt] = reply[kCookieReplyBytes - 1];
    p[kProofSuiteAt] = uint8_t(suite);
    return p;
}

// Whether a datagram's peer word is that of a client not yet answered (ENet's unconnected peer).
inline bool Unconnected(const uint8_t* d) {
    return (uint16_t(d[0] << 8 | d[1]) & ENET_PROTOCOL_MAXIMUM_PEER_ID) == ENET_PROTOCOL_MAXIMUM_PEER_ID;
}

struct Session {
    SessionKeys keys;
    uint64_t sent = 0;    // the counter of the next datagram out
    ReplayWindow window;  // the counters taken in
    // Server only.
    ENetAddress address{};
    uint32_t connectId = 0;
    uint64_t cookie = 0;  // the cookie it was made with
    double created = 0;
    bool halfOpen = true;
    uint32_t seen = 0;          // the sweep that last found its peer
    uint16_t lastReliable = 0;  // the newest reliable sequence number sent on channel 0
    bool sentReliable = false;
};

// Makes the session's keys for `suite` from the key exchange's; false when the other end's key or
// the suite is unusable.
bool ClientKeys(Session& s, Suite suite, const PublicKey& own,
                const std::array<uint8_t, crypto_kx_SECRETKEYBYTES>& secret, const uint8_t* server);
bool ServerKeys(Session& s, Suite suite, const ServerIdentity& identity, const uint8_t* client);

// Spent: authentic, but at the last counter, so the session can go no further and ends.
enum class Verdict { Pass, Forged, Replayed, Spent };

// Opens one of the session's datagrams in place into ENet's form (see OpenDatagram): on Pass `n`
// is its new length and its counter is taken. A counter taken before, or too old to tell, is
// refused before its tag is checked.
Verdict Open(Session& s, uint8_t* d, size_t& n, size_t clearBytes);
// Seals the datagram ENet is sending under the session (see SealDatagram), with the next counter;
// 0 once the counters are used up.
size_t Seal(Session& s, std::span<const uint8_t> clear, const ENetBuffer* buffers, size_t count, uint8_t* out,
            size_t room);

}  // namespace net::link
