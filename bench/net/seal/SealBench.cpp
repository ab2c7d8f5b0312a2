// What sealing costs per datagram, as the link does it once for each datagram out (SealDatagram:
// gathered from ENet's buffers, encrypted and tagged) and once for each datagram in (OpenDatagram:
// checked, opened in place, moved into ENet's form); and, beside them, the keyed short hash the
// link tagged datagrams with before they were sealed (a copy into one buffer and the hash).
// Sizes: an acknowledgement alone, a typical relay to one player in one tick, and a large bundle;
// each with both suites (0: ChaCha20-Poly1305, 1: AES-256-GCM, skipped without AES instructions).
// Last, what a newcomer's seat costs in keys: the exchange and the session's keys made from it.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/net/transport/Handshake.h"
#include "platform/net/transport/Seal.h"

namespace {

using namespace net::link;

// A random key of the benchmark's suite, or none when this machine cannot seal with it.
std::optional<AeadKey> Key(benchmark::State& state) {
    if (sodium_init() < 0) return state.SkipWithError("libsodium cannot start"), std::nullopt;
    const Suite suite = state.range(1) ? Suite::Aes256Gcm : Suite::ChaCha20Poly1305;
    state.SetLabel(suite == Suite::Aes256Gcm ? "AES-256-GCM" : "ChaCha20-Poly1305");
    uint8_t raw[crypto_aead_chacha20poly1305_ietf_KEYBYTES];
    randombytes_buf(raw, sizeof raw);
    AeadKey key;
    if (!key.Set(suite, raw)) return state.SkipWithError("no AES instructions here"), std::nullopt;
    return key;
}
void BothSuites(benchmark::internal::Benchmark* b) {
    for (int suite : {0, 1})
        for (int size : {12, 120, 600}) b->Args({size, suite});
}

// ENet's datagram of `size` bytes as its buffers hand it over: a stamped header with the checksum
// field, then the commands.
struct Datagram {
    explicit Datagram(size_t size) : header(8, 0x80), body(size > 8 ? size - 8 : 0, 0x5A) {
        buffers[0] = {header.data(), header.size()};
        buffers[1] = {body.data(), body.size()};
    }
    std::vector<uint8_t> header, body;
    ENetBuffer buffers[2];
};

void BM_SessionTag(benchmark::State& state) {
    if (sodium_init() < 0) return state.SkipWithError("libsodium cannot start");
    std::array<uint8_t, crypto_shorthash_KEYBYTES> key{};
    crypto_shorthash_keygen(key.data());
    const auto size = size_t(state.range(0));
    std::vector<uint8_t> datagram(size, 0x5A), scratch(1500);
    uint8_t out[crypto_shorthash_BYTES];
    for (auto _ : state) {
        std::memcpy(scratch.data(), datagram.data(), size);
        crypto_shorthash(out, scratch.data(), size, key.data());
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_SessionTag)->Arg(12)->Arg(120)->Arg(600);

void BM_Seal(benchmark::State& state) {
    const std::optional<AeadKey> k = Key(state);
    if (!k) return;
    const AeadKey& key = *k;
    const Datagram d(size_t(state.range(0)));
    std::vector<uint8_t> out(1500 + kSealOverhead);
    uint64_t counter = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SealDatagram({&key, counter++, {}}, d.buffers, 2, out.data(), out.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Seal)->Apply(BothSuites);

// Opening a sealed datagram in place (each round a fresh copy); a forged one is refused at its tag.
void Open(benchmark::State& state, bool forged) {
    const std::optional<AeadKey> k = Key(state);
    if (!k) return;
    const AeadKey& key = *k;
    const Datagram d(size_t(state.range(0)));
    std::vector<uint8_t> sealed(1500 + kSealOverhead), in(sealed.size());
    const size_t n = SealDatagram({&key, 1, {}}, d.buffers, 2, sealed.data(), sealed.size());
    if (forged) sealed[n - 1] ^= 1;
    for (auto _ : state) {
        std::memcpy(in.data(), sealed.data(), n);
        benchmark::DoNotOptimize(OpenDatagram(key, in.data(), n, 0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
void BM_Open(benchmark::State& state) {
    Open(state, false);
}
BENCHMARK(BM_Open)->Apply(BothSuites);
void BM_RefuseForged(benchmark::State& state) {
    Open(state, true);
}
BENCHMARK(BM_RefuseForged)->Apply(BothSuites);

// What seating a newcomer costs the server beside its datagrams: the key exchange with the client's
// key and the session's keys made from it (the cookie and the seal of the connect are the datagrams').
void BM_ServerKeys(benchmark::State& state) {
    if (sodium_init() < 0) return state.SkipWithError("libsodium cannot start");
    const Suite suite = state.range(0) ? Suite::Aes256Gcm : Suite::ChaCha20Poly1305;
    state.SetLabel(suite == Suite::Aes256Gcm ? "AES-256-GCM" : "ChaCha20-Poly1305");
    const net::ServerIdentity identity = net::NewServerIdentity();
    uint8_t clientPublic[crypto_kx_PUBLICKEYBYTES], clientSecret[crypto_kx_SECRETKEYBYTES];
    crypto_kx_keypair(clientPublic, clientSecret);
    Session s;
    for (auto _ : state) {
        if (!ServerKeys(s, suite, identity, clientPublic))
            return state.SkipWithError("no AES instructions here");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ServerKeys)->Arg(0)->Arg(1);

}  // namespace
