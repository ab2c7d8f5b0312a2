/*
 * Builds and checks refusals, derives session keys, and opens and seals datagrams under them.
 * ClientKeys or ServerKeys must succeed first, since they fill the keys that Open and Seal use.
 * After that Open advances only the receive window and Seal only the send counter, so the two
 * directions don't disturb each other.
 */
#include "platform/net/transport/Handshake.h"

namespace net::link {

size_t MakeRefusal(uint8_t (&out)[kSignedRefusalBytes], const uint8_t* nonce, uint8_t reason,
                   const MacKey* key) {
    PutHead(out, kRefusal);
    std::memcpy(out + kHead, nonce, kNonceBytes);
    out[kHead + kNonceBytes] = reason;
    // Without a key only the first 17 bytes of out are written (8 head, 8 nonce, 1 reason), so
    // send just the returned length; the tag makes it 33.
    if (!key) return kRefusalBytes;
    crypto_generichash(out + kRefusalBytes, kRefusalTagBytes, out, kRefusalBytes, key->data(), key->size());
    return kSignedRefusalBytes;
}

// Reads kSignedRefusalBytes from d unchecked, so the caller must check the length first.
bool RefusalHolds(const uint8_t* d, const MacKey& key) {
    uint8_t tag[kRefusalTagBytes];
    crypto_generichash(tag, sizeof tag, d, kRefusalBytes, key.data(), key.size());
    return sodium_memcmp(tag, d + kRefusalBytes, sizeof tag) == 0;
}

namespace {

// The session's own keys from the exchange's, which go at once.
bool Keep(Session& s, Suite suite, uint8_t (&rx)[crypto_kx_SESSIONKEYBYTES],
          uint8_t (&tx)[crypto_kx_SESSIONKEYBYTES]) {
    const bool usable = DeriveKeys(s.keys, suite, rx, tx);
    // Wiped whether or not the derivation succeeded.
    sodium_memzero(rx, sizeof rx);
    sodium_memzero(tx, sizeof tx);
    return usable;
}

}  // namespace

bool ClientKeys(Session& s, Suite suite, const PublicKey& own,
                const std::array<uint8_t, crypto_kx_SECRETKEYBYTES>& secret, const uint8_t* server) {
    uint8_t rx[crypto_kx_SESSIONKEYBYTES], tx[crypto_kx_SESSIONKEYBYTES];
    if (crypto_kx_client_session_keys(rx, tx, own.data(), secret.data(), server) != 0) return false;
    return Keep(s, suite, rx, tx);
}

bool ServerKeys(Session& s, Suite suite, const ServerIdentity& identity, const uint8_t* client) {
    uint8_t rx[crypto_kx_SESSIONKEYBYTES], tx[crypto_kx_SESSIONKEYBYTES];
    // Mirrors the client's call: rx here equals the client's tx.
    if (crypto_kx_server_session_keys(rx, tx, identity.publicKey.data(), identity.secretKey.data(), client) !=
        0)
        return false;
    return Keep(s, suite, rx, tx);
}

Verdict Open(Session& s, uint8_t* d, size_t& n, size_t clearBytes) {
    if (n < kMinSealed + clearBytes) return Verdict::Forged;
    const uint64_t counter = CounterOf(d);
    if (!s.window.Fresh(counter)) return Verdict::Replayed;
    const size_t opened = OpenDatagram(s.keys.rx, d, n, clearBytes);
    if (opened == 0) return Verdict::Forged;
    if (counter == kLastCounter) return Verdict::Spent;
    // Taken only once the tag has held, so a forged datagram can't use up a counter that a genuine
    // one still needs.
    s.window.Take(counter);
    n = opened;
    return Verdict::Pass;
}

size_t Seal(Session& s, std::span<const uint8_t> clear, const ENetBuffer* buffers, size_t count, uint8_t* out,
            size_t room) {
    if (s.sent >= kLastCounter) return 0;
    const size_t n = SealDatagram({&s.keys.tx, s.sent, clear}, buffers, count, out, room);
    // A failed seal leaves the counter for the next datagram; a sealed one never shares its
    // counter under this key.
    if (n > 0) ++s.sent;
    return n;
}

}  // namespace net::link
