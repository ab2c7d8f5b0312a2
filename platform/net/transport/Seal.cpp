#include "platform/net/transport/Seal.h"

#include <cstring>

namespace net::link {

namespace {

constexpr char kContext[crypto_kdf_CONTEXTBYTES] = {'v', 'd', 'r', 'l', 'i', 'n', 'k', '1'};
enum : uint64_t { kSealKey = 1, kRefusalKey = 2 };

void Nonce(const uint8_t* counter, uint8_t (&nonce)[crypto_aead_chacha20poly1305_ietf_NPUBBYTES]) {
    std::memset(nonce, 0, sizeof nonce);
    std::memcpy(nonce + sizeof nonce - kCounterBytes, counter, kCounterBytes);
}

template <size_t N>
void Derive(std::array<uint8_t, N>& out, uint64_t id, const uint8_t (&key)[crypto_kx_SESSIONKEYBYTES]) {
    static_assert(crypto_kx_SESSIONKEYBYTES == crypto_kdf_KEYBYTES);
    crypto_kdf_derive_from_key(out.data(), out.size(), id, kContext, key);
}

}  // namespace

SessionKeys DeriveKeys(const uint8_t (&rx)[crypto_kx_SESSIONKEYBYTES],
                       const uint8_t (&tx)[crypto_kx_SESSIONKEYBYTES]) {
    SessionKeys k;
    Derive(k.rx, kSealKey, rx);
    Derive(k.tx, kSealKey, tx);
    Derive(k.rxMac, kRefusalKey, rx);
    Derive(k.txMac, kRefusalKey, tx);
    return k;
}

uint64_t CounterOf(const uint8_t* d) {
    uint64_t c = 0;
    for (size_t i = 0; i < kCounterBytes; ++i) c = c << 8 | d[kPeerWordBytes + i];
    return c;
}

size_t SealDatagram(const Sealer& s, const ENetBuffer* b, size_t count, uint8_t* out, size_t room) {
    // The header: the peer word, the sent time if flagged, then the checksum field, not sent.
    if (count == 0 || b[0].dataLength < kPeerWordBytes + 4) return 0;
    const auto* header = static_cast<const uint8_t*>(b[0].data);
    const size_t headerRest = b[0].dataLength - kPeerWordBytes - 4;
    const size_t clearEnd = kPeerWordBytes + kCounterBytes + s.clear.size();
    if (room < clearEnd + headerRest + kSealTagBytes) return 0;
    std::memcpy(out, header, kPeerWordBytes);
    for (size_t i = 0; i < kCounterBytes; ++i) out[kPeerWordBytes + i] = uint8_t(s.counter >> (56 - 8 * i));
    if (!s.clear.empty()) std::memcpy(out + kPeerWordBytes + kCounterBytes, s.clear.data(), s.clear.size());
    size_t n = clearEnd;
    std::memcpy(out + n, header + kPeerWordBytes, headerRest);
    n += headerRest;
    for (size_t i = 1; i < count; ++i) {
        if (b[i].dataLength > room - kSealTagBytes - n) return 0;
        if (b[i].dataLength == 0) continue;  // an empty message's data may be null
        std::memcpy(out + n, b[i].data, b[i].dataLength);
        n += b[i].dataLength;
    }
    uint8_t nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];
    Nonce(out + kPeerWordBytes, nonce);
    crypto_aead_chacha20poly1305_ietf_encrypt_detached(out + clearEnd, out + n, nullptr, out + clearEnd,
                                                       n - clearEnd, out, clearEnd, nullptr, nonce,
                                                       s.key->data());
    return n + kSealTagBytes;
}

bool SealHolds(const AeadKey& key, const uint8_t* d, size_t n, size_t clearBytes) {
    const size_t clearEnd = kPeerWordBytes + kCounterBytes + clearBytes;
    if (n < clearEnd + kSealTagBytes) return false;
    const size_t sealed = n - clearEnd - kSealTagBytes;
    uint8_t nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];
    Nonce(d + kPeerWordBytes, nonce);
    // Without a place for the opened bytes, libsodium checks the tag only.
    return crypto_aead_chacha20poly1305_ietf_decrypt_detached(nullptr, nullptr, d + clearEnd, sealed,
                                                              d + clearEnd + sealed, d, clearEnd, nonce,
                                                              key.data()) == 0;
}

size_t OpenDatagram(const AeadKey& key, uint8_t* d, size_t n, size_t clearBytes) {
    const size_t clearEnd = kPeerWordBytes + kCounterBytes + clearBytes;
    if (n < clearEnd + kSealTagBytes) return 0;
    const size_t sealed = n - clearEnd - kSealTagBytes;
    uint8_t nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];
    Nonce(d + kPeerWordBytes, nonce);
    if (crypto_aead_chacha20poly1305_ietf_decrypt_detached(d + clearEnd, nullptr, d + clearEnd, sealed,
                                                           d + clearEnd + sealed, d, clearEnd, nonce,
                                                           key.data()) != 0)
        return 0;
    // ENet's form: [peer word][sent time, if flagged][checksum field, zero][commands]. The opened
    // part sits further on than any of it, so it moves back over the counter and the clear part.
    const bool stamped = d[0] & (ENET_PROTOCOL_HEADER_FLAG_SENT_TIME >> 8);
    const size_t time = stamped ? 2 : 0;
    if (sealed < time) return 0;
    const uint8_t* opened = d + clearEnd;
    size_t at = kPeerWordBytes;
    if (stamped) {
        d[at] = opened[0], d[at + 1] = opened[1];
        at += 2;
    }
    static_assert(kPeerWordBytes + 2 + 4 <= kPeerWordBytes + kCounterBytes, "moving back, never forth");
    std::memset(d + at, 0, 4);
    at += 4;
    std::memmove(d + at, opened + time, sealed - time);
    return at + sealed - time;
}

}  // namespace net::link
