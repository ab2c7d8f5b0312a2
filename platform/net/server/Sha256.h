#pragma once
// SHA-256 (FIPS 180-4), used for the salted room-password hashes kept by the server.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace net {

class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;
    Sha256();
    void Update(std::span<const uint8_t> data);
    void Update(std::string_view text);
    Digest Finish();

    static Digest Hash(std::string_view text);

private:
    void Block(const uint8_t* p);
    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> buf_{};
    size_t bufLen_ = 0;
    uint64_t totalBytes_ = 0;
};

// A password kept as salt + SHA-256(salt || password); the clear text is never stored.
class PasswordHash {
public:
    static PasswordHash Create(std::string_view password);
    bool Matches(std::string_view password) const;

private:
    std::array<uint8_t, 16> salt_{};
    Sha256::Digest digest_{};
};

}  // namespace net
