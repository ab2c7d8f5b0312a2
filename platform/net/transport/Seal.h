#pragma once
// Every datagram of a session, sealed: ENet's datagram is encrypted and authenticated with an AEAD
// under the session's key for its direction, its nonce a counter of that direction carried in the
// clear, and each end takes a counter once, within a window behind the newest it has taken (as
// WireGuard and DTLS do). So nothing of a session can be read on the path, altered, or played
// again later, acknowledgements and pings included.
//
// The AEAD is AES-256-GCM where both ends have the processor's AES instructions: several times
// cheaper per datagram than ChaCha20-Poly1305 (libsodium's IETF form), which every end has and
// which the session takes otherwise. The server says in its cookie which it can seal with, the
// client's proof which the session takes, and the offer it was made (see Handshake.h).
//
//   sealed   [ENet's peer word][u64 counter][clear part][ENet's datagram after the peer word,
//            encrypted, without its checksum field][16-byte tag over all of it]
//
// The peer word stays in the clear (the server finds the peer by it) and is authenticated with the
// counter and the clear part, which only a client's datagrams before its connection is answered
// carry (the handshake's proof: see Handshake.h).
#include <enet/enet.h>
#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace net::link {

// Bits of a set of suites, and the suite a session seals with.
enum class Suite : uint8_t { ChaCha20Poly1305 = 1, Aes256Gcm = 2 };
constexpr uint8_t kAllSuites = uint8_t(Suite::ChaCha20Poly1305) | uint8_t(Suite::Aes256Gcm);
// The suites this machine can seal with (ChaCha20-Poly1305 always).
uint8_t SuitesHere();
// The suite two ends that can seal with `ours` and `theirs` take; none when they share none.
std::optional<Suite> Agreed(uint8_t ours, uint8_t theirs);

static_assert(crypto_aead_chacha20poly1305_ietf_KEYBYTES == crypto_aead_aes256gcm_KEYBYTES &&
              crypto_aead_chacha20poly1305_ietf_NPUBBYTES == crypto_aead_aes256gcm_NPUBBYTES &&
              crypto_aead_chacha20poly1305_ietf_ABYTES == crypto_aead_aes256gcm_ABYTES);

// One direction's key, with the AES key schedule worked out once.
struct AeadKey {
    Suite suite = Suite::ChaCha20Poly1305;
    std::array<uint8_t, crypto_aead_chacha20poly1305_ietf_KEYBYTES> raw{};
    crypto_aead_aes256gcm_state aes{};
    // False when the suite cannot be used on this machine.
    bool Set(Suite s, const uint8_t* key);
};
using MacKey = std::array<uint8_t, crypto_generichash_KEYBYTES>;

constexpr size_t kPeerWordBytes = 2, kCounterBytes = 8;
constexpr size_t kSealTagBytes = crypto_aead_chacha20poly1305_ietf_ABYTES;
// What a sealed datagram has beyond ENet's own (whose 4-byte checksum field is not sent).
constexpr size_t kSealOverhead = kCounterBytes + kSealTagBytes - 4;

// The last counter a session may use: past it the next would wrap and repeat a nonce, so an end
// never seals with it, and a peer's datagram that carries it ends the session.
constexpr uint64_t kLastCounter = UINT64_MAX;

// The counters of one direction taken so far: the newest, and which of the kSize before it.
class ReplayWindow {
public:
    static constexpr uint64_t kSize = 2048;
    // Not taken yet, and not so far behind the newest that it can no longer be told.
    bool Fresh(uint64_t counter) const {
        if (!any_ || counter > top_) return true;
        const uint64_t back = top_ - counter;
        return back < kSize && !(bits_[Slot(counter)] & Bit(counter));
    }
    // After the datagram's tag held. The slots passed over are cleared: they stand for counters
    // not seen yet. Counted by how far the newest moves, so the top of the range ends the loop too.
    void Take(uint64_t counter) {
        if (!any_ || counter > top_) {
            const uint64_t ahead = any_ ? counter - top_ : kSize;
            if (ahead >= kSize)
                bits_.fill(0);
            else
                for (uint64_t i = 1; i <= ahead; ++i) bits_[Slot(top_ + i)] &= ~Bit(top_ + i);
            top_ = counter, any_ = true;
        }
        bits_[Slot(counter)] |= Bit(counter);
    }

private:
    static size_t Slot(uint64_t c) { return size_t(c / 64 % (kSize / 64)); }
    static uint64_t Bit(uint64_t c) { return uint64_t(1) << (c % 64); }
    uint64_t top_ = 0;
    bool any_ = false;
    std::array<uint64_t, kSize / 64> bits_{};
};

// One end's keys for a session, from the key exchange's two: one way each, and for each way a key
// of the handshake's refusals, which are authenticated without a counter.
struct SessionKeys {
    AeadKey rx{}, tx{};
    MacKey rxMac{}, txMac{};
};
// False when the suite cannot be used on this machine.
bool DeriveKeys(SessionKeys& keys, Suite suite, const uint8_t (&rx)[crypto_kx_SESSIONKEYBYTES],
                const uint8_t (&tx)[crypto_kx_SESSIONKEYBYTES]);

struct Sealer {
    const AeadKey* key;
    uint64_t counter;
    std::span<const uint8_t> clear;  // authenticated, in the clear, after the counter
};

// Seals the datagram ENet is sending (its buffers as ENet hands them over: the header first, whose
// last four bytes are the checksum field) into `out`; its length, or 0 when it does not fit.
size_t SealDatagram(const Sealer& s, const ENetBuffer* buffers, size_t count, uint8_t* out, size_t room);

// The counter of a sealed datagram of at least kMinSealed bytes.
constexpr size_t kMinSealed = kPeerWordBytes + kCounterBytes + kSealTagBytes;
uint64_t CounterOf(const uint8_t* d);

// Opens a sealed datagram in place into the form ENet reads (the peer word, the sent time if it
// has one, a checksum field of zero, the commands); its new length, or 0 when its tag does not
// hold (the datagram is then left unusable).
size_t OpenDatagram(const AeadKey& key, uint8_t* d, size_t n, size_t clearBytes);
// Whether a sealed datagram's tag holds under `key`, leaving it as it is.
bool SealHolds(const AeadKey& key, const uint8_t* d, size_t n, size_t clearBytes);

}  // namespace net::link
