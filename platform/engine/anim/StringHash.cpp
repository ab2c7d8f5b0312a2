/*
 * Hashes text with a table-driven CRC-32 whose table is built at compile time, and answers an
 * animator state's name and tag questions by comparing hashes, so no text is kept here.
 */
#include "platform/engine/anim/StringHash.h"

#include <array>
#include <cstdint>

#include "platform/engine/anim/AnimationEvent.h"

namespace engine {

namespace {
constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr auto kTable = MakeTable();
}  // namespace

int AnimatorStringToHash(std::string_view text) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : text) c = kTable[(c ^ ch) & 0xFFu] ^ (c >> 8);
    return static_cast<int>(c ^ 0xFFFFFFFFu);
}

// Either hash is enough, so a short name matches a state whatever machine its full path runs
// through.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = AnimatorStringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
    return AnimatorStringToHash(tag) == tagHash;
}

}  // namespace engine
