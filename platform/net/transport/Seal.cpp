/*
 * Turns ENet's outgoing buffers into one encrypted, authenticated datagram and turns a received
 * one back into the layout ENet parses. DeriveKeys makes the per-direction keys from the key
 * exchange's results, for the suite that Agreed picked; sealing and opening then build the nonce
 * from the counter bytes in the datagram itself. Choosing counters and refusing repeated ones is
 * left to the caller. SuitesHere must run, or sodium be started otherwise, before an AES key is
 * set.
 */
#include "platform/net/transport/Seal.h"

#include <cstring>

namespace net::link {

namespace {

// Part of every derived key, so both ends must use the same eight bytes. The ids below keep the
// sealing and refusal keys apart though they come from one session key.
constexpr char kContext[crypto_kdf_CONTEXTBYTES] = {'v', 'd', 'r', 'l', 'i', 'n', 'k', '1'};
enum : uint64_t { kSealKey = 1, kRefusalKey = 2 };

using NonceBytes = uint8_t[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];

// The 12-byte nonce is four zero bytes, then the counter as sent, high byte first. A counter used
// twice under one key would repeat the nonce, which breaks both suites.
void Nonce(const uint8_t* counter, NonceBytes& nonce) {
    std::memset(nonce, 0, sizeof nonce);
    std::memcpy(nonce + sizeof nonce - kCounterBytes, counter, kCounterBytes);
}

template <size_t N>
void Derive(std::array<uint8_t, N>& out, uint64_t id, const uint8_t (&key)[crypto_kx_SESSIONKEYBYTES]) {
    static_assert(crypto_kx_SESSIONKEYBYTES == crypto_kdf_KEYBYTES);
    crypto_kdf_derive_from_key(out.data(), out.size(), id, kContext, key);
}

// Encrypts m (in place when c == m) and writes its tag; authenticates the clear part with it.
void Encrypt(const AeadKey& k, uint8_t* c, uint8_t* tag, const uint8_t* m, size_t mlen, const uint8_t* ad,
             size_t adlen, const NonceBytes& nonce) {
    // AES reads the expanded schedule and ChaCha20 the raw bytes, so the key must come from a Set
    // that returned true.
    if (k.suite == Suite::Aes256Gcm)
        crypto_aead_aes256gcm_encrypt_detached_afternm(c, tag, nullptr, m, mlen, ad, adlen, nullptr, nonce,
                                                       &k.aes);
    else
        crypto_aead_chacha20poly1305_ietf_encrypt_detached(c, tag, nullptr, m, mlen, ad, adlen, nullptr,
                                                           nonce, k.raw.data());
}

// Checks the tag and decrypts c into m (in place when m == c); false, m unusable, when it fails.
bool Decrypt(const AeadKey& k, uint8_t* m, const uint8_t* c, size_t clen, const uint8_t* tag,
             const uint8_t* ad, size_t adlen, const NonceBytes& nonce) {
    if (k.suite == Suite::Aes256Gcm)
        return crypto_aead_aes256gcm_decrypt_detached_afternm(m, nullptr, c, clen, tag, ad, adlen, nonce,
                                                              &k.aes) == 0;
    return crypto_aead_chacha20poly1305_ietf_decrypt_detached(m, nullptr, c, clen, tag, ad, adlen, nonce,
                                                              k.raw.data()) == 0;
}

}  // namespace

uint8_t SuitesHere() {
    // The library learns the CPU's features when it starts: asked before, it denies AES.
    const bool up = sodium_init() >= 0;
    return uint8_t(Suite::ChaCha20Poly1305) |
           (up && crypto_aead_aes256gcm_is_available() ? uint8_t(Suite::Aes256Gcm) : 0);
}

std::optional<Suite> Agreed(uint8_t ours, uint8_t theirs) {
    // Bits unknown to this end fall away, and the result is the same whichever end asks. Ours 3
    // and theirs 1 give 1, ChaCha20-Poly1305; 3 and 3 give AES, which is tested first.
    const uint8_t both = ours & theirs;
    if (both & uint8_t(Suite::Aes256Gcm)) return Suite::Aes256Gcm;
    if (both & uint8_t(Suite::ChaCha20Poly1305)) return Suite::ChaCha20Poly1305;
    return std::nullopt;
}

bool AeadKey::Set(Suite s, const uint8_t* key) {
    suite = s;
    std::memcpy(raw.data(), key, raw.size());
    // A value that is neither suite is refused here.
    if (s != Suite::Aes256Gcm) return s == Suite::ChaCha20Poly1305;
    return crypto_aead_aes256gcm_is_available() && crypto_aead_aes256gcm_beforenm(&aes, raw.data()) == 0;
}

bool DeriveKeys(SessionKeys& k, Suite suite, const uint8_t (&rx)[crypto_kx_SESSIONKEYBYTES],
                const uint8_t (&tx)[crypto_kx_SESSIONKEYBYTES]) {
    std::array<uint8_t, crypto_aead_chacha20poly1305_ietf_KEYBYTES> rxKey, txKey;
    Derive(rxKey, kSealKey, rx);
    Derive(txKey, kSealKey, tx);
    // If rx fails, tx is never set, so on false neither sealing key may be used. The refusal keys
    // below don't depend on the suite and are derived either way.
    const bool usable = k.rx.Set(suite, rxKey.data()) && k.tx.Set(suite, txKey.data());
    sodium_memzero(rxKey.data(), rxKey.size());
    sodium_memzero(txKey.data(), txKey.size());
    Derive(k.rxMac, kRefusalKey, rx);
    Derive(k.txMac, kRefusalKey, tx);
    return usable;
}

uint64_t CounterOf(const uint8_t* d) {
    uint64_t c = 0;
    // High byte first, matching SealDatagram: final bytes 01 02 after zeros read as 258. There is
    // no length check, so the caller must have one.
    for (size_t i = 0; i < kCounterBytes; ++i) c = c << 8 | d[kPeerWordBytes + i];
    return c;
}

size_t SealDatagram(const Sealer& s, const ENetBuffer* b, size_t count, uint8_t* out, size_t room) {
    // The header: the peer word, the sent time if flagged, then the checksum field, not sent.
    if (count == 0 || b[0].dataLength < kPeerWordBytes + 4) return 0;
    const auto* header = static_cast<const uint8_t*>(b[0].data);
    // Two bytes when the sent time is there, otherwise none.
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
        // The check above and this one keep n + kSealTagBytes within room, so the subtraction
        // can't wrap.
        if (b[i].dataLength > room - kSealTagBytes - n) return 0;
        if (b[i].dataLength == 0) continue;  // an empty message's data may be null
        std::memcpy(out + n, b[i].data, b[i].dataLength);
        n += b[i].dataLength;
    }
    NonceBytes nonce;
    Nonce(out + kPeerWordBytes, nonce);
    // Encrypts in place, with everything before clearEnd as associated data. An 8-byte header and
    // a 20-byte command without a clear part give 10 + 2 + 20 + 16 = 48 bytes.
    Encrypt(*s.key, out + clearEnd, out + n, out + clearEnd, n - clearEnd, out, clearEnd, nonce);
    return n + kSealTagBytes;
}

