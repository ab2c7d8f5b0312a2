#pragma once
// The animator's name hash (CRC-32 of the UTF-8 bytes, as a signed int): parameters, states,
// tags and machines are addressed by it.
#include <string_view>

namespace engine {

int AnimatorStringToHash(std::string_view text);

}  // namespace engine
