// What the link's session tag costs per datagram: the copy of the datagram into one buffer and
// libsodium's keyed short hash over it, as the link does once for each datagram out and once (or
// twice near an epoch's edge) for each datagram in. Sizes: an acknowledgement alone, a typical
// relay to one player in one tick, and a large bundle.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void BM_SessionTag(benchmark::State& state) {
    if (sodium_init() < 0) {
        state.SkipWithError("libsodium cannot start");
        return;
    }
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

}  // namespace