bool SealHolds(const AeadKey& key, const uint8_t* d, size_t n, size_t clearBytes) {
    const size_t clearEnd = kPeerWordBytes + kCounterBytes + clearBytes;
    // Must precede the subtraction below, which would wrap on a shorter datagram.
    if (n < clearEnd + kSealTagBytes) return false;
    const size_t sealed = n - clearEnd - kSealTagBytes;
    NonceBytes nonce;
    Nonce(d + kPeerWordBytes, nonce);
    // Opened into scratch, so the datagram stays as it came.
    uint8_t scratch[ENET_PROTOCOL_MAXIMUM_MTU];
    // Decrypt writes as many bytes as were sealed, so anything larger than scratch has to be
    // refused first.
    if (sealed > sizeof scratch) return false;
    const bool holds = Decrypt(key, scratch, d + clearEnd, sealed, d + clearEnd + sealed, d, clearEnd, nonce);
    // The opened text is not needed, only the verdict, so it is wiped from the stack.
    sodium_memzero(scratch, sealed);
    return holds;
}

size_t OpenDatagram(const AeadKey& key, uint8_t* d, size_t n, size_t clearBytes) {
    const size_t clearEnd = kPeerWordBytes + kCounterBytes + clearBytes;
    if (n < clearEnd + kSealTagBytes) return 0;
    const size_t sealed = n - clearEnd - kSealTagBytes;
    NonceBytes nonce;
    Nonce(d + kPeerWordBytes, nonce);
    if (!Decrypt(key, d + clearEnd, d + clearEnd, sealed, d + clearEnd + sealed, d, clearEnd, nonce))
        return 0;
    // ENet's form: [peer word][sent time, if flagged][checksum field, zero][commands]. The opened
    // part sits further on than any of it, so it moves back over the counter and the clear part.
    const bool stamped = d[0] & (ENET_PROTOCOL_HEADER_FLAG_SENT_TIME >> 8);
    // The peer word travels high byte first, so the flag, bit 15, is the top bit of d[0]. The tag
    // covers that byte, so by now it is known to be as sent.
    const size_t time = stamped ? 2 : 0;
    if (sealed < time) return 0;
    const uint8_t* opened = d + clearEnd;
    size_t at = kPeerWordBytes;
    if (stamped) {
        d[at] = opened[0], d[at + 1] = opened[1];
        at += 2;
    }
    static_assert(kPeerWordBytes + 2 + 4 <= kPeerWordBytes + kCounterBytes, "moving back, never forth");
    // Ends at byte 8 at the latest, while the opened bytes start at 10 or later, so no command is
    // overwritten.
    std::memset(d + at, 0, 4);
    at += 4;
    // Source and target may overlap, hence memmove. The 48-byte example has 22 sealed bytes: 20
    // move to offset 8 and the result is 28, ENet's original length.
    std::memmove(d + at, opened + time, sealed - time);
    return at + sealed - time;
}

}  // namespace net::link
